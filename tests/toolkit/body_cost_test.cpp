// What a key costs in bodies whose text is costly to shape, counted in the
// stretches it lays out: in one cluster of a letter with a long tail of
// accents, in a long chain of emoji joined by ZWJ and in a long line of
// prose, a typed key lays out the stretch it edits and no more, at the start
// of the body as at its end, however the cuts behind the edit move.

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

struct TCostCase {
  const char* name;
  std::string (*body)();
  bool atEnd;
};

const TCostCase kCostCases[] = {
    {"accents_at_the_start", LetterWithAccents, false},
    {"accents_at_the_end", LetterWithAccents, true},
    {"emoji_chain_at_the_start", EmojiJoinedByZwj, false},
    {"emoji_chain_at_the_end", EmojiJoinedByZwj, true},
    {"prose_at_the_start", OneLineOfProse, false},
    {"prose_at_the_end", OneLineOfProse, true},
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
  // A key now and then moves a cut of prose next to the edit: at most one
  // more stretch in four keys.
  EXPECT_LE(view.LayoutsMade() - before, kKeys + kKeys / 4);
}

INSTANTIATE_TEST_SUITE_P(Bodies, BodyCost, testing::ValuesIn(kCostCases), TCaseName());

}  // namespace
