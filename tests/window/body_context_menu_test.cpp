// The body's context menu in the real window, opened by a right click as the
// window system sends it: its items in the window's language, each enabled
// only when it has something to do, only Copy and Select All on a message
// that is only read, and its items doing what they say.

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"
#include "window_fixture.h"

namespace {

struct TMenuWords {
  const char* language;
  std::u16string_view undo;
  std::u16string_view redo;
  std::u16string_view cut;
  std::u16string_view copy;
  std::u16string_view paste;
  std::u16string_view erase;
  std::u16string_view selectAll;
  // The access letter of Select All.
  Qt::Key selectAllKey;
};

constexpr TMenuWords kWords[] = {
    {"N", u"&Ongedaan maken", u"Opn&ieuw", u"K&nippen", u"&Kopiëren", u"&Plakken", u"&Verwijderen",
     u"Alles &selecteren", Qt::Key_S},
    {"F", u"&Annuler", u"&Rétablir", u"Co&uper", u"&Copier", u"C&oller", u"&Supprimer",
     u"&Tout sélectionner", Qt::Key_T},
    {"E", u"&Undo", u"&Redo", u"Cu&t", u"&Copy", u"&Paste", u"&Delete", u"Select &All", Qt::Key_A},
    {"D", u"&Rückgängig", u"Wieder&herstellen", u"&Ausschneiden", u"&Kopieren", u"Einf&ügen",
     u"&Löschen", u"Alles au&swählen", Qt::Key_S},
};

void PrintTo(const TMenuWords& words, std::ostream* out) {
  *out << words.language;
}

constexpr std::string_view kBody = "Hello,\r\nsee you at ten.\r\n";

std::string Message(std::string_view sender) {
  return std::string(sender) + "\r\n19-6-1999 14:05:33\r\nteam@example.org\r\n\r\n" +
         std::string(kBody);
}

struct TItem {
  std::u16string text;
  bool enabled;

  bool operator==(const TItem&) const = default;
};

void PrintTo(const TItem& item, std::ostream* out) {
  *out << QString::fromStdU16String(item.text).toStdString()
       << (item.enabled ? " (enabled)" : " (disabled)");
}

class BodyContextMenu : public TWindowTest {
 protected:
  void SetUp() override {
    TWindowTest::SetUp();
    QGuiApplication::clipboard()->clear();
  }

  // Opens the window on a message from the sender, shown and active.
  void OpenFrom(const char* language, std::string_view sender) {
    ASSERT_NE(Open(language, std::string(kOwn), Message(sender)), nullptr);
    ShowAndActivate();
  }

  // A right click into the body, as the window system sends it.
  QMenu* OpenMenu() {
    auto* body = static_cast<QAbstractScrollArea*>(Form1->Memo->Widget());
    const QPoint point = body->viewport()->mapTo(Form1->Widget(), QPoint(40, 6));
    QTest::mouseClick(Window(Form1), Qt::RightButton, Qt::NoModifier, point);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr) << "no menu popped up";
    return menu;
  }

  static std::vector<TItem> Items(const QMenu* menu) {
    std::vector<TItem> items;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) {
        items.push_back({action->text().toStdU16String(), action->isEnabled()});
      }
    }
    return items;
  }

  // The menu's items as a fresh menu shows them, the menu closed again.
  std::vector<TItem> MenuItems() {
    QMenu* menu = OpenMenu();
    if (menu == nullptr) {
      return {};
    }
    std::vector<TItem> items = Items(menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    Settle();
    return items;
  }

  // Clicks the item of the menu that shows this text.
  void Choose(std::u16string_view text) {
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
      if (action->text().toStdU16String() == text) {
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(action).center());
        Settle();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu stayed open";
        return;
      }
    }
    ADD_FAILURE() << "no item " << QString::fromStdU16String(std::u16string(text)).toStdString();
    menu->close();
    Settle();
  }

  // A closed menu deletes itself.
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  std::string Body() const { return Form1->Memo->Text(); }
};

