// paste_target
//
// A plain Qt text editor window that prints one line to standard output
// each time its text changes:
//   changed <CLOCK_MONOTONIC in nanoseconds> <length of the text in UTF-16 units>
// It pastes with Ctrl+V like any Qt editor, reading the clipboard from its
// owner, so the time includes the clipboard transfer.
#include <QApplication>
#include <QPlainTextEdit>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QPlainTextEdit editor;
  editor.setWindowTitle("paste_target");
  editor.resize(500, 300);
  QObject::connect(&editor, &QPlainTextEdit::textChanged, [&editor] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("changed %lld %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                static_cast<long long>(editor.document()->characterCount() - 1));
    std::fflush(stdout);
  });
  editor.show();
  return QApplication::exec();
}
