// Parsing the host's arguments, with the usage texts beside the rules they describe.

#include "host/host_command_line.h"

#include <string_view>

#include "host/host_error.h"

namespace {

// Turns the argument vector into a THostInvocation, or throws EHostUsage with the complaint and
// the usage text that fits it. One table of commands serves both the lookup of the typed word and
// the usage texts, so the two cannot drift apart. The parser walks the arguments once, taking
// options wherever they stand, the first plain word as the command and the rest as its arguments.
// Whether their number fits is checked only after the walk, and a request for help skips that
// check.
struct TCommandRow {
  THostCommand command;
  std::string_view name;
  std::string_view arguments;
  std::string_view summary;
};

// Help has no row: its name comes out empty, matches nothing here, and so leads to the general
// usage text. A row with an empty name would break that.
constexpr TCommandRow kCommands[] = {
    {THostCommand::Open, "open", "FILE",
     "show a message (.eml, Maildir file, or - for standard input) and send what is answered"},
    {THostCommand::Compose, "compose", "[--subject TEXT] [ADDRESS | mailto:URI]...",
     "write a new message to the addresses"},
    {THostCommand::Flush, "flush", "", "submit again every send not yet accepted"},
    {THostCommand::List, "list", "", "list the sends not yet accepted, oldest first"},
    {THostCommand::Drop, "drop", "ID", "discard one send not yet accepted"},
};

constexpr std::string_view kOptions =
    "options: --own ADDRESS, --language N|F|E|D, --submit COMMAND, --sent MAILDIR, "
    "--drafts MAILDIR, --help\n";

const TCommandRow* FindCommand(std::string_view name) {
  for (const TCommandRow& row : kCommands) {
    if (row.name == name) {
      return &row;
    }
  }
  return nullptr;
}

std::string UsageLine(const TCommandRow& row) {
  std::string line = "usage: veltrane-host [options] " + std::string(row.name);
  if (!row.arguments.empty()) {
    line += " " + std::string(row.arguments);
  }
  return line + "\n";
}

std::string_view CommandName(THostCommand command) {
  for (const TCommandRow& row : kCommands) {
    if (row.command == command) {
      return row.name;
    }
  }
  return {};
}

// Never returns, so callers go on as if the check had held; OptionValue relies on this before it
// reads the next argument.
[[noreturn]] void Misuse(const std::string& what, THostCommand command) {
  throw EHostUsage(what + "\n" + HostUsage(command));
}

// The value of --key VALUE or --key=VALUE; index moves past what it took.
std::string OptionValue(std::string_view argument, std::string_view key, int& index, int argc,
                        const char* const* argv, THostCommand command) {
  // The key ends at the first '=', so "--own=a=b" gives "a=b" and "--own=" gives an empty value.
  if (argument.size() > key.size() && argument[key.size()] == '=') {
    return std::string(argument.substr(key.size() + 1));
  }
  if (index + 1 >= argc) {
    Misuse(std::string(key) + " needs a value", command);
  }
  // The next argument is taken whatever it looks like, even "--help". Moving the caller's index
  // keeps the loop from reading the value again.
  return argv[++index];
}

void CheckArgumentCount(const THostInvocation& invocation) {
  const std::size_t count = invocation.arguments.size();
  switch (invocation.command) {
    case THostCommand::Open:
    case THostCommand::Drop:
      if (count != 1) {
        Misuse("one argument expected, " + std::to_string(count) + " given", invocation.command);
      }
      return;
    case THostCommand::Flush:
    case THostCommand::List:
      if (count != 0) {
        Misuse("no argument expected", invocation.command);
      }
      return;
    // Any count passes here; ComposeCommand itself insists on an address, since a mailto URI may
    // bring several or none.
    case THostCommand::Compose:
    case THostCommand::Help:
      return;
  }
}

}  // namespace

std::string HostUsage(THostCommand command) {
  if (const TCommandRow* row = FindCommand(CommandName(command))) {
    return UsageLine(*row) + "  " + std::string(row->summary) + "\n" + std::string(kOptions);
  }
  std::string text = "usage: veltrane-host [options] COMMAND [ARGUMENTS]\ncommands:\n";
  for (const TCommandRow& row : kCommands) {
    text += "  " + std::string(row.name);
    text += row.arguments.empty() ? "" : " " + std::string(row.arguments);
    text += "\n      " + std::string(row.summary) + "\n";
  }
  return text + std::string(kOptions) +
         "settings: $XDG_CONFIG_HOME/veltrane-host/config, \"key = value\" lines: own, name, "
         "language, submit, sent, drafts\n";
}

THostInvocation ParseHostCommandLine(int argc, const char* const* argv) {
  THostInvocation invocation;
  bool commandSeen = false;
  bool optionsEnded = false;
  bool helpAsked = false;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    const bool isOption = !optionsEnded && argument.starts_with("--");
    // Only the first "--" is swallowed; a later one is a plain word. A single "-" is no option, so
    // it reaches open as standard input.
    if (isOption && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (isOption) {
      const std::string_view key = argument.substr(0, argument.find('='));
      const std::string name(key.substr(2));
      if (key == "--help") {
        // Only noted, so that a command further on still counts: "--help open" and "open --help"
        // both give the usage of open.
        helpAsked = true;
      } else if (key == "--subject" && invocation.command == THostCommand::Compose) {
        invocation.subject = OptionValue(argument, key, index, argc, argv, invocation.command);
        // Tells an empty subject from none given, as an empty one still replaces the subject of a
        // mailto URI.
        invocation.subjectGiven = true;
      } else if (IsSettingKey(name) && name != "name") {
        invocation.overrides[name] =
            OptionValue(argument, key, index, argc, argv, invocation.command);
      } else {
        Misuse("unknown option " + std::string(key), invocation.command);
      }
      continue;
    }
    if (!commandSeen) {
      const TCommandRow* row = FindCommand(argument);
      if (row == nullptr) {
        Misuse("unknown command \"" + std::string(argument) + "\"", THostCommand::Help);
      }
      invocation.command = row->command;
      commandSeen = true;
      continue;
    }
    invocation.arguments.emplace_back(argument);
  }
  // Comes before the checks below, so that "open --help" is not refused for its missing file.
  if (helpAsked) {
    invocation.helpFor = invocation.command;
    invocation.command = THostCommand::Help;
    return invocation;
  }
  if (!commandSeen) {
    Misuse("no command given", THostCommand::Help);
  }
  CheckArgumentCount(invocation);
  return invocation;
}
