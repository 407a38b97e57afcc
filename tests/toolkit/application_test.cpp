// The application object: the end request before and during the event loop,
// closing the window, exceptions from handlers and from the form's creation,
// and the real error box.

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "error_boxes.h"
#include "runtime/errors.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace {

// Drives the global Application through a probe form that counts its activations and runs code a
// test supplies at creation or activation. The fixture resets Application around each test and
// reads the error boxes from a recorder. Most tests create the form, then call Run or Fire, and
// check the exit code, visibility and boxes. Tests of the real box clear the error presenter first
// and use a watch to inspect and accept it.
class TProbeForm : public TForm {
 public:
  explicit TProbeForm(std::function<void(TProbeForm&)> onCreate = {}) {
    SetBounds(0, 0, 300, 200);
    memo = Add<TMemo>();
    memo->SetBounds(8, 8, 200, 100);
    SetActiveControl(memo);
    // Captures onCreate by copy, because the parameter ends with the constructor while the handler
    // stays with the form.
    OnCreate = [this, onCreate] {
      if (onCreate) {
        onCreate(*this);
      }
    };
    OnActivate = [this] {
      ++activations;
      // Sampled during the activation, since visibility read after Run returns says nothing about
      // this moment.
      visibleWhenActivated = Visible();
      // Calling an empty std::function throws, and most tests leave this one unset.
      if (onActivate) {
        onActivate();
      }
    };
  }

  TMemo* memo;
  std::function<void()> onActivate;
  int activations = 0;
  bool visibleWhenActivated = false;
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->ResetForTests();
    Application->SetTitle(u"Veltrane Test");
  }

  void TearDown() override { Application->ResetForTests(); }

  const std::vector<TErrorBox>& Boxes() const { return recorder.Boxes(); }

  TErrorBoxRecorder recorder;
  TProbeForm* form = nullptr;
};

TEST_F(ApplicationTest, AnEndAskedDuringCreationReturnsAtOnceWithoutShowing) {
  // An end request is no failure: CreateForm still returns true, and Run hands back the 2.
  ASSERT_TRUE(Application->CreateForm(form, [](TProbeForm&) { Application->Terminate(2); }));
  EXPECT_EQ(Application->Run(), 2);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->activations, 0);
}

TEST_F(ApplicationTest, AnExceptionDuringCreationIsShownAndReportedAndNothingRunsAfterIt) {
  EXPECT_FALSE(Application->CreateForm(form, [](TProbeForm&) {
    throw std::runtime_error("Cannot open message.vtmsg: Permission denied.");
  }));
  EXPECT_EQ(
      Boxes(),
      (std::vector<TErrorBox>{{"Veltrane Test", "Cannot open message.vtmsg: Permission denied."}}));
  bool handlerRan = false;
  form->Fire([&handlerRan] { handlerRan = true; });
  EXPECT_FALSE(handlerRan);
  // Nothing here would end an event loop, so Run must also return by itself.
  Application->Run();
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->activations, 0);
}

TEST_F(ApplicationTest, AnExceptionFromALaterHandlerIsShownAndTheProgramGoesOn) {
  ASSERT_TRUE(Application->CreateForm(form));
  form->Fire([] { throw std::runtime_error("Cannot write outbox/a.vtmsg: Disk full."); });
  // An int carries no what() text, so below only a non-empty message is expected for it.
  form->Fire([] { throw 42; });
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], (TErrorBox{"Veltrane Test", "Cannot write outbox/a.vtmsg: Disk full."}));
  EXPECT_FALSE(Boxes()[1].text.empty());
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(ApplicationTest, RunShowsAndActivatesTheFormAndEndsOnRequest) {
  ASSERT_TRUE(Application->CreateForm(form));
  // Set before Run, which activates the form; the request then ends the loop that Run is in.
  form->onActivate = [] { Application->Terminate(0); };
  EXPECT_EQ(Application->Run(), 0);
  EXPECT_EQ(form->activations, 1);
  EXPECT_TRUE(form->visibleWhenActivated);
}

TEST_F(ApplicationTest, ClosingTheWindowEndsWithSuccess) {
  ASSERT_TRUE(Application->CreateForm(form));
  // The zero timer puts off Close until the activation handler has returned to the event loop.
  form->onActivate = [this] { QTimer::singleShot(0, form->Widget(), [this] { form->Close(); }); };
  EXPECT_EQ(Application->Run(), 0);
  EXPECT_FALSE(form->Visible());
}

TEST_F(ApplicationTest, TheErrorBoxIsModalCriticalWithOkAndShowsTheTextAsItIs) {
  Application->SetErrorPresenter({});
  // These start at values other than the expected ones, so the test fails if the watch never sees
  // a box.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString caption;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::StandardButtons buttons;
  bool modal = false;
  const TModalBoxWatch watch([&](QMessageBox& box) {
    icon = box.icon();
    caption = box.windowTitle();
    text = box.text();
    format = box.textFormat();
    buttons = box.standardButtons();
    modal = box.isModal();
    box.accept();
  });
  Application->ShowException(
      std::make_exception_ptr(std::runtime_error("Cannot open <b>x</b>:\r\nDenied.")));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(caption, QStringLiteral("Veltrane Test"));
  // The CR LF arrives as a single line feed, while the tags stay as literal characters.
  EXPECT_EQ(text, QStringLiteral("Cannot open <b>x</b>:\nDenied."));
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(buttons, QMessageBox::Ok);
  EXPECT_TRUE(modal);
}

TEST_F(ApplicationTest, ALongFileNameWrapsAndTheBoxStaysWithinTheScreen) {
  Application->SetErrorPresenter({});
  // 714 characters without a space, so wrapping at words alone could not narrow it.
  const std::string path = "/home/" + std::string(400, 'x') + "/outbox/" + std::string(300, 'y');
  int boxWidth = 0;
  const TModalBoxWatch watch([&](QMessageBox& box) {
    boxWidth = box.frameGeometry().width();
    box.accept();
  });
  Application->ShowException(
      std::make_exception_ptr(EInOutError(TFileAction::Create, path, ENOSPC)));
  // Zero would mean no box was seen, and the upper bound alone would still pass.
  EXPECT_GT(boxWidth, 0);
  EXPECT_LE(boxWidth, QGuiApplication::primaryScreen()->geometry().width());
}

TEST_F(ApplicationTest, TheFormHasNoMaximiseBox) {
  TForm plain;
  plain.SetMaximizeBox(false);
  const Qt::WindowFlags flags = plain.Widget()->windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

}  // namespace
