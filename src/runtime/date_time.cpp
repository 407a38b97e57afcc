// The local clock and the two date formats: the locale's short date and long
// time (LC_TIME's D_FMT and T_FMT through strftime) for the date line, and a
// fixed pattern formatter for the send stamp, which no locale may change.

#include "runtime/date_time.h"

#include <langinfo.h>
#include <time.h>

#include <array>
#include <chrono>
#include <cstdio>

namespace {

// A locale's format may print the weekday, the day of the year or the zone
// besides the fields a TDateTime holds, so those are worked out as well: the
// zone from the local rules at that moment, the rest from the calendar.
tm ToBrokenDownTime(const TDateTime& time) {
  tm fields{};
  fields.tm_year = time.year - 1900;
  fields.tm_mon = time.month - 1;
  fields.tm_mday = time.day;
  fields.tm_hour = time.hour;
  fields.tm_min = time.minute;
  fields.tm_sec = time.second;
  fields.tm_isdst = -1;

  tm normalised = fields;
  if (mktime(&normalised) != static_cast<time_t>(-1)) {
    fields.tm_isdst = normalised.tm_isdst;
    fields.tm_gmtoff = normalised.tm_gmtoff;
    fields.tm_zone = normalised.tm_zone;
  } else {
    fields.tm_isdst = 0;
  }

  using namespace std::chrono;
  const year_month_day date{year{time.year}, month{static_cast<unsigned>(time.month)},
                            day{static_cast<unsigned>(time.day)}};
  if (!date.ok()) {
    return fields;
  }
  const sys_days days{date};
  fields.tm_wday = static_cast<int>(weekday{days}.c_encoding());
  fields.tm_yday = static_cast<int>((days - sys_days{date.year() / January / 1}).count());
  return fields;
}

std::string FormatLocal(const char* format, const tm& fields) {
  if (format == nullptr || *format == '\0') {
    return {};
  }
  // strftime answers 0 both for "too small" and for an empty result, so the
  // buffer grows a few times and then the result is taken as empty.
  std::string text(128, '\0');
  for (int attempt = 0; attempt < 6; ++attempt) {
    const size_t length = strftime(text.data(), text.size(), format, &fields);
    if (length > 0) {
      text.resize(length);
      return text;
    }
    text.resize(text.size() * 4);
  }
  return {};
}

void AppendNumber(std::string& text, int value, int digits) {
  std::array<char, 16> number{};
  const int length = std::snprintf(number.data(), number.size(), "%0*d", digits, value);
  text.append(number.data(), static_cast<size_t>(length));
}

struct TPatternLetters {
  std::string_view letters;
  int TDateTime::*field;
  int digits;
  int modulus;  // 0: the whole value
};

// "yyyy" comes before "yy" so that the longer run wins.
constexpr std::array<TPatternLetters, 7> kPatternLetters{{
    {.letters = "yyyy", .field = &TDateTime::year, .digits = 4, .modulus = 0},
    {.letters = "yy", .field = &TDateTime::year, .digits = 2, .modulus = 100},
    {.letters = "mm", .field = &TDateTime::month, .digits = 2, .modulus = 0},
    {.letters = "dd", .field = &TDateTime::day, .digits = 2, .modulus = 0},
    {.letters = "hh", .field = &TDateTime::hour, .digits = 2, .modulus = 0},
    {.letters = "nn", .field = &TDateTime::minute, .digits = 2, .modulus = 0},
    {.letters = "ss", .field = &TDateTime::second, .digits = 2, .modulus = 0},
}};

const TPatternLetters* FindLetters(std::string_view pattern) {
  for (const TPatternLetters& candidate : kPatternLetters) {
    if (pattern.starts_with(candidate.letters)) {
      return &candidate;
    }
  }
  return nullptr;
}

}  // namespace

TDateTime Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return TDateTime{
      .year = local.tm_year + 1900,
      .month = local.tm_mon + 1,
      .day = local.tm_mday,
      .hour = local.tm_hour,
      .minute = local.tm_min,
      .second = local.tm_sec,
      .millisecond = static_cast<int>(now.tv_nsec / 1'000'000),
  };
}

std::string DateTimeToStr(const TDateTime& time) {
  const tm fields = ToBrokenDownTime(time);
  std::string text = FormatLocal(nl_langinfo(D_FMT), fields);
  if (time.hour == 0 && time.minute == 0 && time.second == 0) {
    return text;
  }
  text += ' ';
  text += FormatLocal(nl_langinfo(T_FMT), fields);
  return text;
}

std::string FormatDateTime(std::string_view pattern, const TDateTime& time) {
  std::string text;
  while (!pattern.empty()) {
    const TPatternLetters* match = FindLetters(pattern);
    if (match == nullptr) {
      text += pattern.front();
      pattern.remove_prefix(1);
      continue;
    }
    const int value = time.*(match->field);
    AppendNumber(text, match->modulus > 0 ? value % match->modulus : value, match->digits);
    pattern.remove_prefix(match->letters.size());
  }
  return text;
}
