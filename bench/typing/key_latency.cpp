// Measures, from outside, how soon a command's window shows a typed key: starts the
// command, waits until its first top-level window is mapped, drawn in and holds the
// keyboard focus, presses the keys given to come first (each handled before the next),
// then presses and releases a letter through XTEST again and again, each time until the
// X server sees the window drawn in: N times, or fewer once the presses have taken S
// seconds. Prints the median and the 90th and 99th percentiles of those times, and can
// add every time to a file. With --timed-keys it then presses each of those keys once
// and times it to the window's drawing, the window's work on the key before done first.
// With --memory 1 it prints the command's resident memory before the keys that come first
// and after the last timed key's work, and its peak by then. With --ending-keys it then
// presses those keys and times them to the end of the command, which must end by itself
// with status 0; otherwise it ends the command. Meant for a private X server without a
// window manager, where the command's window is the only new one and takes the focus
// itself.
// Usage: bench_key_latency [--presses N] [--press-seconds S] [--timeout SECONDS]
//          [--keys-before KEYS] [--timed-keys KEYS] [--memory 1] [--ending-keys KEYS]
//          [--times FILE] [--] command [arg...]
// KEYS as key_combo.h reads them, for example "ctrl+End" or "alt+s".

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/child_process.h"
#include "common/command_options.h"
#include "common/first_window_watch.h"
#include "common/xcb_support.h"
#include "typing/key_combo.h"

namespace {

using TClock = std::chrono::steady_clock;
using TMilliseconds = std::chrono::duration<double, std::milli>;

// The letter typed; its keysym is its ASCII code.
constexpr xcb_keysym_t typedKeysym = 'e';
// Presses before the measured ones, so that a cursor blink pending from the start-up
// and the first layout of the edited line stay out of the figures.
constexpr int warmUpPresses = 3;
// After the first drawing the window still moves, lays out and takes the focus; after
// the keys that come first it still draws what they did.
constexpr std::chrono::milliseconds settleTime{500};
// Between presses, shorter than half a cursor blink period so that no blink falls into
// a measured press.
constexpr std::chrono::milliseconds pauseBetweenPresses{40};
// One press that shows nothing in this time has failed.
constexpr std::chrono::seconds pressTimeout{30};
// A ping answered within this time found the window's event loop with nothing to do.
constexpr std::chrono::milliseconds quickAnswer{100};
// How often the end of the command is looked for once the ending keys are pressed.
constexpr std::chrono::milliseconds endPollInterval{1};

struct TOptions {
  int presses = 50;
  // Zero: no limit.
  double pressSeconds = 0;
  double timeoutSeconds = 60;
  std::vector<TKeyCombo> keysBefore;
  std::vector<TKeyCombo> timedKeys;
  bool memory = false;
  std::vector<TKeyCombo> endingKeys;
  std::string timesFile;
  char** command = nullptr;
};

// The command's memory as /proc shows it, in KB.
struct TMemory {
  long residentKb = 0;
  long peakKb = 0;
};

struct TResult {
  std::vector<double> pressMs;
  std::vector<double> timedMs;
  std::optional<TMemory> memoryBefore;
  std::optional<TMemory> memoryAfter;
  std::optional<double> endMs;
};

TMemory MemoryOf(pid_t child) {
  std::ifstream status("/proc/" + std::to_string(child) + "/status");
  std::map<std::string, long, std::less<>> fields;
  // Lines such as "VmRSS:   123456 kB"; those that hold no number are of no use here.
  for (std::string line; std::getline(status, line);) {
    std::istringstream fieldLine(line);
    std::string name;
    long value = 0;
    if (fieldLine >> name >> value) {
      fields[name] = value;
    }
  }
  if (!fields.count("VmRSS:") || !fields.count("VmHWM:")) {
    throw std::runtime_error("cannot read the command's memory in /proc");
  }
  return {.residentKb = fields["VmRSS:"], .peakKb = fields["VmHWM:"]};
}

TOptions ParseOptions(int argc, char** argv) {
  const TCommandOptions parsed =
      ParseCommandOptions(argc, argv,
                          {"--presses", "--press-seconds", "--timeout", "--keys-before",
                           "--timed-keys", "--memory", "--ending-keys", "--times"});
  const TOptions options{.presses = static_cast<int>(parsed.Number("--presses", 50)),
                         .pressSeconds = parsed.Number("--press-seconds", 0),
                         .timeoutSeconds = parsed.Number("--timeout", 60),
                         .keysBefore = ParseKeyCombos(parsed.Text("--keys-before")),
                         .timedKeys = ParseKeyCombos(parsed.Text("--timed-keys")),
                         .memory = parsed.Number("--memory", 0) != 0,
                         .endingKeys = ParseKeyCombos(parsed.Text("--ending-keys")),
                         .timesFile = parsed.Text("--times"),
                         .command = parsed.command};
  if (options.presses < 0 ||
      (options.presses == 0 && options.endingKeys.empty() && options.timedKeys.empty())) {
    throw std::invalid_argument(
        "--presses needs a positive count, or 0 with --timed-keys or --ending-keys");
  }
  return options;
}

// Ends the command however the measurement ends.
class TChildGuard {
 public:
  explicit TChildGuard(pid_t started) : child(started) {}
  ~TChildGuard() { EndChild(child); }
  TChildGuard(const TChildGuard&) = delete;
  TChildGuard& operator=(const TChildGuard&) = delete;

