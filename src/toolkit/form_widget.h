#pragma once
// The Qt window behind a TForm: passes its resize, activation and close
// events to the form, and filters the application's key events for the
// widgets inside it, so the form sees them before the focused control.

#include <QWidget>

class TForm;

class TFormWidget : public QWidget {
 public:
  explicit TFormWidget(TForm& form);
  ~TFormWidget() override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool FilterKey(QWidget* target, QEvent* event);
  void CheckFrame();

  TForm& form;
  bool painted = false;
  QSize knownFrame{0, 0};
};
