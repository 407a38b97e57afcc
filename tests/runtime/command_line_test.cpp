// The launch arguments as the program sees them: counted without the program
// and without empty arguments, 1-based, and empty past either end.

#include "runtime/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "case_name.h"

namespace {

// Feeds TCommandLine from argv tables and, in a last test, from a list with a separate program
// name. Each row gives the raw arguments and what should be left once empty ones are dropped. The
// parameterised test checks the count first, then every numbered argument, then the program at
// index 0 and the indexes just outside the range.
struct TArgvCase {
  std::string_view name;
  // Entries that a row leaves out are null pointers. The row that fills all seven has no null
  // after them, so argc alone must bound the reading.
  std::array<const char*, 7> argv;  // the first argc entries count
  int argc;
  std::array<std::string_view, 5> expected;  // ParamStr(1) onwards
  int expectedCount;
};

constexpr TArgvCase kArgvCases[] = {
    {.name = "FourArguments",
     .argv = {"/usr/bin/veltrane-mail", "E", "me@host", "msg.vtmsg", "outbox"},
     .argc = 5,
     .expected = {"E", "me@host", "msg.vtmsg", "outbox"},
     .expectedCount = 4},
    {.name = "EmptyArgumentIsNotCounted",
     .argv = {"veltrane-mail", "E", "", "msg.vtmsg", "outbox"},
     .argc = 5,
     .expected = {"E", "msg.vtmsg", "outbox"},
     .expectedCount = 3},
    {.name = "SeveralEmptyArguments",
     .argv = {"veltrane-mail", "", "E", "", "", "outbox", ""},
     .argc = 7,
     .expected = {"E", "outbox"},
     .expectedCount = 2},
    {.name = "ArgumentWithSpacesStaysWhole",
     .argv = {"veltrane-mail", "E", "me@host", "my mail/new message.vtmsg", "out box"},
     .argc = 5,
     .expected = {"E", "me@host", "my mail/new message.vtmsg", "out box"},
     .expectedCount = 4},
    {.name = "SpaceOnlyArgumentIsKept",
     .argv = {"veltrane-mail", " ", "\t"},
     .argc = 3,
     .expected = {" ", "\t"},
     .expectedCount = 2},
    {.name = "ProgramOnly",
     .argv = {"veltrane-mail"},
     .argc = 1,
     .expected = {},
     .expectedCount = 0},
    {.name = "NoArgvAtAll", .argv = {}, .argc = 0, .expected = {}, .expectedCount = 0},
};

class TArgvTest : public testing::TestWithParam<TArgvCase> {};

TEST_P(TArgvTest, CountsAndNumbersTheNonEmptyArguments) {
  const TArgvCase& c = GetParam();
  const TCommandLine commandLine(c.argc, c.argv.data());
  // Has to be fatal: the loop below uses the count as its bound and would compare the wrong
  // entries if it were off.
  ASSERT_EQ(commandLine.ParamCount(), c.expectedCount);
  for (int index = 1; index <= c.expectedCount; ++index) {
    // Numbering closes the gaps: with "E", "", "msg.vtmsg", argument 2 is "msg.vtmsg", found at
    // expected[1].
    EXPECT_EQ(commandLine.ParamStr(index), c.expected[static_cast<size_t>(index) - 1])
        << "ParamStr(" << index << ")";
  }
  // With argc 0 the first entry is null and must not be compared as a string, so the empty text
  // stands in for it.
  EXPECT_EQ(commandLine.ParamStr(0), c.argc > 0 ? c.argv[0] : "");
  EXPECT_EQ(commandLine.ParamStr(c.expectedCount + 1), "");
  EXPECT_EQ(commandLine.ParamStr(-1), "");
}

INSTANTIATE_TEST_SUITE_P(Argv, TArgvTest, testing::ValuesIn(kArgvCases), TCaseName());

// The program name comes as its own argument here, so the list's first entry "N" is number 1, not
// number 0.
TEST(TCommandLineFromList, SkipsEmptyArgumentsAndKeepsTheProgram) {
  const TCommandLine commandLine({"N", "", "me@host", "", "file"}, "host-started");
  ASSERT_EQ(commandLine.ParamCount(), 3);
  EXPECT_EQ(commandLine.ParamStr(0), "host-started");
  EXPECT_EQ(commandLine.ParamStr(1), "N");
  EXPECT_EQ(commandLine.ParamStr(2), "me@host");
  EXPECT_EQ(commandLine.ParamStr(3), "file");
  EXPECT_EQ(commandLine.ParamStr(4), "");
}

}  // namespace
