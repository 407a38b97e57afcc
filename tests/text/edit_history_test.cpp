// Undo and redo of the editable body: typing, Backspace and Delete runs taken
// back as one step each, a moved cursor or a paste starting a new one, redo
// dropped by a new edit, and long random histories undone and redone whole.

#include "text/edit_history.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A body edited as the control edits it: each change applied, then recorded.
class THistoryTest : public testing::Test {
 protected:
  void Type(std::size_t position, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      Change(position + i, 0, std::string(1, text[i]), true);
    }
  }
  void Backspace(std::size_t cursor, int times) {
    for (int i = 0; i < times; ++i) {
      Change(cursor - 1 - static_cast<std::size_t>(i), 1, "", true);
    }
  }
  void Delete(std::size_t cursor, int times) {
    for (int i = 0; i < times; ++i) {
      Change(cursor, 1, "", true);
    }
  }
  void Paste(std::size_t position, std::string_view text) {
    Change(position, 0, std::string(text), false);
  }
  void Change(std::size_t position, std::size_t erased, const std::string& inserted, bool typed) {
    const std::string removed = body.Bytes().Slice(position, erased);
    body.Erase(position, erased);
    body.Insert(position, inserted);
    history.Record({position, removed, inserted}, typed);
  }
  std::string Text() const { return body.Bytes().Text(); }

  TBodyText body{"\r\n--------\r\nHello"};
  TEditHistory history;
};

TEST_F(THistoryTest, ATypedWordIsTakenBackAndMadeAgainWhole) {
  Type(0, "Thanks");
  EXPECT_EQ(Text(), "Thanks\r\n--------\r\nHello");
  EXPECT_EQ(history.Undo(body), 0u);
  EXPECT_EQ(Text(), "\r\n--------\r\nHello");
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.Redo(body), 6u);
  EXPECT_EQ(Text(), "Thanks\r\n--------\r\nHello");
  EXPECT_FALSE(history.CanRedo());
}

TEST_F(THistoryTest, BackspaceAndDeleteRunsAreOneStepEachAndTypingAnother) {
  Type(0, "Thanks a lot");
  history.Seal();
  Backspace(12, 4);  // " lot"
  Type(8, "!");
  history.Seal();
  Delete(0, 3);  // "Tha"
  EXPECT_EQ(Text(), "nks a!\r\n--------\r\nHello");
  EXPECT_EQ(history.Undo(body), 3u);
  EXPECT_EQ(Text(), "Thanks a!\r\n--------\r\nHello");
  history.Undo(body);
  EXPECT_EQ(Text(), "Thanks a\r\n--------\r\nHello");
  EXPECT_EQ(history.Undo(body), 12u);
  EXPECT_EQ(Text(), "Thanks a lot\r\n--------\r\nHello");
  history.Undo(body);
  EXPECT_EQ(Text(), "\r\n--------\r\nHello");
}

TEST_F(THistoryTest, AMovedCursorOrAPasteStartsANewStep) {
  Type(0, "ab");
  history.Seal();
  Type(2, "cd");
  Paste(4, "PASTED");
  Type(10, "ef");
  history.Undo(body);
  EXPECT_EQ(Text(), "abcdPASTED\r\n--------\r\nHello");
  history.Undo(body);
  EXPECT_EQ(Text(), "abcd\r\n--------\r\nHello");
  history.Undo(body);
  EXPECT_EQ(Text(), "ab\r\n--------\r\nHello");
}

TEST_F(THistoryTest, ANewEditAfterUndoDropsWhatCouldBeRedone) {
  Type(0, "one");
  history.Seal();
  Type(3, " two");
  history.Undo(body);
  ASSERT_TRUE(history.CanRedo());
  Type(3, "!");
  EXPECT_FALSE(history.CanRedo());
  history.Undo(body);
  EXPECT_EQ(Text(), "one\r\n--------\r\nHello");
}

// Every step undone gives back the text before it, and redone the text after.
TEST_F(THistoryTest, ALongRandomHistoryUndoneAndRedoneWhole) {
  std::mt19937 random(1224);
  std::vector<std::string> texts = {Text()};
  const std::string_view pieces[] = {"a", "\r\n", "\xc3\xa9", "word ", ""};
  for (int step = 0; step < 400; ++step) {
    const std::size_t size = body.Bytes().Size();
    const std::size_t position = random() % (size + 1);
    const std::size_t erased = std::min<std::size_t>(random() % 4, size - position);
    Change(position, erased, std::string(pieces[random() % std::size(pieces)]), false);
    texts.push_back(Text());
  }
  for (std::size_t step = texts.size() - 1; step > 0; --step) {
    history.Undo(body);
    ASSERT_EQ(Text(), texts[step - 1]) << "undo to " << step - 1;
  }
  EXPECT_FALSE(history.CanUndo());
  for (std::size_t step = 1; step < texts.size(); ++step) {
    history.Redo(body);
    ASSERT_EQ(Text(), texts[step]) << "redo to " << step;
  }
}

}  // namespace

namespace {

// A select-all and paste, as the control records it, with the bound kept after it.
void PasteOverAll(TBodyText& body, TEditHistory& history, std::size_t size, char fill) {
  const std::string removed = body.Bytes().Text();
  const std::string inserted(size, fill);
  body.Erase(0, removed.size());
  body.Insert(0, inserted);
  history.Record({0, removed, inserted}, false);
  history.KeepWithin(body.Bytes().Size());
}

// What the steps hold is bounded: the oldest go first, and the newest stays
// even where it alone is larger, so that the last change can always be taken back.
TEST(TEditHistoryBound, TheOldestStepsGoFirstAndTheNewestAlwaysStays) {
  TBodyText body{""};
  TEditHistory history(100);
  PasteOverAll(body, history, 30, 'a');
  PasteOverAll(body, history, 30, 'b');
  PasteOverAll(body, history, 30, 'c');
  EXPECT_LE(history.Held(), 100u);
  history.Undo(body);
  EXPECT_EQ(body.Bytes().Text(), std::string(30, 'b'));
  EXPECT_FALSE(history.CanUndo());

  PasteOverAll(body, history, 500, 'd');
  EXPECT_EQ(history.Held(), 530u);
  ASSERT_TRUE(history.CanUndo());
  history.Undo(body);
  EXPECT_EQ(body.Bytes().Text(), std::string(30, 'b'));
  history.Redo(body);
  EXPECT_EQ(body.Bytes().Text(), std::string(500, 'd'));
}

// The bound grows with the body: in a body larger than the least bound, the
// steps may hold as much as the body.
TEST(TEditHistoryBound, ALargerBodyKeepsMoreSteps) {
  TBodyText body{std::string(200, 'x')};
  TEditHistory history(10);
  for (int paste = 0; paste < 5; ++paste) {
    const std::size_t end = body.Bytes().Size();
    body.Insert(end, std::string(20, 'p'));
    history.Record({end, {}, std::string(20, 'p')}, false);
    history.KeepWithin(body.Bytes().Size());
  }
  for (int paste = 0; paste < 5; ++paste) {
    ASSERT_TRUE(history.CanUndo()) << paste;
    history.Undo(body);
  }
  EXPECT_EQ(body.Bytes().Text(), std::string(200, 'x'));
}

}  // namespace
