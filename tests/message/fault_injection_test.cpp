// Every file operation of a three-recipient delivery fails in turn, once as a
// single failure and once from then on. Whatever fails, the host never finds
// a half-written file, the error says which file and why, nothing outside the
// outbox is touched, and pressing Send again delivers to each recipient once.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "message/outbox_delivery.h"
#include "outbox_fixture.h"
#include "runtime/errors.h"
#include "runtime/system_calls.h"
#include "worded_error.h"

namespace {

enum class TFaultMode { Once, FromThenOn };

// Counts every call and fails the chosen one (or every one from it on) with
// EIO. A failing close still releases the descriptor, as Linux does.
class TFaultingCalls : public TSystemCalls {
 public:
  // Calls are numbered from 1, so a failingCall of 0 lets everything through in either mode and
  // the object merely counts.
  TFaultingCalls(int failingCall, TFaultMode faultMode) : failAt(failingCall), mode(faultMode) {}

  int Calls() const { return calls; }
  const std::vector<std::string>& RefusedRemovals() const { return refusedRemovals; }
  const std::string& FirstFailed() const { return firstFailed; }

  // A refused call does not reach the system, so it has no effect on the disk. The name from
  // __func__ is what FirstFailed() later reports. The other overrides follow the same pattern,
  // apart from Close and UnlinkAt, which do a little more.
  int OpenAt(int directory, const char* path, int flags, mode_t fileMode) override {
    return Fails(__func__) ? Refuse() : TSystemCalls::OpenAt(directory, path, flags, fileMode);
  }
  ssize_t Read(int fd, void* buffer, size_t size) override {
    return Fails(__func__) ? Refuse() : TSystemCalls::Read(fd, buffer, size);
  }
  ssize_t Write(int fd, const void* buffer, size_t size) override {
    return Fails(__func__) ? Refuse() : TSystemCalls::Write(fd, buffer, size);
  }
  int Close(int fd) override {
    // The real close runs whether or not a failure is due, so the many failing passes do not use
    // up descriptors. Refuse() comes last because the real close could otherwise change errno.
    const bool fails = Fails(__func__);
    const int result = TSystemCalls::Close(fd);
    return fails ? Refuse() : result;
  }
  int FStat(int fd, struct stat* info) override {
    return Fails(__func__) ? Refuse() : TSystemCalls::FStat(fd, info);
  }
  int Stat(const char* path, struct stat* info) override {
    return Fails(__func__) ? Refuse() : TSystemCalls::Stat(path, info);
  }
  int FDataSync(int fd) override {
    return Fails(__func__) ? Refuse() : TSystemCalls::FDataSync(fd);
  }
  int FSync(int fd) override { return Fails(__func__) ? Refuse() : TSystemCalls::FSync(fd); }
  int StartWriteBack(int fd) override {
    return Fails(__func__) ? Refuse() : TSystemCalls::StartWriteBack(fd);
  }
  int RenameNoReplaceAt(int directory, const char* from, const char* to) override {
    return Fails(__func__) ? Refuse() : TSystemCalls::RenameNoReplaceAt(directory, from, to);
  }
  int UnlinkAt(int directory, const char* path) override {
    if (Fails(__func__)) {
      // Only the last part of the path is kept, in the form in which the test compares it with
      // HiddenNames().
      refusedRemovals.push_back(std::filesystem::path(path).filename().string());
      return Refuse();
    }
    return TSystemCalls::UnlinkAt(directory, path);
  }

 private:
  bool Fails(const char* call) {
    ++calls;
    // With failAt at 5, Once fails call 5 alone, while FromThenOn fails 5, 6, 7 and so on,
    // including the calls made to clean up.
    const bool fails =
        calls == failAt || (mode == TFaultMode::FromThenOn && failAt > 0 && calls > failAt);
    if (fails && firstFailed.empty()) {
      firstFailed = call;
    }
    return fails;
  }
  static int Refuse() {
    errno = EIO;
    return -1;
  }

