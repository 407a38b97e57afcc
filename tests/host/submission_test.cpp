// Submission through stand-ins for the transport: small shell scripts in a
// scratch directory that record their arguments and standard input, or
// refuse the way a transport refuses. What the test sees is what the real
// command would have been given, and the words the user would read.

#include "host/submission.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "case_name.h"
#include "host/host_error.h"
#include "runtime/errors.h"
#include "temp_directory.h"

namespace {

// Any descriptor the child can see is named in the record; the shell keeps
// its own above 9, so a leak of ours at 7 would show.
constexpr int kStrayDescriptor = 7;

// The script finds its own directory from $0, so the records land beside it in the scratch
// directory. Arguments are written one to a line, and input is copied byte for byte. The final
// echo gives a successful run some output, which must not turn up as an error.
constexpr const char* kRecorder = R"(#!/bin/sh
dir=$(dirname "$0")
printf '%s\n' "$@" > "$dir/argv"
cat > "$dir/stdin"
for fd in 0 1 2 3 4 5 6 7 8 9; do
  if [ -e /proc/$$/fd/$fd ]; then echo $fd; fi
done > "$dir/descriptors"
echo accepted
)";

// googletest builds a new fixture for each test, so records left by one test cannot satisfy the
// checks of another. The scripts, the message and the records share one directory.
class SubmitTest : public ::testing::Test {
 protected:
  // Setting permissions replaces the whole mode, here with read, write and execute for the owner.
  // Without the execute bit the script could not be started as a command.
  std::string Script(const std::string& name, const std::string& text) {
    const std::string path = scratch.WriteFile(name, text);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }
  std::string Message(const std::string& bytes) { return scratch.WriteFile("message", bytes); }
  std::string Recorded(const std::string& name) const {
    return ReadWholeFile(scratch.Path() / name);
  }
  // The recorder writes argv before anything else, so this file exists as soon as the script has
  // begun its work. The answer means something only in tests that use kRecorder.
  bool Ran() const { return std::filesystem::exists(scratch.Path() / "argv"); }

  TTempDirectory scratch;
};

TEST_F(SubmitTest, RunsTheCommandWithTheAddressesAfterItsOwnArguments) {
  const std::string command = Script("recorder", kRecorder);
  // The line with a lone dot would end the message for a sendmail-style command that was not given
  // -i, and the missing final line end shows whether anything is appended. Both must reach
  // standard input unchanged.
  const std::string bytes = "From: ann@example.org\n\nabove\n.\nbelow";
  const TSubmissionResult result =
      Submit({command, "-C", "/etc/msmtprc"}, "ann@example.org",
             {"bob@example.net", "carol+list@example.com"}, Message(bytes));

  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.error, "");
  // The command's own arguments come first, then -i, then -f with the sender. The "--" ends the
  // options, and each recipient follows as an argument of its own.
  EXPECT_EQ(Recorded("argv"),
            "-C\n/etc/msmtprc\n-i\n-f\nann@example.org\n--\nbob@example.net\n"
            "carol+list@example.com\n");
  EXPECT_EQ(Recorded("stdin"), bytes);
}

TEST_F(SubmitTest, PassesTheChildOnlyItsStandardDescriptors) {
  const std::string command = Script("recorder", kRecorder);
  const int stray = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(stray, 0);
  // dup2 leaves close-on-exec off on the new descriptor, so the child would inherit 7 unless
  // Submit sees to it. The number has to stay within the 0 to 9 that the recorder looks at.
  ASSERT_EQ(::dup2(stray, kStrayDescriptor), kStrayDescriptor);
  const TSubmissionResult result =
      Submit({command}, "ann@example.org", {"bob@example.net"}, Message("x\n"));
  ::close(kStrayDescriptor);
  ::close(stray);

  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(Recorded("descriptors"), "0\n1\n2\n");
}

// The expected error is put together from the command's path, known only at run time, and the
// fixed text in reason. cannotRun says whether "cannot run " goes in front.
struct TRefusalCase {
  const char* name;
  const char* script;
  bool cannotRun;
  const char* reason;  // after the command's path
};

