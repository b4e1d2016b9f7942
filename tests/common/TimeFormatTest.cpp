/*
 * Tests FormatTime, which replaces the time tokens in a format text with the parts of a duration
 * in milliseconds. Each row gives a duration, a format and the expected text, and a single
 * parameterised test compares them.
 */
#include "common/TimeFormat.h"

#include <gtest/gtest.h>
#include <ostream>

namespace od {

namespace {
struct TFormatCase {
  qint64 FMs;
  const char* FFormat;
  const char* FText;
};
void PrintTo(const TFormatCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FMs << " ms as \"" << aCase.FFormat << '"';
}

class TimeFormat : public testing::TestWithParam<TFormatCase> {};

TEST_P(TimeFormat, ReplacesItsTokens) {
  EXPECT_EQ(FormatTime(GetParam().FMs, GetParam().FFormat), QString(GetParam().FText));
}

// 3723045 ms is 3723 s, or 1 h 2 min 3 s, with 45 ms left, written as 045. Seconds are cut and not
// rounded: 59999 ms gives 59.999. In "hhh" the first two letters are taken as a token and the
// third stays.
INSTANTIATE_TEST_SUITE_P(
    Table, TimeFormat,
    testing::Values(TFormatCase{3723000, "hh:mm:ss", "01:02:03"},  // 1 h 2 min 3 s
                    TFormatCase{90000000, "hh:mm:ss", "01:00:00"}, // 25 h: hours modulo 24
                    TFormatCase{0, "hh:mm:ss", "00:00:00"},
                    TFormatCase{-5000, "hh:mm:ss", "00:00:00"},          // negative counts as 0
                    TFormatCase{3723045, "HH:Mm:sS.MS", "01:02:03.045"}, // any letter case
                    TFormatCase{59999, "ss.ms", "59.999"},
                    TFormatCase{90061000, "dd/hh", "01/01"}, // 1 day 1 h 1 min 1 s
                    TFormatCase{3723000, "[mm] min, [ss] s", "[02] min, [03] s"},
                    TFormatCase{3723000, "hhh", "01h"}, // read left to right
                    TFormatCase{3723000, "Tempo", "Tempo"}, TFormatCase{3723000, "", ""}));

} // namespace

} // namespace od