  int failAt;
  TFaultMode mode;
  int calls = 0;
  std::string firstFailed;
  std::vector<std::string> refusedRemovals;
};

// The expected names are built in this order and compared as whole lists with directory listings,
// so a new recipient has to fit the order of those listings.
const std::vector<std::string> kRecipients = {"anna@example.org", "bert@example.org",
                                              "carl@example.org"};

class TFaultInjectionTest : public TOutboxFixture {
 protected:
  // The path can be foretold only because DeliverTo uses a fixed clock, which gives each file of a
  // run the same stamp.
  std::string FileOf(const std::string& recipient) const {
    return InOutbox(recipient + "_" + std::string(kSendStamp) + ".vtmsg");
  }
  std::string Complete(const std::string& recipient) const {
    return OutboxFileBytes(kSendDateLine, recipient, body);
  }
  void DeliverTo(const std::vector<std::string>& recipients) const {
    Deliver(kOwnAddress, Outbox(), recipients, body, FixedClock(kSendTime));
  }

  // After a failed delivery: which recipients have a file, each complete,
  // and the error names exactly those.
  std::vector<std::string> ExpectDeliveredAsTheErrorSays(const std::string& error) const {
    std::vector<std::string> delivered;
    for (const std::string& recipient : kRecipients) {
      if (std::filesystem::exists(FileOf(recipient))) {
        EXPECT_EQ(ReadWholeFile(FileOf(recipient)), Complete(recipient)) << recipient;
        delivered.push_back(recipient);
      }
    }
    if (delivered.empty()) {
      EXPECT_EQ(error.find("already delivered"), std::string::npos) << error;
    } else {
      EXPECT_NE(error.find("(already delivered to " + Join(delivered, ", ") + ")"),
                std::string::npos)
          << error;
    }
    return delivered;
  }

  void ExpectEachRecipientOnce() const {
    std::vector<std::string> expected;
    for (const std::string& recipient : kRecipients) {
      EXPECT_EQ(ReadWholeFile(FileOf(recipient)), Complete(recipient)) << recipient;
      expected.push_back(std::filesystem::path(FileOf(recipient)).filename().string());
    }
    // Comparing the whole listing also catches a second file for the same recipient under another
    // stamp, which the loop above would not see.
    EXPECT_EQ(MessageNames(), expected);
  }

  std::string body = std::string(3000, 'x') + "\r\nend";
};

// Runs a delivery with nothing failing and returns how many operations it made, which is the range
// the fault test then walks through.
int CallsOfAGoodDelivery(const std::function<void()>& deliver) {
  TFaultingCalls counting(0, TFaultMode::Once);
  const TScopedSystemCalls installed(counting);
  deliver();
  return counting.Calls();
}

TEST_F(TFaultInjectionTest, AFailingOperationNeverLeavesAHalfDeliveryBehind) {
  const int calls = CallsOfAGoodDelivery([this] { DeliverTo(kRecipients); });
  EmptyOutbox();
  // If the calls did not pass through the counting object, the loops below would have few steps or
  // none and the test would pass without showing anything.
  ASSERT_GT(calls, 20);

  for (TFaultMode mode : {TFaultMode::Once, TFaultMode::FromThenOn}) {
    // The clock, body and recipients stay the same, so operation failAt is the one that the good
    // run made at that place.
    for (int failAt = 1; failAt <= calls; ++failAt) {
      SCOPED_TRACE(std::string(mode == TFaultMode::Once ? "once" : "from then on") +
                   ", operation " + std::to_string(failAt));
      TFaultingCalls faulting(failAt, mode);
      std::string error;
      try {
        // The replacement lasts until the try block is left. It is gone before the handler runs,
        // so wording the error and looking into the outbox use the real calls.
        const TScopedSystemCalls installed(faulting);
        DeliverTo(kRecipients);
      } catch (const EInOutError& failure) {
        error = WordedError();
      }
      if (error.empty()) {
        // Only an unchecked close can fail unseen, after all is on the disk.
        EXPECT_EQ(faulting.FirstFailed(), "Close");
        ExpectEachRecipientOnce();
        EXPECT_TRUE(HiddenNames().empty());
        EmptyOutbox();
        continue;
      }
      // Finding "Cannot " at position 0 means that the text starts with it. The next two checks
      // ask for a path in the outbox and for the system's reason.
      EXPECT_EQ(error.rfind("Cannot ", 0), 0u) << error;
      EXPECT_NE(error.find(Outbox()), std::string::npos) << error;
      ExpectEndsWithReason(error, EIO);

      const std::vector<std::string> delivered = ExpectDeliveredAsTheErrorSays(error);
      // A refused removal is tried again at the end: only one the system
      // refuses for good leaves a staged file behind.
      if (mode == TFaultMode::Once) {
        EXPECT_TRUE(HiddenNames().empty());
      } else {
        for (const std::string& name : HiddenNames()) {
          EXPECT_NE(
              std::find(faulting.RefusedRemovals().begin(), faulting.RefusedRemovals().end(), name),
              faulting.RefusedRemovals().end())
              << name;
        }
      }
      ExpectNothingOutsideTouched();

      // A second Send goes only to those without a file, as a user would do after reading the
      // error. Sending to everyone again would not show whether the error named the right people.
      std::vector<std::string> rest;
      for (const std::string& recipient : kRecipients) {
        if (std::find(delivered.begin(), delivered.end(), recipient) == delivered.end()) {
          rest.push_back(recipient);
        }
      }
      // Where every file made it, nobody is left to send to.
      if (!rest.empty()) {
        // An empty list would be refused with ENoRecipients, so there must be somebody left for
        // this call.
        DeliverTo(rest);
      }
      ExpectEachRecipientOnce();
      ExpectNothingOutsideTouched();

      EmptyOutbox();
    }
  }
}

// Interrupts every call once and lets each write take at most a few bytes.
class TInterruptingCalls : public TSystemCalls {
 public:
  int OpenAt(int directory, const char* path, int flags, mode_t fileMode) override {
    return Interrupt() ? -1 : TSystemCalls::OpenAt(directory, path, flags, fileMode);
  }
  ssize_t Write(int fd, const void* buffer, size_t size) override {
    // Seven bytes at a time means that the body of 3005 bytes alone needs at least 430 successful
    // writes. A caller that took a short write for a complete one would leave a truncated file.
    return Interrupt() ? -1 : TSystemCalls::Write(fd, buffer, size < 7 ? size : 7);
  }
  int FDataSync(int fd) override { return Interrupt() ? -1 : TSystemCalls::FDataSync(fd); }
  int FSync(int fd) override { return Interrupt() ? -1 : TSystemCalls::FSync(fd); }
  int StartWriteBack(int fd) override {
    return Interrupt() ? -1 : TSystemCalls::StartWriteBack(fd);
  }
  int RenameNoReplaceAt(int directory, const char* from, const char* to) override {
    return Interrupt() ? -1 : TSystemCalls::RenameNoReplaceAt(directory, from, to);
  }

