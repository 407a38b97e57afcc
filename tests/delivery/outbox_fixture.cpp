// Shared helpers of the delivery tests.

#include "outbox_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Gives the delivery tests a fresh temporary directory with an outbox and a sibling file in it,
// and builds, reads and lists the bytes and names they compare. SetUp has to run first, because it
// sets the two paths that the listing methods walk, and TearDown removes the whole tree. The
// sibling is written with these bytes at the start and compared with them by
// ExpectNothingOutsideTouched, so a write that strays out of the outbox shows up.
constexpr std::string_view kNeighbourBytes = "not the outbox's\r\n";

}  // namespace

TClock FixedClock(const TDateTime& time) {
  // The time is captured by value, so the clock stays valid after the caller's argument is gone.
  return [time] { return time; };
}

std::string OutboxFileBytes(std::string_view dateLine, std::string_view recipient,
                            std::string_view body) {
  return std::string(kOwnAddress) + "\r\n" + std::string(dateLine) + "\r\n" +
         std::string(recipient) + "\r\n\r\n" + std::string(body);
}

TDateTime AtSecond(int second) {
  TDateTime time = kSendTime;
  time.second = second;
  return time;
}

void TOutboxFixture::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "delivery-XXXXXX").string();
  // mkdtemp replaces the X's inside the string itself, so pattern holds the real directory name
  // afterwards. A failure returns from SetUp here, before anything is created under a name that
  // does not exist.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  parent = pattern;
  outbox = parent / "outbox";
  std::filesystem::create_directory(outbox);
  WriteBytes((parent / "neighbour").string(), kNeighbourBytes);
}

void TOutboxFixture::TearDown() {
  std::filesystem::remove_all(parent);
}

std::vector<std::string> TOutboxFixture::OutboxNames() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(outbox)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator promises no order, so the names are sorted to compare equal from run to
  // run.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> TOutboxFixture::HiddenNames() const {
  std::vector<std::string> names = OutboxNames();
  // The iterator skips "." and "..", so only real dot files are left, and an entry's name is never
  // empty, which makes name[0] valid.
  std::erase_if(names, [](const std::string& name) { return name[0] != '.'; });
  return names;
}

std::vector<std::string> TOutboxFixture::MessageNames() const {
  std::vector<std::string> names = OutboxNames();
  std::erase_if(names, [](const std::string& name) { return name[0] == '.'; });
  return names;
}

void TOutboxFixture::ExpectNothingOutsideTouched() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(parent)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Comparing the full list catches a missing entry as well as an extra one.
  EXPECT_EQ(names, (std::vector<std::string>{"neighbour", "outbox"}));
  EXPECT_EQ(ReadBytes((parent / "neighbour").string()), kNeighbourBytes);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
