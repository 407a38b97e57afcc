// Faults the system itself produces, outside the system-call seam: outboxes
// that are not there or are no directory, names the file system refuses, a
// full file system partway through, and names already taken by links, files
// of other runs or planted staging files.

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "message/message_reader.h"
#include "message/outbox_delivery.h"
#include "message/outbox_staging.h"
#include "outbox_fixture.h"
#include "runtime/errors.h"
#include "worded_error.h"

namespace {

using TRealFaultTest = TOutboxFixture;

// Builds the sentence for an error that names one path.
std::string ExpectedError(std::string_view action, const std::string& path, int errorCode) {
  return "Cannot " + std::string(action) + " " + path + ": " + std::strerror(errorCode) + ".";
}

// Both paths are relative to the parent, not to the outbox, so that a row can point at an outbox
// that is missing or is a file.
struct TRefusalCase {
  std::string name;
  std::string outbox;  // below the fixture's parent
  std::string recipient;
  std::string action;
  std::string pathInError;  // below the fixture's parent
  int errorCode;
};

// The 240 letters fit by themselves, but "_yyyymmddhhnnss.vtmsg" adds 21 and makes 261, above the
// usual Linux limit of 255 bytes for a name. The letters stand where the stamp would be, since the
// clock has not been read when the name is refused. The length 3 keeps byte 0 inside the
// recipient, and the error shows it as "?".
const TRefusalCase kRefusalCases[] = {
    {.name = "missing outbox",
     .outbox = "missing",
     .recipient = "bert@example.org",
     .action = "open",
     .pathInError = "missing",
     .errorCode = ENOENT},
    {.name = "outbox is a regular file",
     .outbox = "neighbour",
     .recipient = "bert@example.org",
     .action = "open",
     .pathInError = "neighbour",
     .errorCode = ENOTDIR},
    {.name = "name longer than the file system takes",
     .outbox = "outbox",
     .recipient = std::string(240, 'x'),
     .action = "create",
     .pathInError = "outbox/" + std::string(240, 'x') + "_yyyymmddhhnnss.vtmsg",
     .errorCode = ENAMETOOLONG},
    {.name = "byte 0 in the recipient",
     .outbox = "outbox",
     .recipient = std::string("a\0b", 3),
     .action = "create",
     .pathInError = "outbox/a?b_yyyymmddhhnnss.vtmsg",
     .errorCode = EINVAL},
};

TEST_F(TRealFaultTest, ARefusedOutboxOrNameFailsBeforeAnythingIsWritten) {
  for (const TRefusalCase& testCase : kRefusalCases) {
    SCOPED_TRACE(testCase.name);
    TScriptedClock clock({kSendTime});
    const std::string outboxPath = (parent / testCase.outbox).string();
    try {
      // Anna's name is a good one and comes first, so a delivery that checked each recipient just
      // before writing its file would already have written hers. The clock goes in by std::ref
      // because a copy would do its own counting, and the check for 0 readings would then pass
      // whatever happened.
      Deliver(kOwnAddress, outboxPath, {"anna@example.org", testCase.recipient}, "body",
              std::ref(clock));
      ADD_FAILURE() << "delivered";
    } catch (const EInOutError&) {
      EXPECT_EQ(WordedError(),
                ExpectedError(testCase.action, (parent / testCase.pathInError).string(),
                              testCase.errorCode));
    }
    EXPECT_EQ(clock.Readings(), 0u);
    // Looks at the fixture's own outbox, also in the rows that deliver to another path.
    EXPECT_TRUE(OutboxNames().empty());
    ExpectNothingOutsideTouched();
  }
}

// Describes what is planted before a delivery and the name Anna's message must then get.
// `linkTarget` applies to all names in `planted`.
struct TTakenNameCase {
  std::string name;
  std::vector<std::string> planted;  // names in the outbox; "staged" is this process's first
  std::string linkTarget = {};       // empty: a regular file
  std::string annaFile;
};

// The send time ends in second 33. A taken final name moves the message on by a second at a time,
// so with 33 and 34 taken it lands on 35. A dangling link counts as taken too, although a check
// that follows links would call the name free. A taken staging name does not show in the final
// name, which stays at 33.
const TTakenNameCase kTakenNameCases[] = {
    {.name = "outbox file of another run",
     .planted = {"anna@example.org_19990619140533.vtmsg"},
     .annaFile = "anna@example.org_19990619140534.vtmsg"},
    {.name = "two seconds taken",
     .planted = {"anna@example.org_19990619140533.vtmsg", "anna@example.org_19990619140534.vtmsg"},
     .annaFile = "anna@example.org_19990619140535.vtmsg"},
    {.name = "link to a file outside at the final name",
     .planted = {"anna@example.org_19990619140533.vtmsg"},
     .linkTarget = "../neighbour",
     .annaFile = "anna@example.org_19990619140534.vtmsg"},
    {.name = "dangling link at the final name",
     .planted = {"anna@example.org_19990619140533.vtmsg"},
     .linkTarget = "../planted-target",
     .annaFile = "anna@example.org_19990619140534.vtmsg"},
    {.name = "file at a staged name",
     .planted = {"staged"},
     .annaFile = "anna@example.org_19990619140533.vtmsg"},
    {.name = "link to a file outside at a staged name",
     .planted = {"staged"},
     .linkTarget = "../neighbour",
     .annaFile = "anna@example.org_19990619140533.vtmsg"},
};

TEST_F(TRealFaultTest, ATakenNameIsNeverReplacedNorWrittenThrough) {
  constexpr std::string_view kPlantedBytes = "planted\r\n";
  for (const TTakenNameCase& testCase : kTakenNameCases) {
    SCOPED_TRACE(testCase.name);
    // Rows reuse the same names, and create_symlink throws when the name already exists.
    EmptyOutbox();
    std::vector<std::string> planted;
    for (const std::string& name : testCase.planted) {
      const std::string path =
          name == "staged" ? InOutbox(StagedFileName(getpid(), 0)) : InOutbox(name);
      if (testCase.linkTarget.empty()) {
        WriteWholeFile(path, kPlantedBytes);
      } else {
        std::filesystem::create_symlink(testCase.linkTarget, path);
      }
      planted.push_back(std::filesystem::path(path).filename().string());
    }

    Deliver(kOwnAddress, Outbox(), {"anna@example.org", "bert@example.org"}, "body",
            FixedClock(kSendTime));

    std::vector<std::string> expected = planted;
    expected.push_back(testCase.annaFile);
    // Nothing is planted at Bert's name, so he keeps second 33 even when Anna's message moves on:
    // the stamps shift per recipient.
    expected.push_back("bert@example.org_19990619140533.vtmsg");
    std::sort(expected.begin(), expected.end());
    // Equality of the full lists, hidden names included, also shows that no staging file stays
    // behind besides a planted one.
    EXPECT_EQ(OutboxNames(), expected);
    for (const std::string& name : planted) {
      if (testCase.linkTarget.empty()) {
        EXPECT_EQ(ReadWholeFile(InOutbox(name)), kPlantedBytes);
      } else {
        // Reads the link itself rather than what it leads to, which also works when the link
        // dangles. Writes through it would show in ExpectNothingOutsideTouched.
        EXPECT_EQ(std::filesystem::read_symlink(InOutbox(name)), testCase.linkTarget);
      }
    }
    EXPECT_EQ(ReadMessageFile(InOutbox(testCase.annaFile)).recipients,
              std::vector<std::string>{"anna@example.org"});
    ExpectNothingOutsideTouched();
  }
}

TEST_F(TRealFaultTest, AFileSizeLimitReachedAtTheThirdFileLeavesNoFileAtAll) {
  const std::vector<std::string> recipients = {"a@example.org", "b@example.org",
                                               std::string(100, 'c') + "@example.org"};
  const std::string body(4000, 'x');
  const std::string error = WordedErrorInChild(
      [] {
        // By default SIGXFSZ ends the process; when it is ignored, the write fails with EFBIG and
        // the delivery can clean up.
        signal(SIGXFSZ, SIG_IGN);
        // An unprivileged process cannot raise a lowered hard limit again, a reason to keep this
        // out of the process that runs the other tests.
        const rlimit limit{.rlim_cur = 4100, .rlim_max = 4100};
        setrlimit(RLIMIT_FSIZE, &limit);
      },
      [&] { Deliver(kOwnAddress, Outbox(), recipients, body, FixedClock(kSendTime)); },
      "delivered");

  EXPECT_NE(error.find(Outbox() + "/"), std::string::npos) << error;
  ExpectEndsWithReason(error, EFBIG);
  EXPECT_TRUE(OutboxNames().empty());
  ExpectNothingOutsideTouched();
}

// A small file system mounted over the outbox for one test, unmounted however
// the test ends.
class TSmallFileSystem {
 public:
  explicit TSmallFileSystem(std::string mountPoint) : path(std::move(mountPoint)) {
    // Mounting needs privileges that a test run often lacks; the failure is just remembered here,
    // so that the test can skip.
    mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=48k") == 0;
  }
  ~TSmallFileSystem() {
    // Unmounts just what this object mounted. As a local of the test body it goes before the
    // fixture's members, so the mount is gone by the time the scratch directory is destroyed.
    if (mounted) {
      umount(path.c_str());
    }
  }
  bool Mounted() const { return mounted; }

