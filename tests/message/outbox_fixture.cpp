// Shared helpers of the delivery tests.

#include "outbox_fixture.h"

#include <cstring>
#include <sstream>

namespace {

// Written by SetUp and compared again in ExpectNothingOutsideTouched.
constexpr std::string_view kNeighbourBytes = "not the outbox's\r\n";

}  // namespace

TClock FixedClock(const TDateTime& time) {
  // Captures a copy, because the clock may outlive the reference it was made from, such as a
  // temporary from AtSecond.
  return [time] { return time; };
}

std::string OutboxFileBytes(std::string_view dateLine, std::string_view recipient,
                            std::string_view body) {
  return std::string(kOwnAddress) + "\r\n" + std::string(dateLine) + "\r\n" +
         std::string(recipient) + "\r\n\r\n" + std::string(body);
}

void ExpectEndsWithReason(const std::string& error, int errorCode) {
  const std::string reason = std::string(": ") + std::strerror(errorCode) + ".";
  // Without this guard the unsigned subtraction below would wrap for a short text and substr would
  // throw. ASSERT leaves just this helper, and the calling test goes on.
  ASSERT_GE(error.size(), reason.size()) << error;
  EXPECT_EQ(error.substr(error.size() - reason.size()), reason) << error;
}

TDateTime AtSecond(int second) {
  TDateTime time = kSendTime;
  // Set as given, without carrying into the minute, so callers should stay within 0 to 59.
  time.second = second;
  return time;
}

void TOutboxFixture::SetUp() {
  std::filesystem::create_directory(outbox);
  WriteWholeFile(parent / "neighbour", kNeighbourBytes);
}

void TOutboxFixture::EmptyOutbox() const {
  EmptyDirectory(outbox);
}

std::vector<std::string> TOutboxFixture::OutboxNames() const {
  return SortedNames(outbox);
}

std::vector<std::string> TOutboxFixture::HiddenNames() const {
  std::vector<std::string> names = OutboxNames();
  // Erases the names that do not start with a dot; MessageNames erases the others, so the two
  // split OutboxNames between them.
  std::erase_if(names, [](const std::string& name) { return name[0] != '.'; });
  return names;
}

std::vector<std::string> TOutboxFixture::MessageNames() const {
  std::vector<std::string> names = OutboxNames();
  std::erase_if(names, [](const std::string& name) { return name[0] == '.'; });
  return names;
}

void TOutboxFixture::ExpectNothingOutsideTouched() const {
  // Compares the full list of names, so a new file in the parent fails as surely as a lost one.
  // What the outbox itself holds does not matter here.
  EXPECT_EQ(SortedNames(parent), (std::vector<std::string>{"neighbour", "outbox"}));
  EXPECT_EQ(ReadWholeFile(parent / "neighbour"), kNeighbourBytes);
}

std::string Join(const std::vector<std::string>& texts, std::string_view separator) {
  std::string joined;
  for (size_t index = 0; index < texts.size(); ++index) {
    // The separator goes before each text but the first: "a" and "b" with ", " give "a, b", and an
    // empty list gives an empty string.
    joined += index == 0 ? "" : separator;
    joined += texts[index];
  }
  return joined;
}
