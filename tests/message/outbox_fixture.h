#pragma once
// What the delivery tests share: a fresh outbox inside a parent directory
// that also holds a neighbour file (to see that nothing outside the outbox
// is touched), clocks that tests script, and looks at what the host would
// find in the outbox.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "message/outbox_delivery.h"
#include "runtime/date_time.h"
#include "temp_directory.h"

inline constexpr TDateTime kSendTime{
    .year = 1999, .month = 6, .day = 19, .hour = 14, .minute = 5, .second = 33};
inline constexpr std::string_view kSendStamp = "19990619140533";
// kSendTime's date line in the C locale, where the delivery tests run.
inline constexpr std::string_view kSendDateLine = "06/19/99 14:05:33";
inline constexpr std::string_view kOwnAddress = "me@example.org";

// An outbox file from kOwnAddress, spelled out.
std::string OutboxFileBytes(std::string_view dateLine, std::string_view recipient,
                            std::string_view body);

// Hands out its readings in turn and counts them; the last one repeats.
class TScriptedClock {
 public:
  explicit TScriptedClock(std::vector<TDateTime> script) : readings(std::move(script)) {}
  TDateTime operator()() {
    const size_t index = next < readings.size() ? next : readings.size() - 1;
    ++next;
    return readings[index];
  }
  size_t Readings() const { return next; }

 private:
  std::vector<TDateTime> readings;
  size_t next = 0;
};

TClock FixedClock(const TDateTime& time);
// The error's words end with the system's reason for errorCode and a full stop.
void ExpectEndsWithReason(const std::string& error, int errorCode);
TDateTime AtSecond(int second);

class TOutboxFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  // The outbox as a string, the way the host passes it.
  std::string Outbox() const { return outbox.string(); }
  std::string InOutbox(std::string_view name) const { return (outbox / name).string(); }

  // Every name in the outbox, sorted; hidden ones included.
  std::vector<std::string> OutboxNames() const;
  std::vector<std::string> HiddenNames() const;
  std::vector<std::string> MessageNames() const;
  // Removes everything in the outbox, for the next case of a table.
  void EmptyOutbox() const;
  // Fails the test when the outbox's parent holds anything but the outbox and
  // the untouched neighbour.
  void ExpectNothingOutsideTouched() const;

  TTempDirectory scratch;
  const std::filesystem::path& parent = scratch.Path();
  std::filesystem::path outbox = parent / "outbox";
};
std::string Join(const std::vector<std::string>& texts, std::string_view separator);
