// The entry of veltrane-host: the locale, GMime, the command line, one
// command, and the one place where failures become messages and statuses.

#include <malloc.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "app/error_text.h"
#include "app/language_table.h"
#include "host/gmime_object.h"
#include "host/host_command_line.h"
#include "host/host_commands.h"
#include "host/host_error.h"
#include "host/pending_send.h"
#include "runtime/code_page.h"

namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

// The run-time layer's errors in the words of the window's English error boxes.
std::string FailureText(std::exception_ptr error) {
  return TCodePage("UTF-8").FromUtf16(ErrorText(error, FindLanguage("E")->errors));
}

int RunCommand(const THostInvocation& invocation, const TEnvironment& environment) {
  switch (invocation.command) {
    case THostCommand::Open:
      return OpenCommand(invocation, environment);
    case THostCommand::Compose:
      return ComposeCommand(invocation, environment);
    case THostCommand::Flush:
      return FlushCommand(invocation, environment);
    case THostCommand::List:
      return ListCommand(invocation, environment);
    case THostCommand::Drop:
      return DropCommand(invocation, environment);
    case THostCommand::Help:
      break;
  }
  std::fputs(HostUsage(invocation.helpFor).c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : kFailure;
}

// A long message passes through a few buffers of its size, one after the
// other: kept in the heap instead of mapped afresh, each reuses the pages of
// the last rather than faulting in new ones. The window launch gives them back.
void KeepLargeBuffersInTheHeap() {
  constexpr int kLargest = 256 * 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, kLargest);
  mallopt(M_TRIM_THRESHOLD, kLargest);
}

}  // namespace

int main(int argc, char* argv[]) {
  KeepLargeBuffersInTheHeap();
  std::setlocale(LC_ALL, "");
  const TGMimeLibrary gmime;
  const TEnvironment environment = [](const char* name) { return std::getenv(name); };
  try {
    return RunCommand(ParseHostCommandLine(argc, argv), environment);
  } catch (const EHostUsage& usage) {
    const std::string text = std::string("veltrane-host: ") + usage.what();
    std::fputs(text.c_str(), stderr);
    if (!text.ends_with('\n')) {
      std::fputs("\n", stderr);
    }
    return kUsage;
  } catch (const EHostFailure& failure) {
    ReportFailure(std::string("veltrane-host: ") + failure.what());
  } catch (...) {
    ReportFailure("veltrane-host: " + FailureText(std::current_exception()));
  }
  return kFailure;
}