 private:
  pid_t child;
};

xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name) {
  TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, false, name.size(), name.data()), nullptr));
  if (!reply) {
    throw std::runtime_error("cannot intern the atom " + std::string(name));
  }
  return reply->atom;
}

class TKeyWatch {
 public:
  using THandler = std::function<bool(const xcb_generic_event_t&)>;

  // Answers to pings come to the root window as structure events; the watch itself
  // follows the root's substructure.
  TKeyWatch() {
    const uint32_t eventMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, watch.Root(), XCB_CW_EVENT_MASK, &eventMask);
    RoundTrip(connection);
  }

  void WaitForWindow(pid_t child, TClock::time_point deadline) {
    WaitFor(child, deadline, "the window to be drawn", [this](const xcb_generic_event_t& event) {
      return watch.Handle(event) == TFirstWindowWatch::TSeen::Drawn;
    });
    watch.StopWatchingScreen();
    windowDamage = xcb_generate_id(connection);
    xcb_damage_create(connection, windowDamage, watch.Window(), XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    Pause(settleTime);
  }

  void WaitForFocus(pid_t child, TClock::time_point deadline) {
    while (!FocusInWindow()) {
      if (ChildEnded(child)) {
        throw std::runtime_error("the command ended before its window took the focus");
      }
      if (TClock::now() > deadline) {
        throw std::runtime_error("timed out waiting for the window to take the focus");
      }
      Pause(std::chrono::milliseconds(10));
    }
  }

  // Each key is handled, however long that takes, before the next goes out; then what
  // they did has time to reach the screen.
  void PressAndWait(pid_t child, const std::vector<TKeyCombo>& combos,
                    TClock::time_point deadline) {
    for (const TKeyCombo& combo : combos) {
      keyboard.Press(combo);
      WaitUntilIdle(child, deadline);
    }
    Pause(settleTime);
  }

  // Returns the time from sending the key until the window is drawn in.
  double TimePress(pid_t child, xcb_keycode_t key) {
    const double elapsed = TimeDrawing(child, [this, key] {
      xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      xcb_test_fake_input(connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      xcb_flush(connection);
    });
    Pause(pauseBetweenPresses);
    return elapsed;
  }

  // The same for a key with its modifiers, once the window has done all it had to do, so
  // that no work of a key before falls into its time; what it started is done before the
  // next measurement.
  double TimeCombo(pid_t child, const TKeyCombo& combo, TClock::time_point deadline) {
    WaitUntilIdle(child, deadline);
    const double elapsed = TimeDrawing(child, [this, &combo] { keyboard.Press(combo); });
    Settle(child, deadline);
    return elapsed;
  }

  void Settle(pid_t child, TClock::time_point deadline) {
    WaitUntilIdle(child, deadline);
    Pause(settleTime);
  }

  // Returns the time from sending the keys until the command has ended with status 0.
  double TimeToEnd(pid_t child, const std::vector<TKeyCombo>& combos, TClock::time_point deadline) {
    WaitUntilIdle(child, deadline);
    const TClock::time_point sent = TClock::now();
    for (const TKeyCombo& combo : combos) {
      keyboard.Press(combo);
    }
    while (!ChildEnded(child)) {
      if (TClock::now() > deadline) {
        throw std::runtime_error("timed out waiting for the command to end");
      }
      std::this_thread::sleep_for(endPollInterval);
    }
    const double elapsed = TMilliseconds(TClock::now() - sent).count();
    const int status = EndedChildStatus(child);
    if (status != 0) {
      throw std::runtime_error("the command ended with status " + std::to_string(status));
    }
    return elapsed;
  }

  xcb_keycode_t KeycodeOf(xcb_keysym_t keysym) const { return keyboard.KeycodeOf(keysym); }

 private:
  template <typename TSend>
  double TimeDrawing(pid_t child, TSend send) {
    xcb_damage_subtract(connection, windowDamage, XCB_NONE, XCB_NONE);
    RoundTrip(connection);
    Discard();
    const TClock::time_point sent = TClock::now();
    send();
    WaitFor(child, sent + pressTimeout, "the typed key to be drawn",
            [this](const xcb_generic_event_t& event) { return IsWindowDamage(event); });
    return TMilliseconds(TClock::now() - sent).count();
  }

  // A client may take input in and queue it, answering a ping at once while a key still
  // waits; the ping after that one comes back only once the queue has been worked off.
  void WaitUntilIdle(pid_t child, TClock::time_point deadline) {
    for (int quickInARow = 0; quickInARow < 2;) {
      const TClock::time_point sent = TClock::now();
      Ping(child, deadline);
      quickInARow = TClock::now() - sent < quickAnswer ? quickInARow + 1 : 0;
    }
  }

  // The window's owner answers _NET_WM_PING from its event loop, on the root window.
  void Ping(pid_t child, TClock::time_point deadline) {
    xcb_client_message_event_t ping{};
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = watch.Window();
    ping.type = wmProtocols;
    ping.data.data32[0] = netWmPing;
    // The answer carries the time stamp back; a count tells this ping from earlier ones.
    ping.data.data32[1] = ++pingCount;
    ping.data.data32[2] = watch.Window();
    xcb_send_event(connection, false, watch.Window(), XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&ping));
    xcb_flush(connection);
    WaitFor(child, deadline, "the window to answer a ping (_NET_WM_PING)",
            [this](const xcb_generic_event_t& event) {
              if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
                return false;
              }
              const auto& answer = reinterpret_cast<const xcb_client_message_event_t&>(event);
              return answer.window == watch.Root() && answer.data.data32[0] == netWmPing &&
                     answer.data.data32[1] == pingCount;
            });
  }

  // Handles events until the handler accepts one; raises the reason it could not.
  void WaitFor(pid_t child, TClock::time_point deadline, const std::string& what,
               const THandler& handler) {
    while (true) {
      while (TReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
        if (handler(*event)) {
          return;
        }
      }
      if (xcb_connection_has_error(connection)) {
        throw std::runtime_error("lost the connection to the X server");
      }
      if (ChildEnded(child)) {
        throw std::runtime_error("the command ended before waiting for " + what);
      }
      if (TClock::now() > deadline) {
        throw std::runtime_error("timed out waiting for " + what);
      }
      pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
      poll(&readable, 1, 10);
    }
  }

  // Lets the given time pass, dropping what the window does meanwhile.
  void Pause(TClock::duration span) {
    const TClock::time_point end = TClock::now() + span;
    for (TClock::time_point now = TClock::now(); now < end; now = TClock::now()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
      pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
      poll(&readable, 1, static_cast<int>(left.count()));
      Discard();
    }
    if (xcb_connection_has_error(connection)) {
      throw std::runtime_error("lost the connection to the X server");
    }
  }

  void Discard() {
    while (TReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
    }
  }

  bool IsWindowDamage(const xcb_generic_event_t& event) const {
    if ((event.response_type & 0x7f) != watch.DamageEvent() + XCB_DAMAGE_NOTIFY) {
      return false;
    }
    return reinterpret_cast<const xcb_damage_notify_event_t&>(event).damage == windowDamage;
  }

  // The focus may rest on the window itself or on a window inside it.
  bool FocusInWindow() const {
    TReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_window_t current = focus ? focus->focus : XCB_NONE;
    while (current != XCB_NONE && current != XCB_INPUT_FOCUS_POINTER_ROOT &&
           current != watch.Root()) {
      if (current == watch.Window()) {
        return true;
      }
      TReply<xcb_query_tree_reply_t> tree(
          xcb_query_tree_reply(connection, xcb_query_tree(connection, current), nullptr));
      current = tree ? tree->parent : XCB_NONE;
    }
    return false;
  }

  TFirstWindowWatch watch;
  xcb_connection_t* connection = watch.Connection();
  TKeyboard keyboard{connection};
  xcb_atom_t wmProtocols = InternAtom(connection, "WM_PROTOCOLS");
  xcb_atom_t netWmPing = InternAtom(connection, "_NET_WM_PING");
  uint32_t pingCount = 0;
  xcb_damage_damage_t windowDamage = 0;
};