class BodyContextMenuWords : public BodyContextMenu,
                             public ::testing::WithParamInterface<TMenuWords> {};

TEST_P(BodyContextMenuWords, OffersTheEditsInTheWindowsLanguage) {
  const TMenuWords& words = GetParam();
  OpenFrom(words.language, kOwn);
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  const std::vector<TItem> expected = {
      {std::u16string(words.undo), false},     {std::u16string(words.redo), false},
      {std::u16string(words.cut), false},      {std::u16string(words.copy), false},
      {std::u16string(words.paste), true},     {std::u16string(words.erase), false},
      {std::u16string(words.selectAll), true},
  };
  EXPECT_EQ(MenuItems(), expected);
}

// The access letter picks the item, as in every menu.
TEST_P(BodyContextMenuWords, OnAMessageThatIsOnlyReadOffersCopyAndSelectAll) {
  const TMenuWords& words = GetParam();
  OpenFrom(words.language, "anna.berg@example.org");
  ASSERT_TRUE(Form1->Memo->ReadOnly());
  const std::vector<TItem> expected = {{std::u16string(words.copy), false},
                                       {std::u16string(words.selectAll), true}};
  EXPECT_EQ(MenuItems(), expected);

  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, words.selectAllKey);
  Settle();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  const std::vector<TItem> selected = {{std::u16string(words.copy), true},
                                       {std::u16string(words.selectAll), true}};
  EXPECT_EQ(MenuItems(), selected);
  Choose(words.copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello,\nsee you at ten.\n"));
  EXPECT_EQ(Body(), kBody);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, BodyContextMenuWords, ::testing::ValuesIn(kWords),
                         TLanguageCaseName());

// Each item is enabled when it has something to do, and does it.
TEST_F(BodyContextMenu, ItemsFollowTheStateOfTheBody) {
  OpenFrom("E", kOwn);
  ASSERT_TRUE(Form1->Memo->Focused());
  const auto enabled = [&] {
    std::vector<bool> states;
    for (const TItem& item : MenuItems()) {
      states.push_back(item.enabled);
    }
    return states;
  };
  using TStates = std::vector<bool>;
  // Undo, Redo, Cut, Copy, Paste, Delete, Select All.
  EXPECT_EQ(enabled(), (TStates{false, false, false, false, false, false, true}));

  TypeKeys(Window(Form1), "Hi ");
  EXPECT_EQ(Body(), "Hi Hello,\r\nsee you at ten.\r\n");
  EXPECT_EQ(enabled(), (TStates{true, false, false, false, false, false, true}));

  Choose(u"&Undo");
  EXPECT_EQ(Body(), kBody);
  EXPECT_EQ(enabled(), (TStates{false, true, false, false, false, false, true}));
  Choose(u"&Redo");
  EXPECT_EQ(Body(), "Hi Hello,\r\nsee you at ten.\r\n");

  // "Hello" selected from the keyboard.
  for (int key = 0; key < 5; ++key) {
    QTest::keyClick(Window(Form1), Qt::Key_Right, Qt::ShiftModifier);
  }
  EXPECT_EQ(enabled(), (TStates{true, false, true, true, false, true, true}));
  Choose(u"Cu&t");
  EXPECT_EQ(Body(), "Hi ,\r\nsee you at ten.\r\n");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello"));
  EXPECT_EQ(enabled(), (TStates{true, false, false, false, true, false, true}));

  QTest::keyClick(Window(Form1), Qt::Key_End, Qt::ControlModifier);
  Choose(u"&Paste");
  EXPECT_EQ(Body(), "Hi ,\r\nsee you at ten.\r\nHello");

  Choose(u"Select &All");
  Choose(u"&Delete");
  EXPECT_EQ(Body(), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello")) << "Delete copies";
  // Nothing left to select.
  EXPECT_EQ(enabled(), (TStates{true, false, false, false, true, false, false}));
  EXPECT_FALSE(Form1->button->Enabled()) << "the window did not hear of the empty body";
}

}  // namespace
