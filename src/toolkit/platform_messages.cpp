// The platform messages of Qt's start-up, and the one line that a failed
// start-up leaves: "veltrane-mail: cannot open display: xcb on DISPLAY=:1:
// could not connect to display :1; wayland on ...".

#include "toolkit/platform_messages.h"

#include <QString>

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct TPlatformReason {
  std::string platform;
  std::string reason;
};

struct TCollector {
  std::string programName;
  int exitStatus = 0;  // always set before Qt starts
  std::vector<TPlatformReason> reasons;
  QtMessageHandler previous = nullptr;
};

TCollector& Collector() {
  static TCollector collector;
  return collector;
}

// Qt names the plugin in quotes when it cannot find or load it.
std::string QuotedPlugin(std::string_view message) {
  const size_t open = message.find('"');
  const size_t close = open == std::string_view::npos ? open : message.find('"', open + 1);
  if (close == std::string_view::npos) {
    return {};
  }
  return std::string(message.substr(open + 1, close - open - 1));
}

// The plugin's search path says nothing to a user: ' in ""' is left out.
std::string WithoutSearchPath(std::string message) {
  const size_t in = message.find(" in \"");
  if (in != std::string::npos) {
    const size_t close = message.find('"', in + 5);
    message.erase(in, close == std::string::npos ? std::string::npos : close + 1 - in);
  }
  return message;
}

void Remember(std::string_view category, std::string message) {
  constexpr std::string_view kPrefix = "qt.qpa.";
  if (!category.starts_with(kPrefix)) {
    return;
  }
  std::string platform(category.substr(kPrefix.size()));
  if (platform == "plugin") {
    platform = QuotedPlugin(message);
  }
  for (const TPlatformReason& known : Collector().reasons) {
    // The first reason is the one that says why; later ones repeat it.
    if (known.platform == platform) {
      return;
    }
  }
  Collector().reasons.push_back({platform, WithoutSearchPath(std::move(message))});
}

std::string DisplayOf(const std::string& platform) {
  const char* variable = platform == "xcb"       ? "DISPLAY"
                         : platform == "wayland" ? "WAYLAND_DISPLAY"
                                                 : nullptr;
  if (variable == nullptr) {
    return {};
  }
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') {
    return std::string(" (") + variable + " is not set)";
  }
  return std::string(" on ") + variable + "=" + value;
}

std::string FailureLine(const std::string& fatalMessage) {
  std::string line = Collector().programName + ": cannot open display: ";
  if (Collector().reasons.empty()) {
    line += fatalMessage.substr(0, fatalMessage.find('\n'));
  }
  for (size_t index = 0; index < Collector().reasons.size(); ++index) {
    const TPlatformReason& tried = Collector().reasons[index];
    line += index == 0 ? "" : "; ";
    line += tried.platform + DisplayOf(tried.platform) + ": " + tried.reason;
  }
  for (char& c : line) {
    if (c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  return line + "\n";
}

void Collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::string text = message.trimmed().toStdString();
  if (type != QtFatalMsg) {
    Remember(context.category != nullptr ? context.category : "", text);
    return;
  }
  const std::string line = FailureLine(text);
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  _exit(Collector().exitStatus);
}

}  // namespace

void CollectPlatformMessages(std::string programName, int exitStatus) {
  Collector().programName = std::move(programName);
  Collector().exitStatus = exitStatus;
  Collector().reasons.clear();
  Collector().previous = qInstallMessageHandler(Collect);
}

void StopCollectingPlatformMessages() {
  qInstallMessageHandler(Collector().previous);
  Collector().reasons.clear();
}
