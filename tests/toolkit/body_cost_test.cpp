// What a key costs in bodies whose text is costly to shape, counted in the
// segments it lays out: in one cluster of a letter with a long tail of
// accents, in a long chain of emoji joined by ZWJ and in a long line of
// prose, a typed key lays out the stretch it edits and no more, at the start
// of the body as at its end, however the cuts behind the edit move; in a
// paragraph where no line may break, no more than the view shows after it.

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case_name.h"
#include "toolkit/body/body_view.h"

namespace {

std::string LetterWithAccents() {
  std::string body = "a";
  for (int accent = 0; accent < 100000; ++accent) {
    body += "\xCC\x81";
  }
  return body;
}

std::string EmojiJoinedByZwj() {
  std::string body;
  while (body.size() < 2000000) {
    body += "\xF0\x9F\x91\xA8\xE2\x80\x8D";
  }
  return body + "\xF0\x9F\x91\xA8";
}

std::string OneLineOfProse() {
  std::string body;
  for (int word = 0; body.size() < 2000000; ++word) {
    body += "word" + std::to_string(word % 97) + " ";
  }
  return body;
}

// A paragraph of lone LF bytes, each a stand-in, none a place to break.
std::string StandIns() {
  return std::string(8000, '\n');
}

std::string LettersWithoutSpace() {
  std::string body;
  while (body.size() < 2000000) {
    body += "Pleasefindthefiguresforthesecondquarterbelow";
  }
  return body;
}

struct TCostCase {
  const char* name;
  std::string (*body)();
  bool atEnd;
  // The segments a key lays out, at most.
  double perKey;
};

// A key now and then moves a cut of prose next to the edit: at most one more
// stretch in four keys.
constexpr double kEditedOnly = 1.25;
// Where no line may break, a key moves the start of every line after it: it
// lays out again what the view shows after the edit, a segment or two, and
// the first lines of a paragraph's last piece, whose text the key moved.
constexpr double kShownAfterTheEdit = 2.5;

const TCostCase kCostCases[] = {
    {"accents_at_the_start", LetterWithAccents, false, kEditedOnly},
    {"accents_at_the_end", LetterWithAccents, true, kEditedOnly},
    {"emoji_chain_at_the_start", EmojiJoinedByZwj, false, kEditedOnly},
    {"emoji_chain_at_the_end", EmojiJoinedByZwj, true, kEditedOnly},
    {"prose_at_the_start", OneLineOfProse, false, kEditedOnly},
    {"prose_at_the_end", OneLineOfProse, true, kEditedOnly},
    {"stand_ins_at_the_start", StandIns, false, kShownAfterTheEdit},
    {"stand_ins_at_the_end", StandIns, true, kEditedOnly},
    {"letters_without_space_at_the_start", LettersWithoutSpace, false, kShownAfterTheEdit},
    {"letters_without_space_at_the_end", LettersWithoutSpace, true, kEditedOnly},
};

class BodyCost : public testing::TestWithParam<TCostCase> {};

TEST_P(BodyCost, AKeyLaysOutOnlyTheStretchItEdits) {
  TBodyView view(nullptr);
  QFont font = QApplication::font();
  font.setPixelSize(12);
  view.setFont(font);
  view.resize(400, 300);
  view.SetText(GetParam().body());
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  view.setFocus();
  if (GetParam().atEnd) {
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
  }
  // The first keys lay out what the view shows once.
  for (int key = 0; key < 3; ++key) {
    QTest::keyClick(&view, Qt::Key_X);
    view.viewport()->repaint();
  }
  const std::size_t before = view.LayoutsMade();
  constexpr int kKeys = 20;
  for (int key = 0; key < kKeys; ++key) {
    QTest::keyClick(&view, Qt::Key_X);
    view.viewport()->repaint();
  }
  EXPECT_LE(static_cast<double>(view.LayoutsMade() - before), kKeys * GetParam().perKey);
}

INSTANTIATE_TEST_SUITE_P(Bodies, BodyCost, testing::ValuesIn(kCostCases), TCaseName());

}  // namespace
