// Documents through load and save: every line form, the reader's odd cases, encodings.

#include "script/ScriptFormat.h"

#include "ScriptTestSupport.h"
#include "script/TManager.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace od {

namespace {

// One row of the LoadSave table: the lines given to the reader and the lines a save must leave.
// WriteBytes puts the input in a temporary file, a TManager loads it and writes it back when
// destroyed, and the result is compared with FSaved after Framed has added the notice section and
// the trailer. The name also becomes the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct TCase {
  const char* FName;
  QStringList FInput;
  QStringList FSaved; // without the notice section and the trailer line
};

// Cases print as their name, so that test listings (and CTest's names) stay short and stable.
void PrintTo(const TCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FName;
}

// Already in output order (comment, keys, blocks, headers), so the table uses it both as input and
// as expected result. Its keys cover the value types I, S, B and R, and the indented line checks
// that block content keeps its leading spaces.
const QStringList kExample = L({"<Section=Config>",
                                "<Comment=About>",
                                "free text of the comment",
                                "</Comment>",
                                "<Key=Width>",
                                "I|640",
                                "</Key>",
                                "<Key=Title>",
                                "S|First take",
                                "</Key>",
                                "<Mult=Notes>",
                                "line one",
                                "  line two, indented",
                                "</Mult>",
                                "<Header=Window>",
                                "<Key=Visible>",
                                "B|1",
                                "</Key>",
                                "<Key=Zoom>",
                                "R|1.5",
                                "</Key>",
                                "</Header>",
                                "</Section>"});

// Holds no state: each case makes its own temporary directory, so cases cannot see each other's
// files.
class LoadSave : public testing::TestWithParam<TCase> {};

TEST_P(LoadSave, WritesTheDocumentInOrderOfOutput) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.mmrk"));
  WriteBytes(path, CrLf(GetParam().FInput));
  {
    TManager manager(path);
    EXPECT_TRUE(manager.Status().Has(stFileLoaded));
  }
  // The manager saves in its destructor, so the scope above has to end before the file is read;
  // while the manager lives, the file still holds the input.
  const QByteArray first = ReadBytes(path);
  EXPECT_EQ(SavedLines(path), Framed(GetParam().FSaved));
  // Read back and written again, the file does not change.
  { TManager manager(path); }
  // Bytes are compared here, not lines, so a second pass that changed the encoding or the line
  // ends would fail too.
  EXPECT_EQ(ReadBytes(path), first);
}

