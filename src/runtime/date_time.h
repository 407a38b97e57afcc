#pragma once
// The local clock and the run-time library's date formats. The date line
// follows the locale's LC_TIME (short date D_FMT, long time T_FMT).

#include <functional>
#include <string>
#include <string_view>

struct TDateTime {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

TDateTime Now();
// The local clock where it is read; tests pass one of their own.
using TClock = std::function<TDateTime()>;

// The locale's short date, one space and its long time; the space and the time
// are left out when hour, minute and second are all zero.
std::string DateTimeToStr(const TDateTime& time);

// Pattern letters, lower case only: yyyy, yy, mm (month), dd, hh (24-hour),
// nn (minutes), ss, each zero-padded; anything else is copied as it stands.
// The locale plays no part: "yyyymmddhhnnss" gives the 14-digit send stamp.
std::string FormatDateTime(std::string_view pattern, const TDateTime& time);
