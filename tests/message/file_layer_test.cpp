// The checked file layer under delivery and start-up: which paths count as an
// existing file, that exclusive creation and renaming never go through or
// over what is already there, and what an error carries.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "outbox_fixture.h"
#include "runtime/errors.h"
#include "runtime/file_handle.h"
#include "worded_error.h"

namespace {

using TFileLayerTest = TOutboxFixture;

// One row of the table below; the loop builds the full path with InOutbox, so `path` must stay
// relative.
struct TExistsCase {
  std::string_view path;  // below the outbox
  bool exists;
};

// The test has to create each entry but the last two. "file/below-a-file" uses a regular file as a
// directory, which the system reports as ENOTDIR rather than ENOENT, and that too must come back
// as no file instead of an error.
constexpr TExistsCase kExistsCases[] = {
    {.path = "file", .exists = true},       {.path = "link-to-file", .exists = true},
    {.path = "directory", .exists = false}, {.path = "link-to-directory", .exists = false},
    {.path = "fifo", .exists = false},      {.path = "dangling-link", .exists = false},
    {.path = "missing", .exists = false},   {.path = "file/below-a-file", .exists = false},
};

TEST_F(TFileLayerTest, OnlyARegularFileOpensAsOneLinksFollowed) {
  WriteWholeFile(InOutbox("file"), "x");
  // A relative target is resolved from the link's own directory, so "file" means the one in the
  // outbox. The target need not exist, which is what makes "dangling-link" possible further down.
  std::filesystem::create_symlink("file", InOutbox("link-to-file"));
  std::filesystem::create_directory(InOutbox("directory"));
  std::filesystem::create_symlink("directory", InOutbox("link-to-directory"));
  // A plain open of a fifo for reading waits for a writer, and none ever comes here, so a layer
  // that opened it that way would hang the test.
  ASSERT_EQ(mkfifo(InOutbox("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("missing", InOutbox("dangling-link"));
  for (const TExistsCase& testCase : kExistsCases) {
    SCOPED_TRACE(testCase.path);
    const std::optional<TFileHandle> file = OpenRegularFile(InOutbox(testCase.path));
    ASSERT_EQ(file.has_value(), testCase.exists);
    if (file) {
      EXPECT_TRUE(file->IsOpen());
    }
  }
  // A character device reached without a link: it exists and can be read, yet is no regular file.
  EXPECT_FALSE(OpenRegularFile("/dev/null"));
}

TEST_F(TFileLayerTest, ExclusiveCreationRefusesAnyExistingNameAndNeverFollowsALink) {
  WriteWholeFile(InOutbox("file"), "kept");
  // Seen from the outbox, "../neighbour" is the file SetUp wrote, and "../new-outside" is a free
  // name. Creating through the second link would leave a new file in the parent, which the closing
  // check would list.
  std::filesystem::create_symlink("../neighbour", InOutbox("link"));
  std::filesystem::create_symlink("../new-outside", InOutbox("dangling-link"));
  for (std::string_view name : {"file", "link", "dangling-link"}) {
    SCOPED_TRACE(name);
    try {
      TDirectory(Outbox()).CreateExclusive(std::string(name));
      // ADD_FAILURE does not leave the test, so the remaining names are still tried.
      ADD_FAILURE() << "created";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.ErrorCode(), EEXIST);
    }
  }
  EXPECT_EQ(ReadWholeFile(InOutbox("file")), "kept");
  ExpectNothingOutsideTouched();
}

TEST_F(TFileLayerTest, RenamingNeverReplacesAndTheErrorNamesBothFiles) {
  WriteWholeFile(InOutbox("from"), "new");
  WriteWholeFile(InOutbox("to"), "old");
  try {
    // Both names exist, and a plain rename would silently replace "to".
    TDirectory(Outbox()).RenameNoReplace("from", "to");
    ADD_FAILURE() << "renamed";
  } catch (const EInOutError&) {
    EXPECT_EQ(WordedError(), "Cannot rename " + InOutbox("from") + " to " + InOutbox("to") + ": " +
                                 std::strerror(EEXIST) + ".");
  }
  EXPECT_EQ(ReadWholeFile(InOutbox("to")), "old");
  // This also shows that the refused rename left "from" in place, with its bytes.
  TDirectory(Outbox()).RenameNoReplace("from", "free");
  EXPECT_EQ(ReadWholeFile(InOutbox("free")), "new");
  EXPECT_FALSE(std::filesystem::exists(InOutbox("from")));
}

// Longer than several of the writes a long body is written in, with every
// byte telling its place, so that a piece written twice or left out shows.
TEST_F(TFileLayerTest, AWrittenFileReadsBackWholeWithItsSize) {
  using namespace std::string_literals;
  std::string bytes;
  // 251 shares no factor with a power of two, so blocks of such sizes start at different values:
  // byte 0 is 0, byte 1048576 is 149. The extra 7 keeps the length off a block boundary.
  for (std::size_t at = 0; at < 3 * (1 << 20) + 7; ++at) {
    bytes += static_cast<char>(at % 251);
  }
  // The s suffix makes a string of the whole literal; taken as a plain C string it would stop at
  // byte 0 and lose "end".
  bytes += "\r\n\x1a\0end"s;
  {
    TFileHandle file = TDirectory(Outbox()).CreateExclusive("file");
    file.WriteAll(bytes);
    file.Close();
  }
  TFileHandle file = OpenForReading(InOutbox("file"));
  EXPECT_EQ(file.Size(), static_cast<long long>(bytes.size()));
  std::string read;
  char buffer[4096];
  // A read may fill less than the buffer, so just `count` bytes are appended; 0 means the end of
  // the file.
  for (size_t count; (count = file.ReadSome(buffer, sizeof buffer)) > 0;) {
    read.append(buffer, count);
  }
  file.Close();
  EXPECT_EQ(read, bytes);
}

TEST_F(TFileLayerTest, AFailedOpenNamesTheFileAndTheReason) {
  try {
    OpenForReading(InOutbox("missing"));
    ADD_FAILURE() << "opened";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Action(), TFileAction::Open);
    EXPECT_EQ(error.ErrorCode(), ENOENT);
    EXPECT_EQ(WordedError(), "Cannot open " + InOutbox("missing") + ": No such file or directory.");
  }
}

}  // namespace
