// The toolkit's floor for the first-paint benchmark: a bare Qt Widgets window with the
// same six controls and sizes as the message window, filled from a message file the
// plainest way (std::ifstream, split at LF, body through QString::fromUtf8).
// It does none of the program's own work: no byte-exact texts, no layout rule, no checks.
// With --editable the body opens editable with the focus and the cursor at its start, as
// a composed message does, and the window asks for activation so that keys reach it.
// Usage: bench_bare_window [--editable] MESSAGE-FILE

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct TBareMessage {
  std::string sender;
  std::string dateLine;
  std::vector<std::string> recipients;
  std::string body;
};

enum class TBodyMode { ReadOnly, Editable };

std::string ReadLine(std::istream& in) {
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return line;
}

TBareMessage ReadBareMessage(const char* path) {
  std::ifstream in(path, std::ios::binary);
  TBareMessage message;
  message.sender = ReadLine(in);
  message.dateLine = ReadLine(in);
  for (std::string line = ReadLine(in); !line.empty(); line = ReadLine(in)) {
    message.recipients.push_back(line);
  }
  message.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return message;
}

// Sizes and positions of the message window after a successful start-up.
void BuildWindow(QWidget& window, const TBareMessage& message, TBodyMode mode) {
  window.setWindowTitle(QString::fromUtf8("Veltrane Mail   " + message.dateLine));
  window.resize(300, 304);

  auto* label1 = new QLabel("From:", &window);
  label1->move(17, 8);
  label1->adjustSize();
  auto* label2 = new QLabel("To:", &window);
  label2->move(17, 32);
  label2->adjustSize();

  auto* from = new QLineEdit(QString::fromUtf8(message.sender), &window);
  from->setGeometry(65, 5, 170, 21);
  from->setReadOnly(true);

  auto* dest = new QListWidget(&window);
  dest->setGeometry(65, 32, 170, 57);
  for (const std::string& recipient : message.recipients) {
    dest->addItem(QString::fromUtf8(recipient));
  }

  auto* memo = new QPlainTextEdit(&window);
  memo->setGeometry(2, 96, 278, 136);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setPlainText(QString::fromUtf8(message.body));

  auto* button = new QPushButton("&Reply", &window);
  button->setGeometry(112, 237, 75, 25);
  if (mode == TBodyMode::Editable) {
    memo->moveCursor(QTextCursor::Start);
    memo->setFocus();
    return;
  }
  memo->setReadOnly(true);
  button->setFocus();
}

}  // namespace

int main(int argc, char** argv) {
  const bool editable = argc == 3 && std::string_view(argv[1]) == "--editable";
  if (argc != 2 && !editable) {
    std::cerr << "usage: bench_bare_window [--editable] MESSAGE-FILE\n";
    return 2;
  }
  const TBodyMode mode = editable ? TBodyMode::Editable : TBodyMode::ReadOnly;
  // Qt sees only the program name, as in the program itself.
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  QWidget window;
  BuildWindow(window, ReadBareMessage(argv[argc - 1]), mode);
  window.show();
  if (mode == TBodyMode::Editable) {
    // Without a window manager nothing else gives the window the keyboard focus.
    window.activateWindow();
  }
  return application.exec();
}
