// Folding text for the lesson search, and finding the original text again from the folded.

#include "marks/SearchFold.h"

#include <gtest/gtest.h>

namespace od {

namespace {

QString Units(std::initializer_list<char16_t> aUnits) {
  return QString(reinterpret_cast<const QChar*>(aUnits.begin()), qsizetype(aUnits.size()));
}

TEST(SearchFold, FoldsAccentsCaseAndTheKindsOfCharacters) {
  struct TCase {
    const char* FWhat;
    QString FText;
    QString FFolded;
  };
  const TCase cases[] = {
      {"accents off", QStringLiteral("Exercício"), QStringLiteral("exercicio")},
      {"upper case and accents", QStringLiteral("EXERCÍCIO"), QStringLiteral("exercicio")},
      {"cedilla and tilde", QStringLiteral("AÇÃO ção"), QStringLiteral("acao cao")},
      {"a decomposed accent", QStringLiteral("Cafe\u0301"), QStringLiteral("cafe")},
      {"sharp s, both cases", QStringLiteral("Straße STRAẞE"), QStringLiteral("strasse strasse")},
      {"ligature", QStringLiteral("ﬁm"), QStringLiteral("fim")},
      {"full-width letters", QStringLiteral("Ａｕｌａ"), QStringLiteral("aula")},
      {"mathematical letters", QStringLiteral("\U0001D400\U0001D401"), QStringLiteral("ab")},
      {"superscript digit", QStringLiteral("m²"), QStringLiteral("m2")},
      {"Greek with tonos", QStringLiteral("ΆΣ"), QStringLiteral("ασ")},
      {"letters nothing takes apart", QStringLiteral("Øł Æ"), QStringLiteral("øł æ")},
      {"controls and line breaks part words",
       Units({u'a', u'\t', u'b', u'\n', u'c', 0x01, u'd', 0x1b, u'e', 0x85, u'f', 0x2028, u'g'}),
       QStringLiteral("a b c d e f g")},
      {"every space is a space", QStringLiteral("a\u00a0b\u2003c\u3000d"),
       QStringLiteral("a b c d")},
      {"format characters part nothing", QStringLiteral("exer\u00adcí\u200bcio\u202e\u2066\ufeff"),
       QStringLiteral("exercicio")},
      {"pictures and unpaired surrogates stay", Units({0xd83d, 0xde00, u'A', 0xd800, u'B', 0xdc00}),
       Units({0xd83d, 0xde00, u'a', 0xd800, u'b', 0xdc00})},
      {"a character that would grow too much keeps its canonical form", QStringLiteral("\ufdfa"),
       QStringLiteral("\ufdfa")},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FoldForSearch(c.FText), c.FFolded) << c.FWhat;
}

TEST(SearchFold, NoCharacterFoldsIntoMoreThanFourUnits) {
  // What keeps an index of a hostile text within four times its size.
  int longest = 0;
  for (char32_t c = 1; c < 0x30000; ++c) {
    if (c >= 0xd800 && c < 0xe000) continue;
    const QString text = QString::fromUcs4(&c, 1);
    longest = std::max(longest, int(FoldForSearch(text).size()));
    ASSERT_LE(FoldForSearch(text).size(), MaxFoldedUnits) << "U+" << std::hex << unsigned(c);
  }
  EXPECT_EQ(longest, MaxFoldedUnits);
}

TEST(SearchFold, MatchesInTheFoldedTextLeadBackToTheirOriginal) {
  const QString original = QStringLiteral("Cafe\u0301 Straße ﬁm\u0301 x\u00ady \U0001D400!");
  std::u16string folded;
  std::vector<TFoldShift> shifts;
  folded = u"##"; // what came before in the same folded text
  AppendFolded(original, folded, &shifts, 0);
  const QStringView text(folded.data(), qsizetype(folded.size()));
  ASSERT_EQ(text.mid(2), QStringLiteral("cafe strasse fim xy a!"));
  const TFoldMap map(shifts.data(), shifts.data() + shifts.size(), 2);

  struct TCase {
    const char* FWord;
    QString FOriginal; // what the match covers in the original
  };
  const TCase cases[] = {
      {"cafe", QStringLiteral("Cafe\u0301")}, // the accent on the last letter belongs to it
      {"caf", QStringLiteral("Caf")},
      {"strasse", QStringLiteral("Straße")},
      {"stras", QStringLiteral("Straß")},  // half of the sharp s's folded form takes it whole
      {"se", QStringLiteral("ße")},        // and so from its other half
      {"fim", QStringLiteral("ﬁm\u0301")}, // both halves of the ligature
      {"im", QStringLiteral("ﬁm\u0301")},
      {"xy", QStringLiteral("x\u00ady")},    // the soft hyphen between them
      {"a!", QStringLiteral("\U0001D400!")}, // a surrogate pair
      {"e s", QStringLiteral("e\u0301 S")},
  };
  for (const TCase& c : cases) {
    const qsizetype at = text.indexOf(QString::fromUtf8(c.FWord));
    ASSERT_GE(at, 0) << c.FWord;
    const qint32 start = map.StartOf(qint32(at));
    const qint32 end = map.EndOf(qint32(at + qstrlen(c.FWord)));
    EXPECT_EQ(original.mid(start, end - start), c.FOriginal) << c.FWord;
    // And back: the folded form of the original match starts where the match does, or at the
    // start of the character the match begins inside.
    EXPECT_LE(map.FoldedOf(start), qint32(at)) << c.FWord;
    EXPECT_GE(map.FoldedOf(end), qint32(at + qstrlen(c.FWord))) << c.FWord;
  }
  // Positions past every shift keep their distance.
  EXPECT_EQ(map.StartOf(qint32(text.size())), original.size());
  EXPECT_EQ(map.FoldedOf(qint32(original.size())), qint32(text.size()));
}

TEST(SearchFold, QueryWordsAreFoldedOnceEachAndBounded) {
  struct TCase {
    const char* FWhat;
    QString FQuery;
    QStringList FWords;
  };
  QString many;
  QStringList first32;
  for (int i = 0; i < 40; ++i) {
    many += QStringLiteral("W%1 ").arg(i);
    if (i < MaxSearchWords) first32 << QStringLiteral("w%1").arg(i);
  }
  const TCase cases[] = {
      {"empty", QString(), {}},
      {"blanks only", QStringLiteral(" \t\r\n\u00a0\u200b"), {}},
      {"folded, each once, in order",
       QStringLiteral("  Exercício   ÇÃO\texercicio EXERCÍCIO "),
       {QStringLiteral("exercicio"), QStringLiteral("cao")}},
      {"punctuation stays",
       QStringLiteral("c++ 2,5"),
       {QStringLiteral("c++"), QStringLiteral("2,5")}},
      {"at most 32 words", many, first32},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SearchWords(c.FQuery), c.FWords) << c.FWhat;
}

} // namespace

} // namespace od
