#include "script/ScriptCipher.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace od {

namespace {

QString AllCodes() {
  QString text;
  for (int c = 1; c <= 254; ++c)
    text += QChar(char16_t(c));
  return text;
}

TEST(ScriptCipher, RoundTripsEveryCodeFrom1To254) {
  const QString text = AllCodes();
  for (const QString& addKey : {QString(), QStringLiteral("k"), QStringLiteral("ãé longa chave")}) {
    const QString a = ScriptCipher(QStringLiteral("C"), text, addKey);
    const QString b = ScriptCipher(QStringLiteral("c"), text, addKey);
    EXPECT_EQ(a.size(), 2 + 2 * text.size());
    EXPECT_EQ(ScriptCipher(QStringLiteral("D"), a, addKey), text);
    EXPECT_EQ(ScriptCipher(QStringLiteral("d"), b.toLower(), addKey), text);
    EXPECT_TRUE(a.contains(QRegularExpression(QStringLiteral("^[0-9A-F]+$"))));
  }
}

TEST(ScriptCipher, TwoCallsGiveTwoTexts) {
  // The starting value is random: of a few runs, not all can agree.
  const QString first = ScriptCipher(QStringLiteral("C"), QStringLiteral("linha"), QString());
  bool differs = false;
  for (int i = 0; i < 8 && !differs; ++i)
    differs = ScriptCipher(QStringLiteral("C"), QStringLiteral("linha"), QString()) != first;
  EXPECT_TRUE(differs);
}

TEST(ScriptCipher, KeysModesAndMalformedInput) {
  const QString line = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
  const QString c = ScriptCipher(QStringLiteral("C"), line, QStringLiteral("four"));
  EXPECT_NE(ScriptCipher(QStringLiteral("D"), c, QStringLiteral("five!")), line);
  ASSERT_TRUE(SetCipherBaseKey(QStringLiteral("0123456789ABCDEF")));
  EXPECT_NE(ScriptCipher(QStringLiteral("D"), c, QStringLiteral("four")), line);
  EXPECT_FALSE(SetCipherBaseKey(QStringLiteral("short")));
  ASSERT_TRUE(SetCipherBaseKey(QStringLiteral("QuartoPinoVerdeX")));
  EXPECT_EQ(ScriptCipher(QStringLiteral("D"), c, QStringLiteral("four")), line);

  EXPECT_EQ(ScriptCipher(QStringLiteral("X"), line, QString()), QString());
  EXPECT_EQ(ScriptCipher(QStringLiteral("C"), QString(), QString()), QString());
  EXPECT_EQ(ScriptCipher(QStringLiteral("D"), QString(), QString()), QString());

  bool ok = true;
  ScriptCipher(QStringLiteral("D"), QStringLiteral("3F"), QString(), &ok);
  EXPECT_FALSE(ok);
  ScriptCipher(QStringLiteral("D"), QStringLiteral("3FZZ"), QString(), &ok);
  EXPECT_FALSE(ok);
  // An odd last digit is ignored, except at the third place, where it is read alone.
  const QString two = ScriptCipher(QStringLiteral("C"), QStringLiteral("ab"), QString());
  EXPECT_EQ(ScriptCipher(QStringLiteral("D"), two + u'7', QString(), &ok), QStringLiteral("ab"));
  EXPECT_TRUE(ok);
  EXPECT_EQ(ScriptCipher(QStringLiteral("D"), QStringLiteral("007"), QString(), &ok).size(), 1);
  EXPECT_TRUE(ok);
}

// With a 16-character base key and a 4-character additional key, characters 1 and 21 use the
// same key character: equal characters under equal running values encipher alike.
TEST(ScriptCipher, TheKeyCyclesOverBaseAndAdditionalKey) {
  const QString add = QStringLiteral("abcd");
  const QString key = CipherBaseKey() + add;
  // Decipher a chosen text: p is the previous pair, so pairs 1 and 21 with equal previous
  // pairs and equal bytes must give equal characters.
  QString hex = QStringLiteral("10");
  for (int i = 0; i < 21; ++i)
    hex += QStringLiteral("10");
  const QString plain = ScriptCipher(QStringLiteral("D"), hex, add);
  ASSERT_EQ(plain.size(), 21);
  EXPECT_EQ(plain[0], plain[20]);
  EXPECT_NE(plain[0], plain[1]);
  Q_UNUSED(key);
}

} // namespace

} // namespace od
