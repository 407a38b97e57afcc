// Maildir files and flags as other mail readers will find them.

#include "host/maildir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_directory.h"

namespace fs = std::filesystem;

namespace {

// Builds a whole Maildir named Mail inside a temporary directory before each test. Tests write
// files by paths relative to that directory, so "Mail/new/1.a.host" lies in Root() / "new".
class TMaildirTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* sub : {"tmp", "new", "cur"}) {
      fs::create_directories(Root() / sub);
    }
  }
  fs::path Root() const { return folder.Path() / "Mail"; }

  TTempDirectory folder;
};

TEST_F(TMaildirTest, OnlyFilesInCurOrNewOfAWholeMaildirCount) {
  const std::string inNew = folder.WriteFile("Mail/new/1.a.host", "x");
  const std::string inCur = folder.WriteFile("Mail/cur/2.b.host:2,S", "x");
  const std::string inTmp = folder.WriteFile("Mail/tmp/3.c.host", "x");
  // This folder gets only cur, not tmp and new, so a parent directory called cur must not be
  // enough to count as a Maildir.
  fs::create_directories(folder.Path() / "loose" / "cur");
  const std::string loose = folder.WriteFile("loose/cur/4.d.host", "x");
  EXPECT_TRUE(IsInMaildir(inNew));
  EXPECT_TRUE(IsInMaildir(inCur));
  EXPECT_FALSE(IsInMaildir(inTmp));
  EXPECT_FALSE(IsInMaildir(loose));
  EXPECT_FALSE(IsInMaildir(folder.WriteFile("saved.eml", "x")));
}

TEST_F(TMaildirTest, AFlagIsAddedInOrderAndANewMessageMovesToCur) {
  const std::string inNew = folder.WriteFile("Mail/new/1.a.host", "one");
  const auto seen = AddFlag(inNew, 'S');
  ASSERT_TRUE(seen);
  EXPECT_EQ(*seen, (Root() / "cur" / "1.a.host:2,S").string());
  // Goes on from the returned path because the first call moved the file. R is put before S, so
  // the flags stand in ASCII order and not in the order they were added.
  const auto replied = AddFlag(*seen, 'R');
  ASSERT_TRUE(replied);
  EXPECT_EQ(*replied, (Root() / "cur" / "1.a.host:2,RS").string());
  // Adding a flag that is already set must succeed and leave the name as it is.
  EXPECT_EQ(AddFlag(*replied, 'S'), replied);
  EXPECT_EQ(SortedNames(Root() / "cur"), (std::vector<std::string>{"1.a.host:2,RS"}));
  EXPECT_EQ(ReadWholeFile(*replied), "one");
}

TEST_F(TMaildirTest, AMessageRenamedByAnotherReaderIsFoundByItsUniqueName) {
  const std::string opened = folder.WriteFile("Mail/cur/7.x.host:2,S", "seven");
  // The path in opened is now stale. AddFlag has to match "7.x.host", the part before ":2,", and
  // keep the other reader's F: FS plus R gives FRS.
  fs::rename(opened, Root() / "cur" / "7.x.host:2,FS");
  const auto replied = AddFlag(opened, 'R');
  ASSERT_TRUE(replied);
  EXPECT_EQ(*replied, (Root() / "cur" / "7.x.host:2,FRS").string());

  // With no file left under that unique name, the result is empty.
  fs::remove(*replied);
  EXPECT_FALSE(AddFlag(opened, 'R'));
}

TEST_F(TMaildirTest, AStoredMessageLandsInCurWithItsFlagsAndLeavesTmpEmpty) {
  // SetUp makes only Mail, so storing must create Sent and its subdirectories itself.
  const std::string stored = StoreInMaildir((folder.Path() / "Sent").string(), "the mail\n", "S");
  EXPECT_EQ(fs::path(stored).parent_path(), folder.Path() / "Sent" / "cur");
  EXPECT_TRUE(stored.ends_with(":2,S"));
  EXPECT_EQ(ReadWholeFile(stored), "the mail\n");
  EXPECT_TRUE(SortedNames(folder.Path() / "Sent" / "tmp").empty());
  EXPECT_TRUE(IsInMaildir(stored));
  const std::string second = StoreInMaildir((folder.Path() / "Sent").string(), "again\n", "S");
  EXPECT_NE(second, stored);
}

}  // namespace
