// The baseline for the start-up figures: a Qt Widgets program that shows one
// window of the palette's size drawing one line of text, and does nothing
// else.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window("The quick brown fox jumps over the lazy dog");
  window.setWindowTitle("bare Qt window");
  window.setAlignment(Qt::AlignCenter);
  window.resize(320, 695);
  window.show();
  return QApplication::exec();
}