// Each case gives input, then saved lines. In ValueLines, I|007 is saved as I|7, i|$1F as I|31,
// B|yes as B|0 and S|a|b as S|a, while I|seven loses its whole key. In
// RepeatedKeyKeepsPlaceAndType, A stays the integer its first line made it: S|x is refused and S|5
// is saved as I|5. In UnclosedBlockIsDroppedAndEndsReading, the open block swallows the line that
// would start section T, so T never exists. In MarkerLinesSkipTheNextLine, the Point line costs
// key Lost its opening tag, and the K marker hides x.
INSTANTIATE_TEST_SUITE_P(
    Script, LoadSave,
    testing::Values(
        TCase{"EveryLineForm", kExample, kExample},
        TCase{"AnyOrderInsideAnElement",
              L({"<Section=S>", "<Header=H>", "<Mult=M>", "a", "</Mult>", "<Key=K>", "S|v",
                 "</Key>", "<Comment=C>", "c", "</Comment>", "</Header>", "<Mult=SM>", "</Mult>",
                 "<Key=SK>", "I|1", "</Key>", "</Section>"}),
              L({"<Section=S>", "<Key=SK>", "I|1", "</Key>", "<Mult=SM>", "</Mult>", "<Header=H>",
                 "<Comment=C>", "c", "</Comment>", "<Key=K>", "S|v", "</Key>", "<Mult=M>", "a",
                 "</Mult>", "</Header>", "</Section>"})},
        TCase{"ValueLines",
              L({"<Section=S>", "<Key=Empty>", "S|",    "</Key>", "<Key=Word>", "B|yes",
                 "</Key>",      "<Key=Zeros>", "I|007", "</Key>", "<Key=Hex>",  "i|$1F",
                 "</Key>",      "<Key=NoBar>", "plain", "</Key>", "<Key=Bad>",  "I|seven",
                 "</Key>",      "<Key=Bars>",  "S|a|b", "</Key>", "<Key=Neg>",  "I|-12",
                 "</Key>",      "</Section>"}),
              L({"<Section=S>", "<Key=Empty>", "S|",    "</Key>", "<Key=Word>", "B|0",
                 "</Key>",      "<Key=Zeros>", "I|7",   "</Key>", "<Key=Hex>",  "I|31",
                 "</Key>",      "<Key=NoBar>", "",      "</Key>", "<Key=Bars>", "S|a",
                 "</Key>",      "<Key=Neg>",   "I|-12", "</Key>", "</Section>"})},
        TCase{"RepeatedKeyKeepsPlaceAndType",
              L({"<Section=S>", "<Key=A>", "I|1", "</Key>", "<Key=B>", "S|b", "</Key>", "<Key=a>",
                 "S|x", "</Key>", "<Key=A>", "S|5", "</Key>", "</Section>"}),
              L({"<Section=S>", "<Key=A>", "I|5", "</Key>", "<Key=B>", "S|b", "</Key>",
                 "</Section>"})},
        TCase{"TagsAreCaseSensitiveAndFoundAnywhere",
              L({"<section=Lower>", "<Section=S>", "<key=k>", "S|x", "</key>", "xx<Key=Name>yy",
                 "S|v", "</Key>", "free text", "</Section>"}),
              L({"<Section=S>", "<Key=Name>y>", "S|v", "</Key>", "</Section>"})},
        TCase{"OutsideAnySectionIsIgnored",
              L({"<Key=K>", "S|v", "</Key>", "<Header=H>", "<Mult=M>", "x", "</Mult>",
                 "<Section=S>", "</Section>"}),
              L({"<Section=S>", "</Section>"})},
        TCase{"UnclosedBlockIsDroppedAndEndsReading",
              L({"<Section=S>", "<Key=K>", "S|v", "</Key>", "<Mult=M>", "a", "<Section=T>"}),
              L({"<Section=S>", "<Key=K>", "S|v", "</Key>", "</Section>"})},
        TCase{"KeyWithoutValueLineIsDropped", L({"<Section=S>", "<Key=K>"}),
              L({"<Section=S>", "</Section>"})},
        TCase{"FirstCommentStays",
              L({"<Section=S>", "<Comment=One>", "1", "</Comment>", "<Comment=Two>", "2",
                 "</Comment>", "</Section>"}),
              L({"<Section=S>", "<Comment=One>", "1", "</Comment>", "</Section>"})},
        TCase{"HeaderNamedNoneGivesItsElementsToTheSection",
              L({"<Section=S>", "<Header=None>", "<Key=K>", "S|v", "</Key>", "</Header>",
                 "<Header=NONE>", "<Key=M>", "S|m", "</Key>", "<Header=Other>", "<Key=L>", "S|w",
                 "</Key>", "</Header>", "</Section>"}),
              L({"<Section=S>", "<Key=K>", "S|v", "</Key>", "<Key=M>", "S|m", "</Key>",
                 "<Header=None>", "</Header>", "<Header=Other>", "<Key=L>", "S|w", "</Key>",
                 "</Header>", "</Section>"})},
        TCase{
            "AfterAClosedHeaderElementsGoToTheSection",
            L({"<Section=S>", "<Header=H>",  "</Header>",   "<Key=K>",    "S|v",
               "</Key>",      "</Section>",  "<Key=After>", "S|w",        "</Key>",
               "<Section=T>", "<Header=H>",  "<Mult=M>",    "</Mult>",    "</Header>",
               "</Section>",  "<Section=U>", "<Comment=C>", "</Comment>", "<Key=K>",
               "S|u",         "</Key>",      "<Mult=B>",    "b",          "</Mult>",
               "</Section>"}),
            L({"<Section=S>", "<Key=K>",    "S|v",       "</Key>",     "<Key=After>", "S|w",
               "</Key>",      "<Header=H>", "</Header>", "</Section>", "<Section=T>", "<Header=H>",
               "<Mult=M>",    "</Mult>",    "</Header>", "</Section>", "<Section=U>", "<Comment=C>",
               "</Comment>",  "<Key=K>",    "S|u",       "</Key>",     "<Mult=B>",    "b",
               "</Mult>",     "</Section>"})},
        TCase{"RepeatedNamesMergeIntoTheFirstElement",
              L({"<Section=S>", "<Header=H>", "<Key=A>", "S|1", "</Key>", "</Header>", "</Section>",
                 "<Section=T>", "</Section>", "<Section=s>", "<Key=B>", "S|2", "</Key>",
                 "<Header=h>", "<Key=C>", "S|3", "</Key>", "</Header>", "</Section>"}),
              L({"<Section=S>", "<Key=B>", "S|2", "</Key>", "<Header=H>", "<Key=A>", "S|1",
                 "</Key>", "<Key=C>", "S|3", "</Key>", "</Header>", "</Section>", "<Section=T>",
                 "</Section>"})},
        TCase{"ContentLinesAreVerbatim",
              L({"<Section=S>", "<Mult=M>", "  lead", "trail  ", "", "<Key=NotAKey>", "</Mult>",
                 "<Mult=Empty>", "</Mult>", "</Section>"}),
              L({"<Section=S>", "<Mult=M>", "  lead", "trail  ", "", "<Key=NotAKey>", "</Mult>",
                 "<Mult=Empty>", "</Mult>", "</Section>"})},
        TCase{"MarkerLinesSkipTheNextLine",
              L({"<Section=S>", "<Point=P>", "<Key=Lost>", "<--K ", "x", "<Key=K>", "S|v", "</Key>",
                 "</Section>"}),
              L({"<Section=S>", "<Key=K>", "S|v", "</Key>", "</Section>"})}),
    [](const testing::TestParamInfo<TCase>& aInfo) { return std::string(aInfo.param.FName); });

