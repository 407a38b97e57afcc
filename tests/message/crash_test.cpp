// A delivering process killed at random moments, many times over: the host
// may find no outbox file or some, but never one that is incomplete.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "message/message_reader.h"
#include "message/outbox_delivery.h"
#include "outbox_fixture.h"

namespace {

using TCrashTest = TOutboxFixture;
using TClockTime = std::chrono::steady_clock;

constexpr int kRecipients = 100;
// The budget is counted from before the measuring run, so that run uses part of it. The loop stops
// at this limit or at kMaxRuns, whichever comes first.
constexpr auto kBudget = std::chrono::seconds(3);
constexpr int kMaxRuns = 80;

pid_t StartDelivery(const std::string& outbox, const std::vector<std::string>& recipients,
                    const std::string& body) {
  // The child leaves through _exit on both paths, so it never returns into the test and does not
  // run the exit handlers or flush the buffers it copied from the parent.
  const pid_t child = fork();
  if (child == 0) {
    try {
      Deliver(kOwnAddress, outbox, recipients, body);
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  return child;
}

TEST_F(TCrashTest, AKilledDeliveryNeverLeavesAnIncompleteOutboxFile) {
  std::vector<std::string> recipients;
  for (int index = 0; index < kRecipients; ++index) {
    recipients.push_back("r" + std::to_string(index) + "@example.org");
  }
  std::string body;
  for (int line = 0; line < 100; ++line) {
    body += "line " + std::to_string(line) + " of the body\r\n";
  }

  // One undisturbed delivery is timed, fork and wait included, to give the scale for the kills.
  const auto started = TClockTime::now();
  int status = 0;
  waitpid(StartDelivery(Outbox(), recipients, body), &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto duration = TClockTime::now() - started;

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Half the kills aim at the end, where the renames happen.
  std::uniform_real_distribution<double> anywhere(0.0, 1.1);
  // With a delivery of 20 ms, a share of 0.9 kills at 18 ms. Shares above 1 let some deliveries
  // finish first.
  std::uniform_real_distribution<double> nearTheEnd(0.8, 1.05);

  for (int run = 0; run < kMaxRuns && TClockTime::now() - started < kBudget; ++run) {
    EmptyOutbox();
    const double share = run % 2 == 0 ? anywhere(random) : nearTheEnd(random);
    const pid_t child = StartDelivery(Outbox(), recipients, body);
    std::this_thread::sleep_for(std::chrono::duration_cast<TClockTime::duration>(duration * share));
    kill(child, SIGKILL);
    // Only after this wait is it certain that the child changes nothing more in the outbox.
    waitpid(child, &status, 0);

    for (const std::string& name : MessageNames()) {
      SCOPED_TRACE(name);
      const std::string recipient = name.substr(0, name.rfind('_'));
      const TMessageRecord record = ReadMessageFile(InOutbox(name));
      // The real clock was used, so the date line is taken from the file and the whole content is
      // rebuilt around it. A truncated body would differ.
      EXPECT_EQ(ReadWholeFile(InOutbox(name)), OutboxFileBytes(record.dateLine, recipient, body));
    }
  }
}

}  // namespace
