#pragma once
// A Qt widget class that reports each focus-in after the widget itself has
// taken the focus, so that a handler may move the focus on at once.

#include <QFocusEvent>
#include <QWidget>

#include <functional>
#include <utility>

template <class TQtWidget>
class TFocusNotifier : public TQtWidget {
 public:
  TFocusNotifier(QWidget* parent, std::function<void()> notify)
      : TQtWidget(parent), onFocusIn(std::move(notify)) {}

 protected:
  void focusInEvent(QFocusEvent* event) override {
    TQtWidget::focusInEvent(event);
    onFocusIn();
  }

 private:
  std::function<void()> onFocusIn;
};
