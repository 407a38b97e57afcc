// TListBox: an unsorted single-selection list whose rows have a fixed height.

#include <QListWidget>
#include <QStyledItemDelegate>

#include <stdexcept>

#include "toolkit/controls.h"
#include "toolkit/focus_notifier.h"
#include "toolkit/form.h"
#include "toolkit/qt_text.h"

namespace {

// Keeps the list's rows in a QListWidget, turning byte strings into Qt text on the way in and back
// on the way out. The delegate gives each row its height, read from the box's itemHeight, while
// the width stays Qt's own.
class TRowDelegate : public QStyledItemDelegate {
 public:
  TRowDelegate(QObject* parent, const int& height)
      : QStyledItemDelegate(parent), rowHeight(height) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight};
  }

 private:
  // A reference, not a copy: SetItemHeight changes the box's field and the delegate sees it at the
  // next sizeHint, so the field must outlive any layout.
  const int& rowHeight;
};

}  // namespace

TListBox::TListBox(TForm& form)
    : TWinControl(form, new TFocusNotifier<QListWidget>(form.Widget(), [this] { Entered(); })),
      list(static_cast<QListWidget*>(widget)) {
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSortingEnabled(false);
  list->setUniformItemSizes(true);
  list->setItemDelegate(new TRowDelegate(list, itemHeight));
}

void TListBox::Clear() {
  list->clear();
}

void TListBox::Add(std::string_view item) {
  list->addItem(ToQString(item));
}

int TListBox::Count() const {
  return list->count();
}

std::string TListBox::Item(int index) const {
  if (index < 0 || index >= list->count()) {
    // QListWidget::item returns null outside the range, and the line below would dereference it.
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ").");
  }
  return FromQString(list->item(index)->text());
}

std::vector<std::string> TListBox::Items() const {
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(list->count()));
  for (int index = 0; index < list->count(); ++index) {
    items.push_back(FromQString(list->item(index)->text()));
  }
  return items;
}

void TListBox::SetItemHeight(int value) {
  itemHeight = value;
  // Qt can't notice that the height changed, so the layout is asked for here.
  list->doItemsLayout();
}
