#pragma once
// The body control in a real form, for the tests of what it offers besides
// the keyboard: input methods, a screen reader, drops and its look. The caret
// stays on while the fixture lives, so that a picture of the body does not
// depend on when it is taken; a test of the blinking sets its own time.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "all_controls_form.h"
#include "toolkit/body/body_view.h"

inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

class BodyServicesTest : public ::testing::Test {
 protected:
  BodyServicesTest() : flashTime(QGuiApplication::styleHints()->cursorFlashTime()) {
    QGuiApplication::styleHints()->setCursorFlashTime(0);
  }
  ~BodyServicesTest() override { QGuiApplication::styleHints()->setCursorFlashTime(flashTime); }

  TBodyView* View() const { return static_cast<TBodyView*>(form->memo->Widget()); }
  std::string Bytes() const { return View()->Editor().Bytes().Text(); }
  QImage Picture() const { return View()->viewport()->grab().toImage(); }

  // Shown and active, the focus in the body.
  void Show() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    ASSERT_TRUE(View()->hasFocus());
  }

  const int flashTime;
  std::unique_ptr<TAllControlsForm> form = std::make_unique<TAllControlsForm>();
};