// The notice is recognised even though its text differs from the standard one: the save keeps the
// changed line and does not put a second notice in front.
TEST(LoadSave, AChangedNoticeSectionIsKeptAndNotRepeated) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("n.mmrk"));
  QStringList input = NoticeLines();
  input[2] = QStringLiteral("changed");
  input += L({"<Section=S>", "</Section>", "trailer of another writer"});
  WriteBytes(path, CrLf(input));
  { TManager manager(path); }
  QStringList expected = input;
  // The foreign trailer is untagged text outside any section, so reading drops it and the save
  // ends with TrailerLine in its place.
  expected.removeLast();
  expected.append(TrailerLine);
  EXPECT_EQ(SavedLines(path), expected);
}

// One document, stored in every encoding and with every line end, reads the same.
TEST(LoadSave, EncodingsAndLineEnds) {
  const QStringList doc =
      L({"<Section=Ação>", "<Key=Título>", "S|Não é €uro", "</Key>", "</Section>"});
  const QString text = doc.join(u'\n');
  struct TInput {
    const char* FName;
    QByteArray FBytes;
  };
  // CrLf cannot make bare carriage returns, so this input is encoded by hand. The result of
  // EncodeCp1252 needs no check: each character of the document, the euro sign included, exists in
  // Windows-1252.
  QByteArray cp1252CrOnly;
  EncodeCp1252(doc.join(u'\r'), cp1252CrOnly);
  const TInput inputs[] = {
      {"cp1252 crlf", CrLf(doc)},
      {"cp1252 cr", cp1252CrOnly},
      {"utf8 lf", EncodeText(text, TTextEncoding::Utf8Bom)},
      {"utf16le",
       EncodeText(QString(text).replace(u'\n', QStringLiteral("\r\n")), TTextEncoding::Utf16LE)},
      {"utf16be", EncodeText(text, TTextEncoding::Utf16BE)},
  };
  QTemporaryDir dir;
  for (const TInput& input : inputs) {
    // Each input gets a file of its own, named after it, so no pass reads what an earlier one
    // saved.
    const QString path = dir.filePath(QString::fromUtf8(input.FName));
    WriteBytes(path, input.FBytes);
    { TManager manager(path); }
    // The way a file came in is not remembered. The UTF-8 and UTF-16 inputs are also saved as
    // Windows-1252 with CR LF, because all their characters fit.
    EXPECT_EQ(ReadBytes(path), CrLf(Framed(doc))) << input.FName;
  }
}

// Characters that Windows-1252 cannot hold make the whole file UTF-8 with a byte-order mark.
TEST(LoadSave, TextBeyondWindows1252IsWrittenAsUtf8) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("u.mmrk"));
  const QString greek = QStringLiteral("Ωμέγα → ✓");
  {
    // No file exists at this path yet: WriteStr creates the section and the key, and the
    // destructor writes the file.
    TManager manager(path);
    manager.WriteStr(QStringLiteral("S"), QStringLiteral("K"), greek);
  }
  EXPECT_TRUE(ReadBytes(path).startsWith("\xEF\xBB\xBF"));
  TManager manager(path);
  EXPECT_EQ(manager.ReadStr(QStringLiteral("S"), QStringLiteral("K"), QString()), greek);
  // This manager is only there to read; without this its destructor would save the file again.
  manager.SetiSaveOnFree(false);
}

