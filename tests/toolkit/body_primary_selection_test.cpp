// The body's selection as other programs paste it from the X11 primary
// selection: what they receive is what was selected when the selection went,
// however the body changes after it, and its bytes become text only when a
// program asks for them. Qt's offscreen platform has no primary selection, so
// a board of the tests' own stands in for it.

#include <QApplication>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case_name.h"
#include "toolkit/body/body_view.h"
#include "toolkit/body/primary_selection.h"
#include "toolkit/body/selection_board.h"

namespace {

// The primary selection as Qt's clipboard keeps it: it owns the offer it
// holds and deletes it when another comes or another program takes the
// selection, and it is asked for plain text as another program asks.
class TTestBoard : public TSelectionBoard {
 public:
  bool Supported() const override { return true; }
  const QMimeData* Held() const override { return held.get(); }
  void Offer(QMimeData* offer) override {
    ++offers;
    if (offer != held.get()) {
      held.reset(offer);
    }
  }

  void TakeAway() { held.reset(); }
  QString Ask() const { return held ? held->text() : QString(); }
  std::size_t Conversions() const {
    const auto* offer = dynamic_cast<const TPrimarySelection*>(held.get());
    return offer != nullptr ? offer->Conversions() : 0;
  }

  std::unique_ptr<QMimeData> held;
  int offers = 0;
};

// A line break, a letter beyond ASCII and a byte the locale could not decode
// (its escape), each of which other programs receive in a form of its own.
const std::string kBody =
    "Gr\xC3\xBC\xC3\x9F"
    "e\r\nline two \xED\xB3\xA9 end\r\n";
const QString kBodyText = QString::fromUtf8(
    "Gr\xC3\xBC\xC3\x9F"
    "e\nline two \xEF\xBF\xBD end\n");

// Public, for the tables' actions.
class BodyPrimarySelection : public testing::Test {
 public:
  BodyPrimarySelection() { TSelectionBoard::Use(&board); }
  ~BodyPrimarySelection() override {
    view.reset();
    TSelectionBoard::Use(nullptr);
  }

  void SetUp() override { ShowNewView(); }

  void ShowNewView() {
    view = std::make_unique<TBodyView>(nullptr);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    view->setFont(font);
    view->resize(240, 120);
    view->SetText(kBody);
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->setFocus();
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(view.get(), key, modifiers);
  }
  void SelectAll() { Key(Qt::Key_A, Qt::ControlModifier); }

