// The names and icon by which the desktop knows the program's windows, as the
// start-up and the first painting leave them: the test binary has a name of
// its own, so the names here cannot come from it.

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "toolkit/form.h"

namespace {

// The theme's sizes that a window carries itself, those that title bars and
// task bars draw; the larger ones come from the theme.
const std::vector<int> kThemeSizes{16, 24, 32, 48, 64};

std::vector<int> SquareSides(const QList<QSize>& sizes) {
  std::vector<int> sides;
  for (const QSize& size : sizes) {
    EXPECT_EQ(size.width(), size.height()) << "a picture that is not square";
    sides.push_back(size.width());
  }
  std::sort(sides.begin(), sides.end());
  return sides;
}

TEST(DesktopIdentity, TheAppIdAndTheWindowClassAreTheDesktopEntrysName) {
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("veltrane-mail"));
  EXPECT_EQ(QGuiApplication::applicationName(), QStringLiteral("veltrane-mail"));
}

// The icon is set once the first window has painted, so that decoding its
// pictures does not delay that painting.
QIcon IconOnceAWindowHasPainted() {
  TForm form;
  form.Show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  EXPECT_TRUE(QTest::qWaitFor([] { return !QGuiApplication::windowIcon().isNull(); }));
  return QGuiApplication::windowIcon();
}

TEST(DesktopIdentity, TheWindowIconHoldsTheThemesSmallSizes) {
  const QIcon icon = IconOnceAWindowHasPainted();
  EXPECT_EQ(SquareSides(icon.availableSizes()), kThemeSizes);
  for (const int side : kThemeSizes) {
    const QImage picture = icon.pixmap(QSize(side, side)).toImage();
    EXPECT_EQ(picture.size(), QSize(side, side));
    EXPECT_TRUE(picture.hasAlphaChannel()) << side;
    // The drawing leaves the corners clear and fills the middle.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << side;
    EXPECT_EQ(qAlpha(picture.pixel(side / 2, side / 2)), 255) << side;
  }
}

TEST(DesktopIdentity, AFormsWindowCarriesTheIcon) {
  IconOnceAWindowHasPainted();
  TForm form;
  EXPECT_EQ(SquareSides(form.Widget()->windowIcon().availableSizes()), kThemeSizes);
}

}  // namespace