// The store encodes its lines one by one as it writes them; the file must be what encoding the
// whole text at once gives: Windows-1252 while every character fits, else all of it UTF-8 after
// a byte-order mark, also when the first character that does not fit comes late (the lines
// before it are encoded again), and a lone surrogate (only a write can make one: reading
// replaces them) as QString::toUtf8 writes it.
TEST(LoadSave, LinesEncodedOneByOneMakeTheFileOfTheWholeText) {
  // The first half of a surrogate pair without its second half. The emoji in the last tail starts
  // with the same code unit but is complete, so the two cases differ only in whether the pair is
  // whole.
  const QString lone(QChar(0xD83D));
  // The first two tails fit Windows-1252. The other three do not, and so force the whole file into
  // UTF-8.
  const QStringList tails[] = {
      {},           L({"Ação, € e “aspas”"}),
      L({"Ωμέγα"}), QStringList{QStringLiteral("antes ") + lone + QStringLiteral(" depois"), lone},
      L({"😀"}),
  };
  QTemporaryDir dir;
  QStringList head = L({"<Section=Primeira>", "<Key=Nome>", "S|Não é ASCII: ç", "</Key>",
                        "</Section>", "<Section=Segunda>", "<Mult=Texto>"});
  // At 26 characters or more each, these lines put over 50,000 bytes before the tail, so the
  // character that does not fit turns up after much has been encoded. The é in each line takes one
  // byte in Windows-1252 and two in UTF-8, so a line that was not encoded again would show.
  for (int i = 0; i < 2000; ++i)
    head << QStringLiteral("linha %1 é longa o bastante").arg(i);
  head << QStringLiteral("</Mult>");
  for (const QStringList& tail : tails) {
    SCOPED_TRACE(tail.join(u'|').toStdString());
    const QString path = dir.filePath(QStringLiteral("e.mmrk"));
    // The file starts without the tail, which goes in through WriteMult below: a lone surrogate
    // would be replaced if it were read from a file.
    WriteBytes(path, CrLf(head + QStringList{QStringLiteral("</Section>")}));
    TManager manager(path);
    // With saving on destruction off, the explicit Save below is the only write by this manager,
    // and the check that rendering leaves the file alone means something.
    manager.SetiSaveOnFree(false);
    ASSERT_TRUE(manager.WriteMult(tail, QStringLiteral("Fim"), QStringLiteral("Segunda")));
    // The whole text, as it would be encoded at once.
    const QStringList lines = Framed(head + QStringList{QStringLiteral("<Mult=Fim>")} + tail +
                                     L({"</Mult>", "</Section>"}));
    // The last line gets a line end as well, which join alone would not give it.
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QByteArray whole;
    // EncodeCp1252 returns false as soon as the text holds a character outside Windows-1252; the
    // expected file is then a byte-order mark followed by the whole text in UTF-8.
    if (!EncodeCp1252(text, whole)) whole = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    EXPECT_EQ(manager.Rendered(), whole);
    // Rendering wrote nothing; a save writes the same bytes.
    EXPECT_EQ(ReadBytes(path), CrLf(head + QStringList{QStringLiteral("</Section>")}));
    manager.Save();
    EXPECT_TRUE(manager.Status().Has(stFileSaved));
    EXPECT_EQ(ReadBytes(path), whole);
  }
}

TEST(ScriptFormat, LineKindsAndNames) {
  // When a tag's name holds another tag, the leading tag decides the kind of the line. Closing
  // tags, the trailer and the notice text count as oNone.
  EXPECT_EQ(LineKind(QStringLiteral("<Key=<Section=x>")), oKey);
  EXPECT_EQ(LineKind(QStringLiteral("<Mult=<Header=x>")), oMult);
  EXPECT_EQ(LineKind(QStringLiteral("<Point=<Key=x>")), oPoint);
  EXPECT_EQ(LineKind(QStringLiteral("</Section>")), oNone);
  EXPECT_EQ(LineKind(TrailerLine), oNone);
  for (const QString& line : NoticeLines().mid(2, 8))
    EXPECT_EQ(LineKind(line), oNone);
  // The name is the part between the first and the second equals sign, less its last character,
  // which is normally the closing bracket. Here that part is "ab", so "a" remains. Without an
  // equals sign the whole line is taken and loses its last character.
  EXPECT_EQ(TagName(QStringLiteral("<Key=ab=c>")), QStringLiteral("a"));
  EXPECT_EQ(TagName(QStringLiteral("<Section>")), QStringLiteral("<Section"));
  EXPECT_EQ(TagName(QStringLiteral("<Key=>")), QString());
}

