/*
 * Tests small text helpers through tables of input and expected output: splitting at a separator,
 * padding numbers, trailing delimiters, media file names, escaping of control characters, rating
 * words and ASCII-only comparison. The helpers are called directly and share no state, so a new
 * case is usually one more row. The rows at the edges, such as empty text, field 0 or a separator
 * of two characters, fix behaviour that callers can depend on.
 */
#include "common/TextUtils.h"

#include <gtest/gtest.h>

namespace od {

namespace {

TEST(TextUtils, TokenCount) {
  struct Case {
    QString text, sep;
    int count;
  };
  // The count is the number of separators plus one, except that empty text has no tokens. A
  // separator that is empty or longer than one character matches nothing, so "A;B" with ";;"
  // counts as one.
  const Case cases[] = {
      {"", ";", 0},     {"ABC", ";", 1}, {"A;B;", ";", 3}, {";", ";", 2},
      {"A;B", ";;", 1}, {"A;B", "", 1},  {"", ";;", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TokenCount(c.text, c.sep), c.count) << c.text.toStdString();
}

TEST(TextUtils, GetToken) {
  struct Case {
    QString text;
    int field;
    QString expected;
  };
  // Fields count from 1. Text without the separator comes back whole for whatever field is asked.
  // Otherwise a field past the end gives "None", and so does an empty field with a separator after
  // it, as in "A@@B"; an empty last field gives "". Field 0 or below gives "".
  const Case cases[] = {
      {"A@B@C", 1, "A"},    {"A@B@C", 2, "B"}, {"A@B@C", 3, "C"},
      {"A@B@C", 4, "None"}, {"ABC", 2, "ABC"}, {"ABC", 0, "ABC"},
      {"@B", 1, "None"},    {"@B", 2, "B"},    {"A@", 2, ""},
      {"A@@B", 2, "None"},  {"A@@B", 3, "B"},  {"", 1, ""},
      {"A@B", 0, ""},       {"A@B", -1, ""},   {"Aula 1@Resumo.mmrk", 2, "Resumo.mmrk"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetToken(c.text, c.field, "@"), c.expected)
        << c.text.toStdString() << " #" << c.field;
  EXPECT_EQ(GetToken("A@B", 2, "@@"), "A@B"); // a longer separator matches nothing
}

TEST(TextUtils, DigitsAndPadding) {
  // The minus sign is not counted, so -5 has one digit.
  const std::pair<qint64, int> digits[] = {{-5, 1},        {0, 1},           {9, 1},
                                           {10, 2},        {99, 2},          {100, 3},
                                           {999999999, 9}, {1000000000, 10}, {2147483647, 10}};
  for (auto [value, count] : digits)
    EXPECT_EQ(DigitCount(value), count) << value;

  struct Pad {
    qint64 value, limit;
    QString text;
  };
  // The width is the digit count of the limit: 100 gives three, so 7 becomes "007". Longer numbers
  // are not cut, and the sign comes on top of the width, as in "-005".
  const Pad pads[] = {{7, 100, "007"},     {1, 100, "001"}, {100, 100, "100"},
                      {1234, 100, "1234"}, {0, 5, "0"},     {-5, 100, "-005"}};
  for (const auto& p : pads)
    EXPECT_EQ(ZeroPadTo(p.value, p.limit), p.text) << p.value;
  EXPECT_EQ(ZeroPad(42, 0), "42");
}

TEST(TextUtils, TrailingDelimiter) {
  struct Case {
    QString text;
    QChar delim;
    bool include;
    QString expected;
  };
  // One delimiter at most is added or removed. Empty text stays empty, since adding '/' would turn
  // it into the root folder.
  const Case cases[] = {
      {"C:\\Videos", u'\\', true, "C:\\Videos\\"},
      {"C:\\Videos\\", u'\\', true, "C:\\Videos\\"},
      {"C:\\Videos\\", u'\\', false, "C:\\Videos"},
      {"C:\\Videos", u'\\', false, "C:\\Videos"},
      {"", u'/', true, ""},
      {"/home/a//", u'/', false, "/home/a/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TrailingDelimiter(c.text, c.delim, c.include), c.expected) << c.text.toStdString();
}

TEST(TextUtils, IsMediaFile) {
  const std::pair<QString, bool> cases[] = {
      {"CLIP.MP4", true},
      {"clip.Mkv", true},
      {"/home/a.b/clip.vob", true},
      {"x.flv", true},
      {"notes.txt", false},
      {"noextension", false},
      {"clip.mp3", false},
      {"/videos.mp4/clip", false},
      {"clip.mp4.txt", false},
      {".avi", true},
      {"clip.", false},
  };
  for (const auto& [name, media] : cases)
    EXPECT_EQ(IsMediaFile(name), media) << name.toStdString();
  // TokenCount also counts the extension list, so this number changes along with MediaExtensions.
  EXPECT_EQ(TokenCount(MediaExtensions, ";"), 32);
}

TEST(TextUtils, EscapeControlsWritesControlCharactersAsJsonDoes) {
  struct TCase {
    QString text;
    QString escaped;
  };
  // Quotes and backslashes stay as they are, unlike in a full JSON string. The escaped range
  // includes 0x7f and the C1 controls such as 0x9b, and 0xa0 is left alone.
  const TCase cases[] = {
      {"", ""},
      {"plain \"text\" C:\\Aulas\\", "plain \"text\" C:\\Aulas\\"},
      {QString::fromUtf8("Exercício – ação ✓"), QString::fromUtf8("Exercício – ação ✓")},
      {"\x1b[1A\x1b[2Kx", "\\u001b[1A\\u001b[2Kx"},
      {"a\rb\nc\td\be\ff", "a\\rb\\nc\\td\\be\\ff"},
      {"bell\a", "bell\\u0007"},
      {QString(QChar(0)) + "nul", "\\u0000nul"},
      {QString("del") + QChar(0x7f), "del\\u007f"},
      {QString(QChar(0x9b)) + "2J" + QChar(0x85) + QChar(0xa0),
       QString("\\u009b2J\\u0085") + QChar(0xa0)},
      {QString(QChar(0x1f)), "\\u001f"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(EscapeControls(c.text), c.escaped);
}

TEST(TextUtils, RatingWord) {
  // Zero has its own word, and ratings outside 0 to 100 have none. The rows pin both sides of the
  // steps from 20 to 21 and from 40 to 41.
  const std::pair<int, QString> cases[] = {
      {-1, ""},          {0, "Péssimo"},     {1, "Ruim"},       {20, "Ruim"},
      {21, "Bom"},       {40, "Bom"},        {41, "Muito bom"}, {61, "Ótimo"},
      {81, "Excelente"}, {100, "Excelente"}, {101, ""},
  };
  for (const auto& [rating, word] : cases)
    EXPECT_EQ(RatingWord(rating), word) << rating;
}

TEST(TextUtils, AsciiComparisonsLeaveOtherLettersAlone) {
  EXPECT_EQ(AsciiUpper("ação-xyz"), "AçãO-XYZ");
  EXPECT_TRUE(SameTextAscii("Marcas", "MARCAS"));
  // The letters Ç and Ã are not folded, so the two words differ.
  EXPECT_FALSE(SameTextAscii("ação", "AÇÃO"));
}

} // namespace

} // namespace od
