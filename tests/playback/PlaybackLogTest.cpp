// The trace's quoted texts: quotes and backslashes escaped, control characters written as
// escapes so that a name from a project never acts on the terminal.

#include "playback/PlaybackLog.h"

#include <gtest/gtest.h>

namespace od {

namespace {

TEST(PlaybackLog, LogQuotedEscapesQuotesBackslashesAndControlCharacters) {
  struct TCase {
    QString text;
    QString quoted;
  };
  const TCase cases[] = {
      {"Abertura", "\"Abertura\""},
      {"", "\"\""},
      {"diz \"oi\"", "\"diz \\\"oi\\\"\""},
      {"C:\\Aulas\\", "\"C:\\\\Aulas\\\\\""},
      {QString::fromUtf8("Exercício"), QString::fromUtf8("\"Exercício\"")},
      {"\x1b[1A\x1b[2KApagou", "\"\\u001b[1A\\u001b[2KApagou\""},
      {"Volta\rAqui", "\"Volta\\rAqui\""},
      {"Sino\a", "\"Sino\\u0007\""},
      {QString("Del") + QChar(0x7f), "\"Del\\u007f\""},
      {"Com\ttab", "\"Com\\ttab\""},
      {"duas\nlinhas", "\"duas\\nlinhas\""},
      // A backslash of the text stays apart from an escape: "\\" then "u001b" is no ESC.
      {"\\u001b", "\"\\\\u001b\""},
      {QString(QChar(0x9b)) + "2J", "\"\\u009b2J\""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(LogQuoted(c.text), c.quoted);
}

} // namespace

} // namespace od