TEST(ScriptFormat, IntegersAndReals) {
  struct TInt {
    const char* FText;
    bool FOk;
    int FValue;
  };
  // Decimal text must fit a signed 32-bit integer, so 2147483648 fails. Hexadecimal after $ may
  // use all 32 bits and wraps: $ffffffff is -1. A sign goes before the $, and trailing spaces or
  // exponents are refused.
  const TInt ints[] = {{"0", true, 0},
                       {"-2147483648", true, INT_MIN},
                       {"2147483647", true, INT_MAX},
                       {"2147483648", false, 0},
                       {"+12", true, 12},
                       {"$FF", true, 255},
                       {"$ffffffff", true, -1},
                       {"-$10", true, -16},
                       {"", false, 0},
                       {"1 ", false, 0},
                       {"$", false, 0},
                       {"1e3", false, 0}};
  for (const TInt& c : ints) {
    int value = 0;
    EXPECT_EQ(StrToInt32(QString::fromLatin1(c.FText), value), c.FOk) << c.FText;
    // The value is compared only after a successful conversion; what a failed one leaves in it is
    // not part of the test.
    if (c.FOk) {
      EXPECT_EQ(value, c.FValue) << c.FText;
    }
  }
  // LC_ALL=C: the decimal separator is ".".
  EXPECT_EQ(FloatToStr(1.5), QStringLiteral("1.5"));
  // The exponent is written with a capital E, without a plus sign or leading zeros.
  EXPECT_EQ(FloatToStr(1e20), QStringLiteral("1E20"));
  EXPECT_EQ(FloatToStr(-2.5e-7), QStringLiteral("-2.5E-7"));
  // The sum is not exactly 0.3 as a double (17 digits give 0.30000000000000004), so this shows
  // that the text is rounded to fewer digits.
  EXPECT_EQ(FloatToStr(0.1 + 0.2), QStringLiteral("0.3"));
  double value = 0;
  EXPECT_TRUE(StrToFloat(QStringLiteral("1E20"), value));
  EXPECT_EQ(value, 1e20);
  struct TReal {
    const char* FText;
    bool FOk;
    double FValue;
  };
  // Either decimal mark reads, whatever the reader's locale; group separators never do.
  const TReal reals[] = {{"1,5", true, 1.5},      {"1.5", true, 1.5},    {"-2,5E-7", true, -2.5e-7},
                         {"1.000,5", false, 0},   {"1,000.5", false, 0}, {"1,2,3", false, 0},
                         {"1.000.000", false, 0}, {",", false, 0}};
  for (const char* locale : {"C", "pt_BR", "en_US"}) {
    // The default locale belongs to the whole process, so it is put back to C after the loop. The
    // checks inside are EXPECT, which does not leave the function, so the reset is reached even
    // when one fails.
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    for (const TReal& c : reals) {
      value = 0;
      EXPECT_EQ(StrToFloat(QString::fromLatin1(c.FText), value), c.FOk) << locale << " " << c.FText;
      if (c.FOk) {
        EXPECT_EQ(value, c.FValue) << locale << " " << c.FText;
      }
    }
  }
  QLocale::setDefault(QLocale::c());
}

// A project written on a machine with a decimal comma reads the same on one with a point, and
// the reverse.
TEST(LoadSave, RealsReadTheSameInEveryLocale) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("r.mmrk"));
  const QString S = QStringLiteral("S");
  for (const auto& [writer, reader] : {std::pair{"pt_BR", "C"}, std::pair{"C", "pt_BR"}}) {
    // Each direction starts without a file, so the value read can only come from this round's
    // writer.
    QFile::remove(path);
    QLocale::setDefault(QLocale(QString::fromLatin1(writer)));
    {
      TManager manager(path);
      EXPECT_TRUE(manager.WriteReal(S, QStringLiteral("Ratio"), 1234.25));
      manager.Save();
    }
    QLocale::setDefault(QLocale(QString::fromLatin1(reader)));
    TManager manager(path);
    // 1234.25 is exact in binary, so plain equality is fair. It has a fraction and is above one
    // thousand, so a wrong decimal mark or a group separator would both show, as would a missing
    // key, which reads as the default 0.
    EXPECT_EQ(manager.ReadReal(S, QStringLiteral("Ratio"), 0), 1234.25)
        << writer << " to " << reader;
  }
  QLocale::setDefault(QLocale::c());
}

} // namespace

} // namespace od
