// The editable body with its cursor: each edit of a table applied to the
// editor and to a plain byte string, compared after every step, with the
// cursor and selection where a text field leaves them; undo taking a table's
// steps back; and characters counted as a text field counts them, a line
// break one.

#include "text/body_editor.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"

namespace {

struct TReplaceStep {
  std::size_t from;
  std::size_t to;
  std::string_view bytes;
  TEditKind kind = TEditKind::Typed;
};

struct TEditorCase {
  const char* name;
  std::string_view start;
  std::vector<TReplaceStep> steps;
  // Undo steps that take every step back.
  int undos;
};

const TEditorCase kEditorCases[] = {
    {.name = "typing_a_word",
     .start = "\r\n--------\r\nHi",
     .steps = {{0, 0, "T"}, {1, 1, "h"}, {2, 2, "x"}},
     .undos = 1},
    {.name = "backspace_run",
     .start = "Thanks a lot",
     .steps = {{11, 12, ""}, {10, 11, ""}, {9, 10, ""}},
     .undos = 1},
    {.name = "typing_over_a_selection_then_on",
     .start = "Hello world",
     .steps = {{6, 11, "W"}, {7, 7, "o"}},
     .undos = 1},
    {.name = "a_paste_and_a_new_line_are_steps_of_their_own",
     .start = "ab",
     .steps = {{1, 1, "x"}, {2, 2, "\r\n", TEditKind::Whole}, {4, 4, "pasted", TEditKind::Whole}},
     .undos = 3},
    {.name = "utf8_and_escapes",
     .start = "\xC3\xA4\xED\xB2\x80z",
     .steps = {{2, 5, "", TEditKind::Whole}, {0, 2, "\xF0\x9F\x98\x80"}},
     .undos = 2},
    {.name = "past_the_end_is_the_end",
     .start = "ab",
     .steps = {{7, 9, "c", TEditKind::Whole}},
     .undos = 1},
    // Edits that take out most of the body, whose storage their step takes.
    {.name = "typing_over_everything_then_on",
     .start = "Hello world\r\nsecond \xC3\xA4 line\r\n",
     .steps = {{0, 29, "N"}, {1, 1, "e"}, {2, 2, "w"}},
     .undos = 1},
    {.name = "most_of_the_body_replaced_around_the_last_edit",
     .start = "Hello world\r\nsecond \xC3\xA4 line\r\n",
     .steps = {{11, 12, ""}, {2, 22, "Y", TEditKind::Whole}, {3, 3, "z"}, {1, 2, ""}},
     .undos = 4},
    {.name = "most_of_the_body_erased_then_backspace_and_delete_join_it",
     .start = "abcdefghijklmnopqrst",
     .steps = {{2, 19, ""}, {1, 2, ""}, {1, 2, ""}, {0, 1, ""}},
     .undos = 1},
    {.name = "a_paste_over_everything_then_typing",
     .start = "old\r\ntext",
     .steps = {{0, 9, "pasted\r\n", TEditKind::Whole}, {8, 8, "x"}, {0, 9, ""}},
     .undos = 3},
};

class BodyEditorSteps : public testing::TestWithParam<TEditorCase> {};

TEST_P(BodyEditorSteps, AgreeWithAByteStringAndUndoToTheStart) {
  const TEditorCase& test = GetParam();
  TBodyEditor editor{std::string(test.start)};
  std::string model(test.start);
  for (const TReplaceStep& step : test.steps) {
    const std::size_t from = std::min(step.from, model.size());
    const std::size_t to = std::clamp(step.to, from, model.size());
    editor.Replace(step.from, step.to, step.bytes, step.kind);
    model.replace(from, to - from, step.bytes);
    EXPECT_EQ(editor.Bytes().Text(), model);
    EXPECT_EQ(editor.Cursor(), from + step.bytes.size());
    EXPECT_FALSE(editor.HasSelection());
  }
  const unsigned long revision = editor.Revision();
  for (int undo = 0; undo < test.undos; ++undo) {
    EXPECT_TRUE(editor.Undo());
  }
  EXPECT_FALSE(editor.CanUndo());
  EXPECT_EQ(editor.Bytes().Text(), test.start);
  EXPECT_GT(editor.Revision(), revision);
  while (editor.Redo()) {
  }
  EXPECT_EQ(editor.Bytes().Text(), model);
}

INSTANTIATE_TEST_SUITE_P(Table, BodyEditorSteps, testing::ValuesIn(kEditorCases), TCaseName());

// Whoever keeps the bytes that an edit took out, as the primary selection
// does, reads them as they were while Backspace runs grow their step, and
// undo and redo still take the whole step back and make it again; the same
// for a step that took the body's storage.
TEST(BodyEditor, TheBytesAnEditTookOutStayAsTheyWereWhileItsStepGrows) {
  struct TErase {
    std::size_t from;
    std::size_t to;
    const char* kept;
    const char* left;  // after two Backspaces
  };
  for (const TErase erase : {TErase{6, 11, "world", "Hell"}, TErase{2, 11, "llo world", ""}}) {
    SCOPED_TRACE(erase.kept);
    TBodyEditor editor{"Hello world"};
    const std::optional<TSharedBytes> removed =
        editor.Replace(erase.from, erase.to, "", TEditKind::Typed);
    ASSERT_TRUE(removed);
    const std::shared_ptr<const std::string> kept = removed->Share();
    editor.Replace(erase.from - 1, erase.from, "", TEditKind::Typed);
    editor.Replace(erase.from - 2, erase.from - 1, "", TEditKind::Typed);
    EXPECT_EQ(editor.Bytes().Text(), erase.left);
    EXPECT_EQ(*kept, erase.kept);
    EXPECT_TRUE(editor.Undo());
    EXPECT_FALSE(editor.CanUndo()) << "the Backspace run is not one step";
    EXPECT_EQ(editor.Bytes().Text(), "Hello world");
    EXPECT_TRUE(editor.Redo());
    EXPECT_EQ(editor.Bytes().Text(), erase.left);
    EXPECT_EQ(*kept, erase.kept);
  }
}

// A selection that would end between the CR and the LF of a line break,
// where typing over it would split the break, takes the whole break.
TEST(BodyEditor, ASelectionNeverEndsInsideALineBreak) {
  TBodyEditor editor{"ab\r\ncd"};
  editor.Select(3, 0);
  EXPECT_EQ(editor.Anchor(), 4u);
  EXPECT_EQ(editor.Cursor(), 0u);
  editor.Select(1, 3);
  EXPECT_EQ(editor.SelectedBytes(), "b\r\n");
  editor.Select(3, 3);
  EXPECT_EQ(editor.Cursor(), 4u);
  EXPECT_FALSE(editor.HasSelection());
}

TEST(BodyEditor, TheSelectionIsReplacedWholeAndCollapsesAfterTheNewText) {
  TBodyEditor editor{"Hello world"};
  editor.Select(11, 6);
  EXPECT_EQ(editor.SelectedBytes(), "world");
  EXPECT_EQ(editor.SelectionStart(), 6u);
  EXPECT_TRUE(editor.ReplaceSelection("there", TEditKind::Typed));
  EXPECT_EQ(editor.Bytes().Text(), "Hello there");
  EXPECT_EQ(editor.Cursor(), 11u);
  EXPECT_EQ(editor.Anchor(), 11u);
  EXPECT_FALSE(editor.ReplaceSelection("", TEditKind::Typed)) << "an empty edit changed something";
}

TEST(BodyEditor, MovingWithExtendKeepsTheAnchorAndAMoveSealsTheTypingRun) {
  TBodyEditor editor{"abc"};
  editor.MoveTo(1, false);
  editor.MoveTo(99, true);
  EXPECT_EQ(editor.Anchor(), 1u);
  EXPECT_EQ(editor.Cursor(), 3u);
  editor.MoveTo(0, false);
  editor.Replace(0, 0, "x", TEditKind::Typed);
  editor.MoveTo(3, false);
  editor.Replace(3, 3, "y", TEditKind::Typed);
  editor.Undo();
  EXPECT_EQ(editor.Bytes().Text(), "xabc");
}

// What the program puts before the body is not the user's to undo.
TEST(BodyEditor, APrependIsNotUndoneAndDropsTheHistory) {
  TBodyEditor editor{"Hello"};
  editor.Replace(5, 5, "!", TEditKind::Typed);
  editor.Prepend("\r\n--------\r\n");
  EXPECT_EQ(editor.Bytes().Text(), "\r\n--------\r\nHello!");
  EXPECT_FALSE(editor.CanUndo());
  EXPECT_EQ(editor.Cursor(), 0u);
  editor.Reset("new");
  EXPECT_EQ(editor.Bytes().Text(), "new");
  EXPECT_FALSE(editor.CanUndo());
}

struct TCharacterCase {
  const char* name;
  std::string_view text;
  // Each cursor position's character, a line break one.
  std::vector<std::pair<std::size_t, std::size_t>> positions;
};

const TCharacterCase kCharacterCases[] = {
    {.name = "line_breaks_count_one",
     .text = "ab\r\ncd\r\n",
     .positions = {{0, 0}, {2, 2}, {4, 3}, {6, 5}, {8, 6}}},
    {.name = "lone_cr_and_lf_count_one_each",
     .text = "a\rb\nc",
     .positions = {{1, 1}, {2, 2}, {4, 4}, {5, 5}}},
    {.name = "astral_counts_two_units",
     .text = "\xF0\x9F\x98\x80x\r\ny",
     .positions = {{0, 0}, {4, 2}, {5, 3}, {7, 4}, {8, 5}}},
    {.name = "escape_counts_one",
     .text = "\xED\xB2\x80\r\n\xC3\xA4",
     .positions = {{3, 1}, {5, 2}, {7, 3}}},
    {.name = "empty_lines", .text = "\r\n\r\n", .positions = {{0, 0}, {2, 1}, {4, 2}}},
};

class BodyCharacters : public testing::TestWithParam<TCharacterCase> {};

TEST_P(BodyCharacters, CountAsATextFieldCountsAndComeBack) {
  const TCharacterCase& test = GetParam();
  const TBodyText body{std::string(test.text)};
  for (const auto& [position, character] : test.positions) {
    EXPECT_EQ(body.CharacterOf(position), character) << "at byte " << position;
    EXPECT_EQ(body.PositionOfCharacter(character), position) << "character " << character;
  }
  EXPECT_EQ(body.PositionOfCharacter(1000), test.text.size()) << "past the end";
}

INSTANTIATE_TEST_SUITE_P(Table, BodyCharacters, testing::ValuesIn(kCharacterCases), TCaseName());

}  // namespace