 private:
  // The flag flips with each call and is shared by the overrides above, so calls 1, 3, 5 fail with
  // EINTR and 2, 4, 6 go through. A call that is repeated at once therefore succeeds the second
  // time. Operations not overridden here neither fail nor flip the flag.
  bool Interrupt() {
    interrupted = !interrupted;
    if (interrupted) {
      errno = EINTR;
    }
    return interrupted;
  }
  bool interrupted = false;
};

TEST_F(TFaultInjectionTest, InterruptedCallsAndShortWritesStillDeliverWholeFiles) {
  TInterruptingCalls interrupting;
  {
    const TScopedSystemCalls installed(interrupting);
    DeliverTo(kRecipients);
  }
  ExpectEachRecipientOnce();
  EXPECT_TRUE(HiddenNames().empty());
}

// Watches the order in which files reach the disk.
class TOrderWatchingCalls : public TSystemCalls {
 public:
  int OpenAt(int directory, const char* path, int flags, mode_t fileMode) override {
    const int fd = TSystemCalls::OpenAt(directory, path, flags, fileMode);
    if (fd >= 0) {
      // The system hands out descriptor numbers again after a close, so the entry is overwritten
      // and names the path opened last under that number.
      paths[fd] = path;
    }
    return fd;
  }
  ssize_t Write(int fd, const void* buffer, size_t size) override {
    // Bytes written after the flush might not be on the disk when the file gets its final name.
    EXPECT_FALSE(synced.contains(paths[fd])) << "written after its flush: " << paths[fd];
    return TSystemCalls::Write(fd, buffer, size);
  }
  int StartWriteBack(int fd) override {
    events.push_back("start " + paths[fd]);
    return TSystemCalls::StartWriteBack(fd);
  }
  int FDataSync(int fd) override {
    events.push_back("wait " + paths[fd]);
    // Recorded by path and not by descriptor, because the rename knows only the path. This works
    // as long as a staged file is opened and renamed under the same string.
    synced.insert(paths[fd]);
    return TSystemCalls::FDataSync(fd);
  }
  int FSync(int fd) override {
    events.push_back("flush " + paths[fd]);
    return TSystemCalls::FSync(fd);
  }
  int RenameNoReplaceAt(int directory, const char* from, const char* to) override {
    // A rename that reached the disk before the file's data could, after a power cut, show the
    // host a finished name with incomplete content.
    EXPECT_TRUE(synced.contains(from)) << "renamed before its flush: " << from;
    events.push_back("rename " + std::string(from));
    return TSystemCalls::RenameNoReplaceAt(directory, from, to);
  }

