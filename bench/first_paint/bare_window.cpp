// The toolkit's floor for the first-paint benchmark: a bare Qt Widgets window with the
// same six controls and sizes as the message window, filled from a message file the
// plainest way (std::ifstream, split at LF, body through QString::fromUtf8).
// It does none of the program's own work: no byte-exact texts, no layout rule, no checks.
// Usage: bench_bare_window MESSAGE-FILE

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
#include <vector>

namespace {

struct TBareMessage {
  std::string sender;
  std::string dateLine;
  std::vector<std::string> recipients;
  std::string body;
};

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
void BuildWindow(QWidget& window, const TBareMessage& message) {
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
  memo->setReadOnly(true);

  auto* button = new QPushButton("&Reply", &window);
  button->setGeometry(112, 237, 75, 25);
  button->setFocus();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bench_bare_window MESSAGE-FILE\n";
    return 2;
  }
  // Qt sees only the program name, as in the program itself.
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  QWidget window;
  BuildWindow(window, ReadBareMessage(argv[1]));
  window.show();
  return application.exec();
}