 private:
  std::string path;
  bool mounted = false;
};

TEST_F(TRealFaultTest, AFullFileSystemPartwayLeavesNoFileAtAll) {
  const TSmallFileSystem small(Outbox());
  if (!small.Mounted()) {
    // errno still comes from the failed mount, so no call that could change it may be put in
    // between.
    GTEST_SKIP() << "no small file system to fill: " << std::strerror(errno);
  }
  // With 4 KiB pages, 48k is 12 pages. Each file is a little over 20,000 bytes and takes 5 of
  // them, so two files fit in 10 and the third runs out of space partway.
  const std::string body(20000, 'x');
  std::string error;
  try {
    Deliver(kOwnAddress, Outbox(), {"anna", "bert", "carl"}, body, FixedClock(kSendTime));
  } catch (const EInOutError&) {
    // If the delivery went through, `error` would stay empty and the searches below would fail, so
    // no separate failure is needed in the try block.
    error = WordedError();
  }
  // The file named is the recipient's, never the hidden one it was staged as.
  EXPECT_NE(error.find(Outbox() + "/"), std::string::npos) << error;
  // The real stamp is in the name, unlike the placeholder letters in the refusal cases, because
  // the clock has been read by the time the space runs out.
  EXPECT_NE(error.find("_19990619140533.vtmsg"), std::string::npos) << error;
  EXPECT_EQ(error.find("/.vt"), std::string::npos) << error;
  ExpectEndsWithReason(error, ENOSPC);
  EXPECT_TRUE(OutboxNames().empty());

  // What the first try staged is gone, so the space is there again.
  Deliver(kOwnAddress, Outbox(), {"anna", "bert"}, body, FixedClock(kSendTime));
  // Two files of this size need 10 of the 12 pages, so this delivery works just if the first one
  // gave its space back.
  EXPECT_EQ(MessageNames(),
            (std::vector<std::string>{"anna_19990619140533.vtmsg", "bert_19990619140533.vtmsg"}));
  ExpectNothingOutsideTouched();
}

}  // namespace