// With output on both streams, standard output comes first. White space at the end is cut, while
// the two spaces before 451 stay because they are inside the joined text. Status 127 is what a
// shell returns for a command it cannot find, so that case counts as one that cannot run although
// the script itself did start.
constexpr TRefusalCase kRefusals[] = {
    {.name = "StatusWithBothStreams",
     .script = "#!/bin/sh\necho 'queue full'\necho '  451 try again later  ' >&2\nexit 75\n",
     .cannotRun = false,
     .reason = " ended with status 75: queue full\n  451 try again later"},
    {.name = "StatusWithoutOutput",
     .script = "#!/bin/sh\nexit 1\n",
     .cannotRun = false,
     .reason = " ended with status 1"},
    {.name = "Signal",
     .script = "#!/bin/sh\nkill -9 $$\n",
     .cannotRun = false,
     .reason = " was ended by signal 9 (SIGKILL)"},
    {.name = "NotFoundByTheChild",
     .script = "#!/bin/sh\necho 'sendmail: not found' >&2\nexit 127\n",
     .cannotRun = true,
     .reason =
         ": ended with status 127 (command not found or not executable): sendmail: not found"},
};

class SubmitRefusal : public SubmitTest, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(SubmitRefusal, KeepsTheReason) {
  const std::string command = Script("transport", GetParam().script);
  const TSubmissionResult result =
      Submit({command}, "ann@example.org", {"bob@example.net"}, Message("x\n"));
  EXPECT_FALSE(result.accepted);
  const std::string prefix = GetParam().cannotRun ? "cannot run " : "";
  // For the Signal case this gives the path followed by " was ended by signal 9 (SIGKILL)", and
  // for status 127 it gives "cannot run ", the path and ": ended with status 127" with the rest of
  // the reason.
  EXPECT_EQ(result.error, prefix + command + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Transports, SubmitRefusal, ::testing::ValuesIn(kRefusals), TCaseName());

TEST_F(SubmitTest, KeepsTheStartOfAFloodOfOutput) {
  // A million bytes are far more than a pipe holds. If Submit read from a pipe but waited for the
  // exit first, the script would block on its output and neither side would go on.
  const std::string command =
      Script("chatty", "#!/bin/sh\nhead -c 1000000 /dev/zero | tr '\\0' 'e'\nexit 2\n");
  const TSubmissionResult result =
      Submit({command}, "ann@example.org", {"bob@example.net"}, Message("x\n"));
  EXPECT_FALSE(result.accepted);
  EXPECT_TRUE(result.error.starts_with(command + " ended with status 2: eeee")) << result.error;
  // At most 64 KiB of output may be kept. The further 64 bytes leave room for the wording around
  // it, of which " ended with status 2: " takes 22.
  EXPECT_LE(result.error.size(), command.size() + 64 * 1024 + 64);
}

TEST_F(SubmitTest, NamesACommandThatCannotBeRun) {
  const std::string notExecutable = scratch.WriteFile("plain-file", "#!/bin/sh\nexit 0\n");
  const std::string missing = (scratch.Path() / "no-such-transport").string();
  // The rows are a full path that does not exist, a bare name that is not found, and a file
  // without the execute bit. In contrast to the status 127 case above, the reason is the system's
  // own error text and not an exit status.
  const struct {
    std::string command;
    std::string error;
  } cases[] = {
      {missing, "cannot run " + missing + ": No such file or directory"},
      {"veltrane-no-such-transport",
       "cannot run veltrane-no-such-transport: No such file or directory"},
      {notExecutable, "cannot run " + notExecutable + ": Permission denied"},
  };
  for (const auto& row : cases) {
    const TSubmissionResult result =
        Submit({row.command}, "ann@example.org", {"bob@example.net"}, Message("x\n"));
    EXPECT_FALSE(result.accepted) << row.command;
    EXPECT_EQ(result.error, row.error);
  }
}

struct TAddressRefusalCase {
  const char* name;
  const char* sender;
  const char* recipient;
  const char* named;
};

// A leading dash could make the transport take an address for an option, and a line feed could
// start a line of its own in whatever is built from it. The empty sender is expected as a pair of
// quotes, because a search for an empty string succeeds in any message and would prove nothing.
constexpr TAddressRefusalCase kAddressRefusals[] = {
    {.name = "SenderAnOption",
     .sender = "-oQ/tmp@x",
     .recipient = "bob@example.net",
     .named = "-oQ/tmp@x"},
    {.name = "RecipientAnOption",
     .sender = "ann@example.org",
     .recipient = "-t@example.net",
     .named = "-t@example.net"},
    {.name = "RecipientWithSpace",
     .sender = "ann@example.org",
     .recipient = "bob @example.net",
     .named = "bob @example.net"},
    {.name = "RecipientWithNewline",
     .sender = "ann@example.org",
     .recipient = "bob@example.net\nRcpt: eve@x",
     .named = "bob@example.net\nRcpt: eve@x"},
    {.name = "SenderEmpty", .sender = "", .recipient = "bob@example.net", .named = "\"\""},
};

class SubmitAddressRefusal : public SubmitTest,
                             public ::testing::WithParamInterface<TAddressRefusalCase> {};

TEST_P(SubmitAddressRefusal, RunsNothing) {
  const std::string command = Script("recorder", kRecorder);
  const TAddressRefusalCase& row = GetParam();
  try {
    // The refused recipient comes second, after one that is accepted, so looking at the first
    // recipient alone is not enough. The call must throw EHostFailure and not return a result with
    // accepted set to false.
    Submit({command}, row.sender, {"carol@example.com", row.recipient}, Message("x\n"));
    FAIL() << "no refusal";
  } catch (const EHostFailure& failure) {
    EXPECT_NE(std::string(failure.what()).find(row.named), std::string::npos) << failure.what();
  }
  // The missing argv record shows that the refusal came before the command was started, not after
  // part of the work.
  EXPECT_FALSE(Ran());
}

INSTANTIATE_TEST_SUITE_P(Addresses, SubmitAddressRefusal, ::testing::ValuesIn(kAddressRefusals),
                         TCaseName());

TEST_F(SubmitTest, RaisesTheFileErrorOfAMissingMessage) {
  const std::string command = Script("recorder", kRecorder);
  // A message file that cannot be opened is raised as the file error itself, neither as
  // EHostFailure nor as a refused submission, and the transport must not have been started by
  // then.
  EXPECT_THROW(Submit({command}, "ann@example.org", {"bob@example.net"},
                      (scratch.Path() / "missing").string()),
               EInOutError);
  EXPECT_FALSE(Ran());
}

struct TAddressCase {
  const char* name;
  // A view carries its own length, so the Nul case can hold a zero byte in the middle. A plain
  // char pointer would end there.
  std::string_view address;
  bool plain;
};

// 64 + 1 + 189 makes 254 bytes, the longest address that is taken. This string and the next must
// be defined before kAddresses, whose views point into them.
const std::string kLongest = std::string(64, 'l') + "@" + std::string(189, 'd');
// One byte more gives 255 in all, and it also makes the part before the @ 65 bytes long.
const std::string kTooLong = "x" + kLongest;

// The text of NonAscii is split after \xBC because the c that follows is a hexadecimal digit and
// would be read as part of the escape. The length 16 in the Nul case counts the zero byte: 4 bytes
// up to and including it, then 12 for "@example.org".
const TAddressCase kAddresses[] = {
    {.name = "Simple", .address = "a@b", .plain = true},
    {.name = "DotsAndPlus", .address = "ann.example+tag@mail.example.org", .plain = true},
    {.name = "NonAscii",
     .address = "j\xC3\xB6rg@b\xC3\xBC"
                "cher.example",
     .plain = true},
    {.name = "Longest", .address = kLongest, .plain = true},
    {.name = "TooLong", .address = kTooLong, .plain = false},
    {.name = "Empty", .address = "", .plain = false},
    {.name = "NoAt", .address = "ann.example.org", .plain = false},
    {.name = "AtFirst", .address = "@example.org", .plain = false},
    {.name = "AtLast", .address = "ann@", .plain = false},
    {.name = "TwoAts", .address = "ann@b@c", .plain = false},
    {.name = "LeadingDash", .address = "-ann@example.org", .plain = false},
    {.name = "Space", .address = "ann smith@example.org", .plain = false},
    {.name = "Tab", .address = "ann\t@example.org", .plain = false},
    {.name = "Newline", .address = "ann@example.org\n", .plain = false},
    {.name = "Nul", .address = std::string_view("ann\0@example.org", 16), .plain = false},
    {.name = "Delete", .address = "ann\x7F@example.org", .plain = false},
    {.name = "AngleBrackets", .address = "<ann@example.org>", .plain = false},
    {.name = "Comma", .address = "ann@example.org,bob@example.net", .plain = false},
    {.name = "Semicolon", .address = "ann;x@example.org", .plain = false},
    {.name = "Colon", .address = "ann:x@example.org", .plain = false},
    {.name = "Quote", .address = "\"ann\"@example.org", .plain = false},
    {.name = "Backslash", .address = "ann\\x@example.org", .plain = false},
    {.name = "Parentheses", .address = "ann(x)@example.org", .plain = false},
    {.name = "DomainLiteral", .address = "ann@[192.0.2.1]", .plain = false},
};

class PlainAddress : public ::testing::TestWithParam<TAddressCase> {};

TEST_P(PlainAddress, IsRecognised) {
  EXPECT_EQ(IsPlainAddress(GetParam().address), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Addresses, PlainAddress, ::testing::ValuesIn(kAddresses), TCaseName());

}  // namespace
