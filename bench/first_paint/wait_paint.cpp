// Measures, from outside, how long a command takes to put its window on the screen: from
// the launch until its first top-level window is mapped and the X server has seen
// something drawn inside it. Prints both times and the command's peak memory, then ends it.
// Meant for a private X server without a window manager, where the command's window is
// the only new one. Usage: bench_wait_paint [--timeout SECONDS] [--] command [argument...]

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

struct TFreeDeleter {
  void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFreeDeleter>;

struct TOptions {
  double timeoutSeconds = 60;
  char** command = nullptr;
};

struct TRectangle {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool Intersects(const TRectangle& other) const {
    return left < other.left + other.width && other.left < left + width &&
           top < other.top + other.height && other.top < top + height;
  }
};

struct TResult {
  double mappedMs = 0;
  double paintedMs = 0;
  long maxRssKb = 0;
};

TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  int index = 1;
  for (; index < argc && argv[index][0] == '-'; ++index) {
    std::string option = argv[index];
    if (option == "--") {
      ++index;
      break;
    }
    if (option == "--timeout" && index + 1 < argc) {
      options.timeoutSeconds = std::stod(argv[++index]);
      continue;
    }
    throw std::invalid_argument("unknown option " + option);
  }
  if (index == argc) {
    throw std::invalid_argument("no command given");
  }
  options.command = argv + index;
  return options;
}

double MillisecondsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Watches the whole screen from before the launch, so that no drawing can slip past
// between the window's creation and the watch being set up.
class TScreenWatch {
 public:
  TScreenWatch() {
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
      throw std::runtime_error("cannot open the X display");
    }
    root = ScreenAt(screenNumber)->root;
    damageEvent = DamageFirstEvent();
    uint32_t eventMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &eventMask);
    damage = xcb_generate_id(connection);
    xcb_damage_create(connection, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // A round trip makes sure the server has both in force before the command starts.
    TReply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }
  ~TScreenWatch() { xcb_disconnect(connection); }
  TScreenWatch(const TScreenWatch&) = delete;
  TScreenWatch& operator=(const TScreenWatch&) = delete;

  int FileDescriptor() const { return xcb_get_file_descriptor(connection); }
  bool Broken() const { return xcb_connection_has_error(connection) != 0; }

  // Handles every queued event; true once the first new window is mapped and drawn in.
  bool HandleEvents(TClock::time_point launch, TResult& result) {
    while (TReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
      if (HandleEvent(*event, launch, result)) {
        return true;
      }
    }
    return false;
  }

 private:
  xcb_screen_t* ScreenAt(int number) const {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; screens.rem > 0 && number > 0; --number) {
      xcb_screen_next(&screens);
    }
    return screens.data;
  }

  uint8_t DamageFirstEvent() const {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_damage_id);
    if (extension == nullptr || !extension->present) {
      throw std::runtime_error("the X server has no DAMAGE extension");
    }
    TReply<xcb_damage_query_version_reply_t> version(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    if (!version) {
      throw std::runtime_error("the DAMAGE extension does not answer");
    }
    return extension->first_event;
  }

  bool HandleEvent(const xcb_generic_event_t& event, TClock::time_point launch, TResult& result) {
    const uint8_t type = event.response_type & 0x7f;
    if (type == XCB_MAP_NOTIFY) {
      const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
      if (window == XCB_NONE && !map.override_redirect && map.event == root) {
        window = map.window;
        area = WindowArea(map.window);
        result.mappedMs = MillisecondsSince(launch);
      }
      return false;
    }
    if (type == XCB_CONFIGURE_NOTIFY) {
      const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      if (configure.window == window) {
        const int border = 2 * configure.border_width;
        area = {configure.x, configure.y, configure.width + border, configure.height + border};
      }
      return false;
    }
    if (type == damageEvent + XCB_DAMAGE_NOTIFY && window != XCB_NONE) {
      const auto& notify = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
      if (area.Intersects({notify.area.x, notify.area.y, notify.area.width, notify.area.height})) {
        result.paintedMs = MillisecondsSince(launch);
        return true;
      }
    }
    return false;
  }

  TRectangle WindowArea(xcb_window_t target) const {
    TReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, target), nullptr));
    if (!geometry) {
      return {};
    }
    const int border = 2 * geometry->border_width;
    return {geometry->x, geometry->y, geometry->width + border, geometry->height + border};
  }

  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  xcb_damage_damage_t damage = 0;
  uint8_t damageEvent = 0;
  xcb_window_t window = XCB_NONE;  // the first new top-level window, once mapped
  TRectangle area;
};

pid_t Launch(char** command) {
  pid_t child = 0;
  const int error = posix_spawnp(&child, command[0], nullptr, nullptr, command, environ);
  if (error != 0) {
    throw std::runtime_error(std::string("cannot start ") + command[0] + ": " +
                             std::strerror(error));
  }
  return child;
}

// Ends the command (TERM, then KILL after a grace period) and returns its peak memory.
long EndChild(pid_t child) {
  kill(child, SIGTERM);
  rusage usage{};
  int status = 0;
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (wait4(child, &status, WNOHANG, &usage) == child) {
      return usage.ru_maxrss;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}

// Leaves an ended child unreaped, so that EndChild can still collect its peak memory.
bool ChildEnded(pid_t child) {
  siginfo_t info{};
  return waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

// Returns why the wait failed, or an empty text once the window has been drawn in.
std::string WaitForPaint(TScreenWatch& watch, pid_t child, TClock::time_point launch,
                         double timeoutSeconds, TResult& result) {
  const auto deadline = launch + std::chrono::duration<double>(timeoutSeconds);
  while (true) {
    pollfd readable{watch.FileDescriptor(), POLLIN, 0};
    poll(&readable, 1, 10);
    if (watch.HandleEvents(launch, result)) {
      return {};
    }
    if (watch.Broken()) {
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
  TScreenWatch watch;
  TResult result;
  const TClock::time_point launch = TClock::now();
  const pid_t child = Launch(options.command);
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
