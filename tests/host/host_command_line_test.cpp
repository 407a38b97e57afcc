// The host's command line: commands, options anywhere, and every misuse a usage error.

#include "host/host_command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/host_error.h"

namespace {

// Checks how argument lists turn into a THostInvocation, or into an EHostUsage when they make no
// sense. Parse puts a program name in front, as a real argv has, so the tests list only what a
// user would type.
THostInvocation Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "veltrane-host");
  return ParseHostCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(THostCommandLineTest, CommandsArgumentsAndOptions) {
  // Options are taken on either side of the command, with the value as the next argument or after
  // "=", and a lone "-" is an ordinary argument.
  const THostInvocation open = Parse({"--own", "me@example.org", "open", "-", "--language=D"});
  EXPECT_EQ(open.command, THostCommand::Open);
  EXPECT_EQ(open.arguments, (std::vector<std::string>{"-"}));
  EXPECT_EQ(open.overrides, (TSettingOverrides{{"own", "me@example.org"}, {"language", "D"}}));

  const THostInvocation compose =
      Parse({"compose", "--subject", "Hi", "a@example.org", "--", "--odd@example.org"});
  EXPECT_EQ(compose.command, THostCommand::Compose);
  EXPECT_EQ(compose.subject, "Hi");
  EXPECT_TRUE(compose.subjectGiven);
  EXPECT_EQ(compose.arguments, (std::vector<std::string>{"a@example.org", "--odd@example.org"}));

  // Help wins over the missing ID, which is a usage error without it, and helpFor remembers the
  // command so that its own usage can be shown.
  const THostInvocation help = Parse({"drop", "--help"});
  EXPECT_EQ(help.command, THostCommand::Help);
  EXPECT_EQ(help.helpFor, THostCommand::Drop);
  EXPECT_NE(HostUsage(help.helpFor).find("drop ID"), std::string::npos);
  EXPECT_EQ(Parse({"--help"}).helpFor, THostCommand::Help);
}

TEST(THostCommandLineTest, MisuseIsAUsageErrorWithTheUsage) {
  // An option can be known and still be refused: --subject works with compose above but not with
  // open.
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"read", "x.eml"},
      {"open"},
      {"open", "a.eml", "b.eml"},
      {"flush", "now"},
      {"list", "--verbose"},
      {"drop"},
      {"open", "x.eml", "--own"},
      {"open", "x.eml", "--name", "Anna"},
      {"open", "--subject", "s", "x.eml"},
  };
  for (const auto& arguments : cases) {
    try {
      Parse(arguments);
      // ADD_FAILURE lets the loop go on, so one run reports each list that was wrongly accepted.
      ADD_FAILURE() << "no usage error for " << arguments.size() << " arguments";
    } catch (const EHostUsage& usage) {
      EXPECT_NE(std::string(usage.what()).find("usage: veltrane-host"), std::string::npos);
    }
  }
}

}  // namespace