  TTestBoard board;
  std::unique_ptr<TBodyView> view;
};

struct TAfterSelectAll {
  const char* name;
  void (*act)(BodyPrimarySelection& test);
};

const TAfterSelectAll kAfterSelectAll[] = {
    {"Right", [](BodyPrimarySelection& t) { t.Key(Qt::Key_Right); }},
    {"Typing", [](BodyPrimarySelection& t) { QTest::keyClicks(t.view.get(), "new"); }},
    {"TypingThenUndo",
     [](BodyPrimarySelection& t) {
       QTest::keyClicks(t.view.get(), "new");
       t.Key(Qt::Key_Z, Qt::ControlModifier);
     }},
    {"TypingThenUndoAndRedo",
     [](BodyPrimarySelection& t) {
       QTest::keyClicks(t.view.get(), "new");
       t.Key(Qt::Key_Z, Qt::ControlModifier);
       t.Key(Qt::Key_Y, Qt::ControlModifier);
     }},
    {"RightThenTyping",
     [](BodyPrimarySelection& t) {
       t.Key(Qt::Key_Right);
       QTest::keyClicks(t.view.get(), "new");
     }},
    {"LeftThenTyping",
     [](BodyPrimarySelection& t) {
       t.Key(Qt::Key_Left);
       QTest::keyClicks(t.view.get(), "new");
     }},
    {"RightThenBackspace",
     [](BodyPrimarySelection& t) {
       t.Key(Qt::Key_Right);
       t.Key(Qt::Key_Backspace);
     }},
    {"Delete", [](BodyPrimarySelection& t) { t.Key(Qt::Key_Delete); }},
    {"ANewText", [](BodyPrimarySelection& t) { t.view->SetText("other"); }},
    {"TextPutBefore", [](BodyPrimarySelection& t) { t.view->Prepend("before\r\n"); }},
};

class BodyPrimarySelectionAfterSelectAll : public BodyPrimarySelection,
                                           public testing::WithParamInterface<TAfterSelectAll> {};

TEST_P(BodyPrimarySelectionAfterSelectAll, OffersTheWholeOldTextConvertedOnlyWhenAsked) {
  SelectAll();
  GetParam().act(*this);
  ASSERT_NE(board.Held(), nullptr);
  EXPECT_EQ(board.Held()->formats(), QStringList{QStringLiteral("text/plain")});
  EXPECT_EQ(board.Conversions(), 0u);
  EXPECT_EQ(board.Ask(), kBodyText);
  EXPECT_EQ(board.Conversions(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Edits, BodyPrimarySelectionAfterSelectAll,
                         testing::ValuesIn(kAfterSelectAll), TCaseName());

// The offer of "two" in "one two three" after the cursor has gone to a place
// and an edit has been made there: before the selected bytes, right at either
// end of them, after them, or over them.
struct TEditBeside {
  const char* name;
  std::size_t cursor;
  void (*edit)(BodyPrimarySelection& test);
  const char* offered = "two";
};

void TypeXy(BodyPrimarySelection& t) {
  QTest::keyClicks(t.view.get(), "xy");
}
void Backspace(BodyPrimarySelection& t) {
  t.Key(Qt::Key_Backspace);
}
void Delete(BodyPrimarySelection& t) {
  t.Key(Qt::Key_Delete);
}
void TypeXyThenUndo(BodyPrimarySelection& t) {
  TypeXy(t);
  t.Key(Qt::Key_Z, Qt::ControlModifier);
}
void SelectAcrossAndType(BodyPrimarySelection& t) {
  t.Key(Qt::Key_Right, Qt::ShiftModifier);
  t.Key(Qt::Key_Right, Qt::ShiftModifier);
  TypeXy(t);
}

const TEditBeside kEditsBeside[] = {
    {"TypedAtTheStartOfTheBody", 0, TypeXy},
    {"TypedRightBeforeIt", 4, TypeXy},
    {"TypedRightAfterIt", 7, TypeXy},
    {"TypedAtTheEndOfTheBody", 13, TypeXy},
    {"BackspaceRightBeforeIt", 4, Backspace},
    {"DeleteRightBeforeIt", 3, Delete},
    {"BackspaceOfItsLastByte", 7, Backspace},
    {"DeleteOfItsFirstByte", 4, Delete},
    {"DeleteRightAfterIt", 7, Delete},
    {"TypedBeforeItThenUndone", 0, TypeXyThenUndo},
    {"TypedAfterItThenUndone", 13, TypeXyThenUndo},
    // A new selection, and its offer in place of the one before.
    {"TypedOverItsStart", 3, SelectAcrossAndType, " t"},
};

class BodyPrimarySelectionEditBeside : public BodyPrimarySelection,
                                       public testing::WithParamInterface<TEditBeside> {};

TEST_P(BodyPrimarySelectionEditBeside, OffersWhatWasSelected) {
  view->SetText("one two three");
  view->SelectRange(4, 7);
  view->SetCursorPosition(GetParam().cursor);
  GetParam().edit(*this);
  EXPECT_EQ(board.Conversions(), 0u);
  EXPECT_EQ(board.Ask(), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(Places, BodyPrimarySelectionEditBeside, testing::ValuesIn(kEditsBeside),
                         TCaseName());

// The offer of a selection gone, after edits that take all of its bytes out,
// with more around them or without, and then grow their undo step or take
// it back: what it offers is still what was selected.
struct TEditTakingItOut {
  const char* name;
  std::size_t from;  // of the selection in "one two three"
  std::size_t to;
  std::size_t cursor;
  void (*edit)(BodyPrimarySelection& test);
  const char* offered;
};

void EraseWordBefore(BodyPrimarySelection& t) {
  t.Key(Qt::Key_Backspace, Qt::ControlModifier);
}
void EraseWordAfter(BodyPrimarySelection& t) {
  t.Key(Qt::Key_Delete, Qt::ControlModifier);
}
void BackspaceThrice(BodyPrimarySelection& t) {
  for (int press = 0; press < 3; ++press) {
    Backspace(t);
  }
}
void DeleteThrice(BodyPrimarySelection& t) {
  for (int press = 0; press < 3; ++press) {
    Delete(t);
  }
}
void EraseWordBeforeThenUndo(BodyPrimarySelection& t) {
  EraseWordBefore(t);
  t.Key(Qt::Key_Z, Qt::ControlModifier);
}
void BackspaceThriceThenUndoAndRedo(BodyPrimarySelection& t) {
  BackspaceThrice(t);
  t.Key(Qt::Key_Z, Qt::ControlModifier);
  t.Key(Qt::Key_Y, Qt::ControlModifier);
}

const TEditTakingItOut kEditsTakingItOut[] = {
    {"TheWordErasedExactly", 4, 7, 7, EraseWordBefore, "two"},
    {"TheWordErasedWithTheSpaceAfterIt", 4, 7, 8, EraseWordBefore, "two"},
    {"PartOfAWordErasedWithTheRest", 5, 7, 4, EraseWordAfter, "wo"},
    {"ALetterThatBackspaceRunsOnFrom", 6, 7, 7, BackspaceThrice, "o"},
    {"ALetterThatDeleteRunsOnFrom", 4, 5, 4, DeleteThrice, "t"},
    {"TheWordErasedThenUndone", 4, 7, 7, EraseWordBeforeThenUndo, "two"},
    {"ALetterBackspacedOnFromThenUndoneAndRedone", 6, 7, 7, BackspaceThriceThenUndoAndRedo, "o"},
};

class BodyPrimarySelectionEditTakingItOut : public BodyPrimarySelection,
                                            public testing::WithParamInterface<TEditTakingItOut> {};

TEST_P(BodyPrimarySelectionEditTakingItOut, OffersWhatWasSelected) {
  view->SetText("one two three");
  view->SelectRange(GetParam().from, GetParam().to);
  view->SetCursorPosition(GetParam().cursor);
  GetParam().edit(*this);
  EXPECT_EQ(board.offers, 1) << "a new selection was offered";
  EXPECT_EQ(board.Conversions(), 0u);
  EXPECT_EQ(board.Ask(), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(Edits, BodyPrimarySelectionEditTakingItOut,
                         testing::ValuesIn(kEditsTakingItOut), TCaseName());

TEST_F(BodyPrimarySelection, ALiveSelectionIsReadWhenAskedWithoutANewOffer) {
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(board.Ask(), "Gr");
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(board.Ask(), QString::fromUtf8("Gr\xC3\xBC"));
  EXPECT_EQ(board.offers, 1);
  EXPECT_EQ(board.Conversions(), 2u);
}

TEST_F(BodyPrimarySelection, ANewSelectionReplacesTheKeptOffer) {
  SelectAll();
  Key(Qt::Key_Right);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(board.offers, 2);
  QTest::keyClicks(view.get(), "x");
  EXPECT_EQ(board.Ask(), "\n");
}

TEST_F(BodyPrimarySelection, OnceAnotherProgramTookItNothingIsOfferedUntilANewSelection) {
  SelectAll();
  Key(Qt::Key_Right);
  board.TakeAway();
  QTest::keyClicks(view.get(), "x");
  Key(Qt::Key_Left);
  EXPECT_EQ(board.Held(), nullptr);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(board.Ask(), "\n");
}

TEST_F(BodyPrimarySelection, MovingWithoutASelectionOffersNothing) {
  Key(Qt::Key_Right);
  QTest::keyClicks(view.get(), "x");
  EXPECT_EQ(board.Held(), nullptr);
  EXPECT_EQ(board.offers, 0);
}

// The clipboard keeps the offer after the control is gone, until another
// program takes the selection or the program ends.
TEST_F(BodyPrimarySelection, OutlivesTheBody) {
  for (const bool kept : {false, true}) {
    ShowNewView();
    SelectAll();
    if (kept) {
      Key(Qt::Key_Right);
    }
    view.reset();
    EXPECT_EQ(board.Conversions(), 0u) << "kept " << kept;
    EXPECT_EQ(board.Ask(), kBodyText) << "kept " << kept;
  }
}

}  // namespace