// Nearest rank of a sorted, non-empty set of times.
double Percentile(const std::vector<double>& sorted, double fraction) {
  const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
  return sorted[std::max<size_t>(rank, 1) - 1];
}

// The median of an even count is the mean of the middle two.
double Median(const std::vector<double>& sorted) {
  const size_t count = sorted.size();
  return count % 2 ? sorted[count / 2] : (sorted[count / 2 - 1] + sorted[count / 2]) / 2;
}

TClock::duration Span(double seconds) {
  return std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(seconds));
}

TResult Measure(const TOptions& options) {
  TKeyWatch watch;
  const TClock::time_point launch = TClock::now();
  const TClock::time_point deadline = launch + Span(options.timeoutSeconds);
  const pid_t child = LaunchCommand(options.command);
  TChildGuard guard(child);
  watch.WaitForWindow(child, deadline);
  watch.WaitForFocus(child, deadline);
  TResult result;
  if (options.memory) {
    watch.Settle(child, deadline);
    result.memoryBefore = MemoryOf(child);
  }
  if (!options.keysBefore.empty()) {
    watch.PressAndWait(child, options.keysBefore, deadline);
  }
  if (options.presses > 0) {
    const xcb_keycode_t key = watch.KeycodeOf(typedKeysym);
    for (int press = 0; press < warmUpPresses; ++press) {
      watch.TimePress(child, key);
    }
    const TClock::time_point stop = options.pressSeconds > 0
                                        ? TClock::now() + Span(options.pressSeconds)
                                        : TClock::time_point::max();
    do {
      result.pressMs.push_back(watch.TimePress(child, key));
    } while (static_cast<int>(result.pressMs.size()) < options.presses && TClock::now() < stop);
  }
  for (const TKeyCombo& combo : options.timedKeys) {
    result.timedMs.push_back(watch.TimeCombo(child, combo, deadline));
  }
  if (options.memory) {
    watch.Settle(child, deadline);
    result.memoryAfter = MemoryOf(child);
  }
  if (!options.endingKeys.empty()) {
    result.endMs = watch.TimeToEnd(child, options.endingKeys, deadline);
  }
  return result;
}

