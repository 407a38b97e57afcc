// Measures, from outside, how long a command takes to put its window on the screen: from
// the launch until its first top-level window is mapped and the X server has seen
// something drawn inside it. Prints both times and the command's peak memory, then ends it.
// Meant for a private X server without a window manager, where the command's window is
// the only new one. Usage: bench_wait_paint [--timeout SECONDS] [--] command [argument...]

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "common/child_process.h"
#include "common/command_options.h"
#include "common/first_window_watch.h"
#include "common/xcb_support.h"

namespace {

using TClock = std::chrono::steady_clock;

struct TOptions {
  double timeoutSeconds = 60;
  char** command = nullptr;
};

struct TResult {
  double mappedMs = 0;
  double paintedMs = 0;
  long maxRssKb = 0;
};

TOptions ParseOptions(int argc, char** argv) {
  const TCommandOptions parsed = ParseCommandOptions(argc, argv, {"--timeout"});
  return {.timeoutSeconds = parsed.Number("--timeout", 60), .command = parsed.command};
}

double MillisecondsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Returns why the wait failed, or an empty text once the window has been drawn in.
std::string WaitForPaint(TFirstWindowWatch& watch, pid_t child, TClock::time_point launch,
                         double timeoutSeconds, TResult& result) {
  xcb_connection_t* connection = watch.Connection();
  const auto deadline = launch + std::chrono::duration<double>(timeoutSeconds);
  while (true) {
    pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
    poll(&readable, 1, 10);
    while (TReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
      const TFirstWindowWatch::TSeen seen = watch.Handle(*event);
      if (seen == TFirstWindowWatch::TSeen::Mapped) {
        result.mappedMs = MillisecondsSince(launch);
      }
      if (seen == TFirstWindowWatch::TSeen::Drawn) {
        result.paintedMs = MillisecondsSince(launch);
        return {};
      }
    }
    if (xcb_connection_has_error(connection)) {
      return "lost the connection to the X server";
    }
    if (ChildEnded(child)) {
      return "the command ended before its window was drawn";
    }
    if (TClock::now() > deadline) {
      return "timed out waiting for the window to be drawn";
    }
  }
}

TResult Measure(const TOptions& options) {
  TFirstWindowWatch watch;
  TResult result;
  const TClock::time_point launch = TClock::now();
  const pid_t child = LaunchCommand(options.command);
  const std::string failure = WaitForPaint(watch, child, launch, options.timeoutSeconds, result);
  result.maxRssKb = EndChild(child);
  if (!failure.empty()) {
    throw std::runtime_error(failure);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const TResult result = Measure(ParseOptions(argc, argv));
    std::printf("first_paint_ms=%.2f mapped_ms=%.2f max_rss_kb=%ld\n", result.paintedMs,
                result.mappedMs, result.maxRssKb);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_wait_paint: %s\n", error.what());
    return 1;
  }
}
