// The baseline for the start-up figures: a Qt Widgets program that shows one
// plain window of the palette's size and does nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("bare Qt window");
  window.resize(320, 695);
  window.show();
  return QApplication::exec();
}