void AddTimes(const std::string& path, const std::vector<double>& times) {
  std::ofstream file(path, std::ios::app);
  for (const double time : times) {
    file << time << '\n';
  }
  if (!file.flush()) {
    throw std::runtime_error("cannot write the times to " + path + ": " + std::strerror(errno));
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const TOptions options = ParseOptions(argc, argv);
    TResult result = Measure(options);
    if (!result.pressMs.empty()) {
      if (!options.timesFile.empty()) {
        AddTimes(options.timesFile, result.pressMs);
      }
      std::sort(result.pressMs.begin(), result.pressMs.end());
      std::printf(
          "key_latency_median_ms=%.3f key_latency_p90_ms=%.3f key_latency_p99_ms=%.3f "
          "presses=%zu",
          Median(result.pressMs), Percentile(result.pressMs, 0.9), Percentile(result.pressMs, 0.99),
          result.pressMs.size());
    }
    // Each figure after the first starts with a space.
    const char* gap = result.pressMs.empty() ? "" : " ";
    for (const double time : result.timedMs) {
      std::printf("%stimed_ms=%.3f", gap, time);
      gap = " ";
    }
    if (result.memoryBefore && result.memoryAfter) {
      std::printf("%srss_before_kb=%ld rss_after_kb=%ld peak_after_kb=%ld", gap,
                  result.memoryBefore->residentKb, result.memoryAfter->residentKb,
                  result.memoryAfter->peakKb);
      gap = " ";
    }
    if (result.endMs) {
      std::printf("%skeys_to_end_ms=%.3f", gap, *result.endMs);
    }
    std::printf("\n");
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_key_latency: %s\n", error.what());
    return 1;
  }
}