  std::vector<std::string> events;

 private:
  std::map<int, std::string> paths;
  std::set<std::string> synced;
};

TEST_F(TFaultInjectionTest, EveryFileIsOnTheDiskBeforeAnyAppearsAndTheOutboxAfterAll) {
  TOrderWatchingCalls watching;
  {
    const TScopedSystemCalls installed(watching);
    DeliverTo(kRecipients);
  }
  ExpectEachRecipientOnce();
  const std::vector<std::string>& events = watching.events;
  // Keeps the word before the first space, so "wait" followed by a path becomes "wait" and the
  // order can be compared without the staged names.
  auto kind = [](const std::string& event) { return event.substr(0, event.find(' ')); };
  std::vector<std::string> kinds;
  std::transform(events.begin(), events.end(), std::back_inserter(kinds), kind);
  // The disk works on all three files before the first wait, and the outbox
  // itself is flushed once, after the last rename.
  EXPECT_EQ(kinds, (std::vector<std::string>{"start", "start", "start", "wait", "wait", "wait",
                                             "rename", "rename", "rename", "flush"}));
  // The renames are entries in the directory, so flushing the files does not cover them. The last
  // event must therefore concern the outbox itself.
  EXPECT_EQ(events.back(), "flush " + Outbox());
}

}  // namespace

// Swaps the outbox for another directory as soon as the first file is staged,
// the way a path can change under a running Send.
class TOutboxSwappingCalls : public TSystemCalls {
 public:
  TOutboxSwappingCalls(std::filesystem::path outboxPath, std::filesystem::path movedPath)
      : outbox(std::move(outboxPath)), movedTo(std::move(movedPath)) {}

  int OpenAt(int directory, const char* path, int flags, mode_t fileMode) override {
    const int fd = TSystemCalls::OpenAt(directory, path, flags, fileMode);
    // The first successful open with O_CREAT marks the first staged file. The flag makes the swap
    // happen once, since the later files are opened the same way.
    if (fd >= 0 && (flags & O_CREAT) != 0 && !swapped) {
      swapped = true;
      // An open descriptor keeps referring to the directory after it has been renamed. From here
      // on the old path leads to a new, empty directory, and work done by path would end up there.
      std::filesystem::rename(outbox, movedTo);
      std::filesystem::create_directory(outbox);
    }
    return fd;
  }
  int FSync(int fd) override {
    struct stat info {};
    fstat(fd, &info);
    if (S_ISDIR(info.st_mode)) {
      struct stat moved {};
      stat(movedTo.c_str(), &moved);
      // The rename works only within one file system, so equal inode numbers are enough to show
      // that the flushed directory is the one moved away.
      flushedTheHeldDirectory = info.st_ino == moved.st_ino;
    }
    return TSystemCalls::FSync(fd);
  }

  bool swapped = false;
  bool flushedTheHeldDirectory = false;

 private:
  std::filesystem::path outbox;
  std::filesystem::path movedTo;
};

TEST_F(TFaultInjectionTest, FilesAndTheFlushStayInTheDirectoryOpenedAtSend) {
  const std::filesystem::path movedTo = parent / "moved";
  TOutboxSwappingCalls swapping(outbox, movedTo);
  {
    const TScopedSystemCalls installed(swapping);
    DeliverTo(kRecipients);
  }
  // Without the swap the files would lie in the outbox as usual, and the checks below would be
  // about nothing.
  ASSERT_TRUE(swapping.swapped);
  EXPECT_TRUE(swapping.flushedTheHeldDirectory);
  // A file here would mean that Deliver went back to the path after staging had begun.
  EXPECT_TRUE(OutboxNames().empty());
  std::vector<std::string> expected;
  for (const std::string& recipient : kRecipients) {
    expected.push_back(recipient + "_" + std::string(kSendStamp) + ".vtmsg");
    EXPECT_EQ(ReadWholeFile((movedTo / expected.back()).string()), Complete(recipient));
  }
  // The exact listing also shows that no staged file was left behind in the moved directory.
  EXPECT_EQ(SortedNames(movedTo), expected);
  std::filesystem::remove_all(movedTo);
}
