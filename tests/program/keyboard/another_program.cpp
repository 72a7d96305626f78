// Another program the user goes to: a window of its own on the same X
// server, a separate process. It says its X11 window once shown ("window
// <id>") and what was typed into it ("typed <text>"), a line each.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLineEdit box;
  box.setWindowTitle(QStringLiteral("another program"));
  box.resize(240, 40);
  QObject::connect(&box, &QLineEdit::textChanged, [](const QString& text) {
    std::printf("typed %s\n", qPrintable(text));
    std::fflush(stdout);
  });
  box.show();
  QTimer::singleShot(0, &box, [&box] {
    std::printf("window %llu\n", static_cast<unsigned long long>(box.winId()));
    std::fflush(stdout);
  });
  return app.exec();
}
