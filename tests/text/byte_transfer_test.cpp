// Bytes moved or copied within the body as one replacement: each case of a
// table applied to the editor and, as a removal and an insertion, to a plain
// byte string; the two must agree, the moved bytes must stand where the
// transfer says, and one undo must give the text back.

#include "text/byte_transfer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "case_name.h"
#include "text/body_editor.h"

namespace {

struct TTransferCase {
  const char* name;
  std::string_view text;
  std::size_t from;
  std::size_t to;
  std::size_t at;
  bool copy;
};

// An escaped byte (ED B2 80 for 0x80) and lone CR and LF are bytes like any.
const TTransferCase kTransfers[] = {
    {"move_forward", "alpha beta gamma", 6, 11, 16, false},
    {"move_backward", "alpha beta gamma", 11, 16, 0, false},
    {"move_to_just_after", "abcdef", 0, 2, 3, false},
    {"move_to_just_before", "abcdef", 3, 5, 2, false},
    {"move_lines", "one\r\ntwo\r\nthree", 5, 10, 0, false},
    {"move_escaped_bytes",
     "a\xED\xB2\x80"
     "b c\xED\xB3\xBF",
     0, 5, 8, false},
    {"move_a_lone_cr_next_to_a_lone_lf", "ab\rcd\nef", 1, 3, 5, false},
    {"copy_forward", "alpha beta", 0, 5, 10, true},
    {"copy_backward", "alpha beta", 6, 10, 0, true},
    {"copy_next_to_itself", "ab", 0, 2, 2, true},
    {"copy_escaped_bytes", "\xED\xB2\x80\r\n", 0, 5, 0, true},
};

void PrintTo(const TTransferCase& row, std::ostream* out) {
  *out << row.name;
}

// The model: take the bytes out, then put them in where the place has gone.
std::string Model(const TTransferCase& row, std::size_t& start) {
  std::string text(row.text);
  const std::string moved = text.substr(row.from, row.to - row.from);
  start = row.at;
  if (!row.copy) {
    text.erase(row.from, moved.size());
    if (row.at > row.to) {
      start -= moved.size();
    }
  }
  text.insert(start, moved);
  return text;
}

class ByteTransfers : public testing::TestWithParam<TTransferCase> {};

TEST_P(ByteTransfers, AgreeWithTakingOutAndPuttingInAndUndoAsOne) {
  const TTransferCase& row = GetParam();
  TBodyEditor editor{std::string(row.text)};
  const TTransfer transfer = row.copy ? CopyBytes(editor.Bytes(), row.from, row.to, row.at)
                                      : MoveBytes(editor.Bytes(), row.from, row.to, row.at);
  ASSERT_TRUE(transfer.Changes());
  ASSERT_TRUE(editor.Replace(transfer.from, transfer.to, transfer.bytes, TEditKind::Whole));
  std::size_t start = 0;
  EXPECT_EQ(editor.Bytes().Text(), Model(row, start));
  EXPECT_EQ(transfer.start, start);
  EXPECT_EQ(editor.Bytes().Slice(transfer.start, transfer.end - transfer.start),
            row.text.substr(row.from, row.to - row.from));
  EXPECT_TRUE(editor.Undo());
  EXPECT_EQ(editor.Bytes().Text(), row.text);
  EXPECT_FALSE(editor.CanUndo()) << "the transfer took more than one step";
}

INSTANTIATE_TEST_SUITE_P(Table, ByteTransfers, testing::ValuesIn(kTransfers), TCaseName());

// Onto itself, or next to itself, a move would leave the text as it is.
TEST(ByteTransfer, AMoveWithinItsOwnRangeChangesNothing) {
  const TGapBuffer buffer{std::string("alpha beta gamma")};
  for (const std::size_t at : {6u, 8u, 11u}) {
    EXPECT_FALSE(MoveBytes(buffer, 6, 11, at).Changes()) << "onto " << at;
  }
  EXPECT_FALSE(MoveBytes(buffer, 6, 6, 0).Changes()) << "nothing to move";
  EXPECT_FALSE(CopyBytes(buffer, 6, 6, 0).Changes()) << "nothing to copy";
}

}  // namespace
