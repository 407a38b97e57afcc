// Measures, from outside, how soon a command's window shows a typed key: starts the
// command, waits until its first top-level window is mapped, drawn in and holds the
// keyboard focus, then presses and releases a letter through XTEST again and again, each
// time until the X server sees the window drawn in. Prints the median and the 90th
// percentile of those times, then ends the command. Meant for a private X server without
// a window manager, where the command's window is the only new one and takes the focus
// itself. Usage: bench_key_latency [--presses N] [--timeout SECONDS] [--] command [arg...]

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/command_options.h"
#include "common/first_window_watch.h"
#include "common/xcb_support.h"

namespace {

using TClock = std::chrono::steady_clock;
using TMilliseconds = std::chrono::duration<double, std::milli>;

// The letter typed; its keysym is its ASCII code.
constexpr uint32_t typedKeysym = 'e';
// Presses before the measured ones, so that a cursor blink pending from the start-up
// and the first layout of the edited line stay out of the figures.
constexpr int warmUpPresses = 3;
// After the first drawing the window still moves, lays out and takes the focus.
constexpr std::chrono::milliseconds settleTime{500};
// Between presses, shorter than half a cursor blink period so that no blink falls into
// a measured press.
constexpr std::chrono::milliseconds pauseBetweenPresses{40};
// One press that shows nothing in this time has failed.
constexpr std::chrono::seconds pressTimeout{30};

struct TOptions {
  int presses = 50;
  double timeoutSeconds = 60;
  char** command = nullptr;
};

struct TSummary {
  double medianMs = 0;
  double p90Ms = 0;
};

TOptions ParseOptions(int argc, char** argv) {
  const TCommandOptions parsed = ParseCommandOptions(argc, argv, {"--presses", "--timeout"});
  const TOptions options{.presses = static_cast<int>(parsed.Number("--presses", 50)),
                         .timeoutSeconds = parsed.Number("--timeout", 60),
                         .command = parsed.command};
  if (options.presses < 1) {
    throw std::invalid_argument("--presses needs a positive count");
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

class TKeyWatch {
 public:
  using THandler = std::function<bool(const xcb_generic_event_t&)>;

  TKeyWatch() { CheckXtest(); }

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

  // Returns the time from sending the key until the window is drawn in.
  double TimePress(pid_t child, xcb_keycode_t key) {
    xcb_damage_subtract(connection, windowDamage, XCB_NONE, XCB_NONE);
    RoundTrip(connection);
    Discard();
    const TClock::time_point sent = TClock::now();
    xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection);
    WaitFor(child, sent + pressTimeout, "the typed key to be drawn",
            [this](const xcb_generic_event_t& event) { return IsWindowDamage(event); });
    const double elapsed = TMilliseconds(TClock::now() - sent).count();
    Pause(pauseBetweenPresses);
    return elapsed;
  }

  xcb_keycode_t KeycodeOf(uint32_t keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    TReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0) {
      throw std::runtime_error("cannot read the keyboard mapping");
    }
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (int index = 0; index < length; ++index) {
      if (keysyms[index] == keysym) {
        return setup->min_keycode + index / mapping->keysyms_per_keycode;
      }
    }
    throw std::runtime_error("no key of the keyboard types the letter");
  }

 private:
  void CheckXtest() const {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_test_id);
    if (extension == nullptr || !extension->present) {
      throw std::runtime_error("the X server has no XTEST extension");
    }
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
  xcb_damage_damage_t windowDamage = 0;
};

// Nearest rank for the percentile; the median of an even count is the mean of the middle two.
TSummary Summarise(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const size_t count = times.size();
  TSummary summary;
  summary.medianMs = count % 2 ? times[count / 2] : (times[count / 2 - 1] + times[count / 2]) / 2;
  const size_t rank = static_cast<size_t>(std::ceil(0.9 * static_cast<double>(count)));
  summary.p90Ms = times[std::max<size_t>(rank, 1) - 1];
  return summary;
}

TSummary Measure(const TOptions& options) {
  TKeyWatch watch;
  const TClock::time_point launch = TClock::now();
  const auto deadline = launch + std::chrono::duration_cast<TClock::duration>(
                                     std::chrono::duration<double>(options.timeoutSeconds));
  const pid_t child = LaunchCommand(options.command);
  TChildGuard guard(child);
  watch.WaitForWindow(child, deadline);
  watch.WaitForFocus(child, deadline);
  const xcb_keycode_t key = watch.KeycodeOf(typedKeysym);
  for (int press = 0; press < warmUpPresses; ++press) {
    watch.TimePress(child, key);
  }
  std::vector<double> times;
  for (int press = 0; press < options.presses; ++press) {
    times.push_back(watch.TimePress(child, key));
  }
  return Summarise(times);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const TOptions options = ParseOptions(argc, argv);
    const TSummary summary = Measure(options);
    std::printf("key_latency_median_ms=%.3f key_latency_p90_ms=%.3f presses=%d\n", summary.medianMs,
                summary.p90Ms, options.presses);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_key_latency: %s\n", error.what());
    return 1;
  }
}
