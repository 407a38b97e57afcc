// The error boxes' recorder and the watch for the real box.

#include "error_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QWindow>

#include <utility>

#include "toolkit/application.h"

TErrorBoxRecorder::TErrorBoxRecorder() {
  Application->SetErrorPresenter([this](const std::string& caption, const std::string& text) {
    boxes.push_back({caption, text});
  });
}

// The presenter holds this recorder; no later test may call it.
TErrorBoxRecorder::~TErrorBoxRecorder() {
  Application->SetErrorPresenter({});
}

TModalBoxWatch::TModalBoxWatch(std::function<void(QMessageBox& box)> action)
    : act(std::move(action)) {
  QObject::connect(&poll, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (seen || box == nullptr || !box->isVisible() || box->windowHandle() == nullptr) {
      return;
    }
    seen = true;
    poll.stop();
    act(*box);
  });
  poll.start(10);
}
