// The date line in real locales (built with localedef into a private LOCPATH),
// the send-stamp pattern formatter, and the local clock against the C library.

#include "runtime/date_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

#include "temp_directory.h"

namespace {

// Checks the two date formatters and the clock against fixed strings and the C library.
// DateTimeToStr depends on the process's LC_TIME, so its fixture builds a locale, points LOCPATH
// at it, selects it, and undoes both afterwards. FormatDateTime gets a pattern table and a run
// under a German locale that must change nothing. Locale, LOCPATH and TZ are process-wide state,
// so the order of setting and restoring them matters.
constexpr TDateTime kAfternoon{
    .year = 2024, .month = 3, .day = 7, .hour = 14, .minute = 5, .second = 9, .millisecond = 0};
constexpr TDateTime kMidnight{.year = 2024, .month = 3, .day = 7};
// Half a second past midnight still prints the date alone, so milliseconds do not count when
// deciding whether to show a time.
constexpr TDateTime kMidnightAndAHalf{.year = 2024, .month = 3, .day = 7, .millisecond = 500};
// One second, like one minute below, is enough to bring the time back: "03/07/24 00:00:01".
constexpr TDateTime kOneSecondPastMidnight{.year = 2024, .month = 3, .day = 7, .second = 1};
constexpr TDateTime kOneMinutePastMidnight{.year = 2024, .month = 3, .day = 7, .minute = 1};
constexpr TDateTime kMorning{
    .year = 2005, .month = 11, .day = 30, .hour = 9, .minute = 0, .second = 0};

struct TDateLineCase {
  std::string_view locale = {};  // "C" or a name that localedef builds from its source
  // Empty for the C locale, which needs no building; SetUp tests this field to decide whether
  // localedef is called.
  std::string_view source = {};  // localedef -i
  TDateTime time = {};
  std::string_view expected = {};
};

constexpr TDateLineCase kDateLineCases[] = {
    {.locale = "C", .time = kAfternoon, .expected = "03/07/24 14:05:09"},
    {.locale = "C", .time = kMidnight, .expected = "03/07/24"},
    {.locale = "C", .time = kMidnightAndAHalf, .expected = "03/07/24"},
    {.locale = "C", .time = kOneSecondPastMidnight, .expected = "03/07/24 00:00:01"},
    {.locale = "C", .time = kOneMinutePastMidnight, .expected = "03/07/24 00:01:00"},
    {.locale = "C", .time = kMorning, .expected = "11/30/05 09:00:00"},
    {.locale = "de_DE.UTF-8",
     .source = "de_DE",
     .time = kAfternoon,
     .expected = "07.03.2024 14:05:09"},
    {.locale = "de_DE.UTF-8", .source = "de_DE", .time = kMidnight, .expected = "07.03.2024"},
    {.locale = "de_DE.UTF-8",
     .source = "de_DE",
     .time = kMorning,
     .expected = "30.11.2005 09:00:00"},
    {.locale = "en_US.UTF-8",
     .source = "en_US",
     .time = kAfternoon,
     .expected = "03/07/2024 02:05:09 PM"},
    {.locale = "en_US.UTF-8",
     .source = "en_US",
     .time = kMidnightAndAHalf,
     .expected = "03/07/2024"},
    {.locale = "en_US.UTF-8",
     .source = "en_US",
     .time = kOneSecondPastMidnight,
     .expected = "03/07/2024 12:00:01 AM"},
    {.locale = "nl_NL.UTF-8",
     .source = "nl_NL",
     .time = kAfternoon,
     .expected = "07-03-24 14:05:09"},
};

bool HaveLocaledef() {
  return std::system("command -v localedef >/dev/null 2>&1") == 0;
}

// Builds the locale into directory and points LOCPATH at it. localedef
// answers 1 when it only warned and still wrote the locale.
testing::AssertionResult BuildLocale(const TTempDirectory& directory, std::string_view source,
                                     std::string_view name) {
  const std::string command = "localedef -i " + std::string(source) + " -f UTF-8 '" +
                              (directory.Path() / name).string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not an exit code, so it has to be unpacked: first whether
  // the shell exited normally, then with what code. Codes 0 and 1 pass.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    return testing::AssertionFailure() << command << " failed";
  }
  // Set only after a successful build. The 1 overwrites a LOCPATH that is already there.
  setenv("LOCPATH", directory.Path().c_str(), 1);
  return testing::AssertionSuccess();
}

// Each case gets its own directory and locale. When SetUp skips or fails, the test body does not
// run, but TearDown still does.
class TDateLineTest : public testing::TestWithParam<TDateLineCase> {
 protected:
  void SetUp() override {
    const TDateLineCase& c = GetParam();
    if (!c.source.empty()) {
      if (!HaveLocaledef()) {
        GTEST_SKIP() << "localedef is not installed";
      }
      ASSERT_TRUE(BuildLocale(locales, c.source, c.locale));
    }
    // Must follow BuildLocale, because setlocale looks in LOCPATH at the time of the call. The
    // view is copied to a string to give the C function its ending NUL.
    ASSERT_NE(std::setlocale(LC_TIME, std::string(c.locale).c_str()), nullptr) << c.locale;
  }

  void TearDown() override {
    // Leaves the built locale first, while its directory still exists: the member is destroyed
    // only after TearDown.
    std::setlocale(LC_TIME, "C");
    unsetenv("LOCPATH");
  }

