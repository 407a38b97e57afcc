// Durable delivery of many recipients beside the classic maildir way in the
// same run and directory: each file written, flushed and renamed before the
// next, the directory flushed at the end. Prints the ratio of the two.
// Usage: bench_delivery [directory on a real disk] (default: beside the binary)

#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "message/message_writer.h"
#include "message/outbox_delivery.h"
#include "message/outbox_name.h"
#include "runtime/byte_sink.h"
#include "runtime/date_time.h"
#include "runtime/file_handle.h"

namespace {

// Times two ways of writing the same body to one file per recipient and compares them. In each
// round main runs DeliverOneByOne and then Deliver, each through SecondsOf in a fresh subdirectory
// of the same base. Both sample lists are indexed by round, which allows a ratio per round beside
// the ratio of the medians.
constexpr int kRecipients = 1000;
constexpr size_t kBodySize = 10 * 1024;
constexpr int kRounds = 5;
constexpr std::string_view kOwnAddress = "me@example.org";

using TSteadyClock = std::chrono::steady_clock;

// Each file's data is synced before its rename, so a final name does not appear ahead of its
// contents; the one directory sync at the end covers the renames. The index keeps staged names
// distinct within a run.
void DeliverOneByOne(const std::string& outbox, const std::vector<std::string>& recipients,
                     std::string_view body) {
  TDirectory directory(outbox);
  for (size_t index = 0; index < recipients.size(); ++index) {
    const std::string finalName = OutboxEntryName(recipients[index], SendStamp(Now()));
    const std::string stagedName = ".ref" + std::to_string(index);
    TFileHandle file = directory.CreateExclusive(stagedName);
    // In one write, as the classic way writes a message it has in memory.
    TMemorySink message;
    WriteOutboxMessage(message, kOwnAddress, recipients[index], body, Now);
    file.WriteAll(message.Bytes());
    file.SyncData();
    file.Close();
    directory.RenameNoReplace(stagedName, finalName);
  }
  directory.Sync();
}

// Creating and removing the directory stay outside the clock, so only the delivery is timed, and
// every run starts with an empty outbox.
template <typename TDelivery>
double SecondsOf(const std::filesystem::path& outbox, const TDelivery& delivery) {
  std::filesystem::create_directory(outbox);
  const auto started = TSteadyClock::now();
  delivery(outbox.string());
  const std::chrono::duration<double> elapsed = TSteadyClock::now() - started;
  std::filesystem::remove_all(outbox);
  return elapsed.count();
}

// Sorts a copy, so the caller's samples stay in round order for the per-round ratios. Needs a
// non-empty list; with the five rounds used here it picks index 2, the true middle.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string FileSystemName(const std::filesystem::path& directory) {
  // The struct keyword is needed because the function statfs hides the type of the same name.
  struct statfs info {};
  if (statfs(directory.c_str(), &info) != 0) {
    return "unknown";
  }
  // The cast lets a value with the top bit set, such as 0x9123683E, match even where f_type is a
  // signed 32-bit field.
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:
      return "ext2/3/4";
    case 0x58465342:
      return "xfs";
    case 0x9123683E:
      return "btrfs";
    case 0x01021994:
      return "tmpfs (no real disk: flushes cost nothing here)";
    case 0x794C7630:
      return "overlayfs";
    default:
      return "type " + std::to_string(info.f_type);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path base =
      argc > 1 ? std::filesystem::path(argv[1])
               : std::filesystem::weakly_canonical(argv[0]).parent_path() / "bench-delivery-outbox";
  std::filesystem::create_directories(base);
  // Asked only after the directory exists, since statfs fails on a missing path.
  const std::string fileSystem = FileSystemName(base);
  std::vector<std::string> recipients;
  for (int index = 0; index < kRecipients; ++index) {
    recipients.push_back("recipient" + std::to_string(index) + "@example.org");
  }
  std::string body;
  while (body.size() < kBodySize) {
    body += "A line of the body, as a user would type it.\r\n";
  }
  // Whole lines overshoot the target, so the excess is cut to make the body exactly 10240 bytes.
  body.resize(kBodySize);

  std::vector<double> reference;
  std::vector<double> staged;
  // Running both ways in every round spreads slow changes in the disk's load over both lists.
  for (int round = 0; round < kRounds; ++round) {
    reference.push_back(SecondsOf(base / "reference", [&](const std::string& outbox) {
      DeliverOneByOne(outbox, recipients, body);
    }));
    staged.push_back(SecondsOf(base / "staged", [&](const std::string& outbox) {
      Deliver(kOwnAddress, outbox, recipients, body);
    }));
  }
  std::filesystem::remove(base);

  std::printf("durable delivery, %d recipients, %zu-byte body\n", kRecipients, kBodySize);
  std::printf("directory: %s (%s)\n", base.c_str(), fileSystem.c_str());
  // Below 1 means Deliver was faster: medians of 0.4 s and 1.0 s print 0.400.
  std::printf(
      "staged all at once / one by one (maildir): %.3f (median of %d rounds; goal <= 0.5)\n",
      Median(staged) / Median(reference), kRounds);
  for (int round = 0; round < kRounds; ++round) {
    std::printf("  round %d: %.3f\n", round + 1, staged[round] / reference[round]);
  }
  return 0;
}
