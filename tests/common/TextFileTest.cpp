#include "common/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TextFile, Cp1252RoundTripsEveryByte) {
  QByteArray all;
  for (int b = 0; b < 256; ++b)
    all.append(char(b));
  const QString text = DecodeCp1252(all);
  EXPECT_EQ(text[0x80], QChar(0x20AC));
  EXPECT_EQ(text[0x81], QChar(0x81)); // unused byte: the C1 control of that number
  EXPECT_EQ(text[0xE7], QChar(u'ç'));
  QByteArray back;
  ASSERT_TRUE(EncodeCp1252(text, back));
  EXPECT_EQ(back, all);
  EXPECT_FALSE(EncodeCp1252(QStringLiteral("日本"), back));
  EXPECT_EQ(EncodeText(QStringLiteral("a日"), TTextEncoding::Cp1252), "a?");
}

TEST(TextFile, DecodeByByteOrderMark) {
  struct Case {
    QByteArray bytes;
    TTextEncoding enc;
    QString text;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF\xC3\xA7", TTextEncoding::Utf8Bom, u"ç"_qs},
      {QByteArray("\xFF\xFE\xE7\x00", 4), TTextEncoding::Utf16LE, u"ç"_qs},
      {QByteArray("\xFE\xFF\x00\xE7", 4), TTextEncoding::Utf16BE, u"ç"_qs},
      {"\xE7\x80", TTextEncoding::Cp1252, u"ç€"_qs},
      {"\xC3\xA7", TTextEncoding::Cp1252, u"Ã§"_qs}, // UTF-8 without a mark is not guessed
  };
  for (const auto& c : cases) {
    TTextEncoding enc;
    EXPECT_EQ(DecodeText(c.bytes, &enc), c.text);
    EXPECT_EQ(enc, c.enc);
    EXPECT_EQ(DecodeText(EncodeText(c.text, c.enc)), c.text);
  }
}

TEST(TextFile, SplitLines) {
  const std::pair<QString, QStringList> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n", {""}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const auto& [text, lines] : cases)
    EXPECT_EQ(SplitLines(text), lines);
}

TEST(TextFile, AtomicWriteReplacesAndFailsCleanly) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.txt");
  ASSERT_TRUE(WriteFileAtomic(path, "one"));
  ASSERT_TRUE(WriteFileAtomic(path, "two\r\nthree"));
  QStringList lines;
  ASSERT_TRUE(ReadTextLines(path, lines));
  EXPECT_EQ(lines, QStringList({"two", "three"}));
  EXPECT_FALSE(WriteFileAtomic(dir.filePath("missing/f.txt"), "x"));
  EXPECT_FALSE(ReadTextLines(dir.filePath("missing.txt"), lines));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"f.txt"}));
}

} // namespace