  TTempDirectory locales;
};

// The time is left out at exact midnight and otherwise follows the locale's own clock: 14:05:09 is
// "02:05:09 PM" in en_US, and one second past midnight is "12:00:01 AM".
TEST_P(TDateLineTest, FollowsTheLocalesShortDateAndLongTime) {
  const TDateLineCase& c = GetParam();
  EXPECT_EQ(DateTimeToStr(c.time), c.expected);
}

std::string DateLineCaseName(const testing::TestParamInfo<TDateLineCase>& info) {
  std::string name;
  for (char letter : info.param.locale) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    if (std::isalnum(static_cast<unsigned char>(letter))) {
      name += letter;
    }
  }
  // The index keeps names unique when a locale has several rows: the first German row, after six
  // for C, is deDEUTF8_6.
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Locales, TDateLineTest, testing::ValuesIn(kDateLineCases),
                         DateLineCaseName);

struct TPatternCase {
  std::string_view pattern;
  TDateTime time;
  std::string_view expected;
};

// Only yyyy, yy, mm, dd, hh, nn and ss in lower case are replaced, scanning from the left. "yyy"
// therefore gives "24y", two letters used and one copied, and "mmm" gives "03m". Values are padded
// with zeros, so year 987 is "0987".
constexpr TPatternCase kPatternCases[] = {
    {.pattern = "yyyymmddhhnnss", .time = kAfternoon, .expected = "20240307140509"},
    {.pattern = "yyyymmddhhnnss",
     .time = {.year = 2009, .month = 1, .day = 2, .hour = 3, .minute = 4, .second = 5},
     .expected = "20090102030405"},
    {.pattern = "yyyymmddhhnnss", .time = kMidnightAndAHalf, .expected = "20240307000000"},
    {.pattern = "dd.mm.yy hh:nn:ss", .time = kMorning, .expected = "30.11.05 09:00:00"},
    {.pattern = "yy", .time = {.year = 2000, .month = 1, .day = 1}, .expected = "00"},
    {.pattern = "yyyy", .time = {.year = 987, .month = 1, .day = 1}, .expected = "0987"},
    {.pattern = "yyy", .time = kAfternoon, .expected = "24y"},
    {.pattern = "mmm-d-h-n-s-y", .time = kAfternoon, .expected = "03m-d-h-n-s-y"},
    {.pattern = "YYYY MM", .time = kAfternoon, .expected = "YYYY MM"},
    {.pattern = "at hh", .time = kAfternoon, .expected = "at 14"},
    {.pattern = "", .time = kAfternoon, .expected = ""},
};

TEST(FormatDateTime, ReplacesPatternLettersAndCopiesTheRest) {
  for (const TPatternCase& c : kPatternCases) {
    EXPECT_EQ(FormatDateTime(c.pattern, c.time), c.expected) << "pattern \"" << c.pattern << '"';
  }
}

TEST(FormatDateTime, IgnoresTheLocale) {
  if (!HaveLocaledef()) {
    GTEST_SKIP() << "localedef is not installed";
  }
  TTempDirectory locales;
  ASSERT_TRUE(BuildLocale(locales, "de_DE", "de_DE.UTF-8"));
  // Sets every category, not just LC_TIME, so number formatting is German too.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  const std::string stamp = FormatDateTime("yyyymmddhhnnss", kAfternoon);
  // The stamp is already taken, so the locale can be put back before the comparison.
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  EXPECT_EQ(stamp, "20240307140509");
}

// The clock must agree with the C library's own local time, field for field,
// in a zone whose offset is not whole hours (a POSIX TZ rule, no tzdata
// needed). The reading is retried until it did not straddle a second.
TEST(Now, IsTheLocalTimeOfTheClock) {
  // POSIX writes the offset with the sign reversed: -5:45 lies east of Greenwich, so 00:00 UTC is
  // 05:45 local time. The odd minutes catch code that handles whole hours only.
  setenv("TZ", "XST-5:45", 1);
  // Makes the C library read the changed TZ, which localtime_r is not required to do by itself.
  tzset();
  // time() reads a coarser clock that may lag a tick behind; bracket with
  // the clock that Now() reads.
  const auto seconds = [] {
    timespec reading{};
    clock_gettime(CLOCK_REALTIME, &reading);
    return reading.tv_sec;
  };
  for (int attempt = 0; attempt < 100; ++attempt) {
    const time_t before = seconds();
    const TDateTime now = Now();
    // If the second changed around Now(), it is unclear which one Now() saw, so the attempt is
    // dropped. Equal readings mean that before names the same second.
    if (seconds() != before) {
      continue;
    }
    tm local{};
    localtime_r(&before, &local);
    // struct tm counts years from 1900 and months from 0, hence the two additions.
    EXPECT_EQ(now.year, local.tm_year + 1900);
    EXPECT_EQ(now.month, local.tm_mon + 1);
    EXPECT_EQ(now.day, local.tm_mday);
    EXPECT_EQ(now.hour, local.tm_hour);
    EXPECT_EQ(now.minute, local.tm_min);
    EXPECT_EQ(now.second, local.tm_sec);
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LE(now.millisecond, 999);
    return;
  }
  // Reached only when all 100 attempts crossed a second; success returns from inside the loop.
  FAIL() << "the clock never stayed within one second";
}

}  // namespace
