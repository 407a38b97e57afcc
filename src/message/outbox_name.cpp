// Outbox file names. The stamp has a fixed width, so whether a name fits the
// file system is known before the clock is read for it.

#include "message/outbox_name.h"

#include <limits.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "runtime/errors.h"

namespace {

constexpr std::string_view kStampPattern = "yyyymmddhhnnss";
constexpr std::string_view kExtension = ".vtmsg";

}  // namespace

std::string SendStamp(const TDateTime& time) {
  return FormatDateTime(kStampPattern, time);
}

std::string FileNamePart(std::string_view recipient) {
  std::string part(recipient);
  for (char& c : part) {
    const auto byte = static_cast<unsigned char>(c);
    // A control byte would split the name in every line-based tool a host uses.
    if (c == '\\' || c == '/' || c == ':' || (byte >= 1 && byte <= 31) || byte == 127) {
      c = '_';
    }
  }
  return part;
}

std::string OutboxEntryName(std::string_view recipient, std::string_view stamp) {
  std::string name = FileNamePart(recipient);
  name += '_';
  name += stamp;
  name += kExtension;
  return name;
}

TDateTime NextSecond(const TDateTime& time) {
  // Calendar arithmetic without the local zone, so a change of daylight
  // saving time neither skips nor repeats a stamp.
  std::tm fields{};
  fields.tm_year = time.year - 1900;
  fields.tm_mon = time.month - 1;
  fields.tm_mday = time.day;
  fields.tm_hour = time.hour;
  fields.tm_min = time.minute;
  fields.tm_sec = time.second + 1;
  timegm(&fields);
  return TDateTime{.year = fields.tm_year + 1900,
                   .month = fields.tm_mon + 1,
                   .day = fields.tm_mday,
                   .hour = fields.tm_hour,
                   .minute = fields.tm_min,
                   .second = fields.tm_sec,
                   .millisecond = time.millisecond};
}

void CheckOutboxName(std::string_view directory, std::string_view recipient, long nameMax) {
  // The stamp is not known yet; the pattern stands in for it in the error.
  const std::string path = std::string(directory) + "/" + OutboxEntryName(recipient, kStampPattern);
  const size_t nameLength = path.size() - directory.size() - 1;
  if (recipient.find('\0') != std::string_view::npos) {
    // The error box would end the text at the byte 0.
    std::string shown = path;
    std::replace(shown.begin(), shown.end(), '\0', '?');
    throw EInOutError(TFileAction::Create, shown, EINVAL);
  }
  if (static_cast<long>(nameLength) > nameMax || path.size() >= PATH_MAX) {
    throw EInOutError(TFileAction::Create, path, ENAMETOOLONG);
  }
}
