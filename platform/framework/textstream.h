#pragma once
// Text files read and written line by line, as UTF-8, and the whole-file
// reads and writes beneath them.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/framework/folderitem.h"

namespace platform {

// An input or output error of a file; the text names the file and the
// reason.
class IOException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest file read: far above any state or preference file, which
// hold a few hundred bytes, and far below what would hold the program up.
inline constexpr size_t kMaxReadFileSize = 256 * 1024;
// The longest line a text input stream gives.
inline constexpr size_t kMaxLineLength = 4096;

// The whole of a regular file of at most `limit` bytes; nothing when no
// file is at the path. IOException for anything else: a folder, a FIFO, a
// device, a larger file, a read error. Never waits for a writer, and takes
// no more memory than the file holds.
std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit = kMaxReadFileSize);

// Moves what stands at the path, which could not be read for the reason
// given (the text of its IOException), out of the way of a write: it is
// renamed PATH.unreadable, or PATH.unreadable.1, .2 and so on where that
// name is taken, so that no copy kept before is replaced; the log says so
// with both names. A folder stays where it is. IOException when it cannot
// be moved.
void KeepUnreadable(const std::string& path, const std::string& reason);

// Puts the bytes in place of the file in one step: they go to a new file in
// the same folder, reach the disk, and only then take the file's name, so a
// write that fails (a full disk) leaves the old file as it was. An existing
// file's permissions carry over, and a link's target is what is replaced.
// What ReadSmallFile would not read is kept, as KeepUnreadable keeps it.
// IOException when it cannot.
void ReplaceFile(const std::string& path, std::string_view bytes);

class TextInputStream {
 public:
  // Reads the file, as ReadSmallFile does; IOException when it cannot or
  // when there is none.
  static std::unique_ptr<TextInputStream> Open(const FolderItem& file);

  // The next line without its line break ("\n", "\r\n" or "\r"); empty past
  // the end of the file. IOException for a line longer than kMaxLineLength.
  std::string ReadLine();
  bool EndOfFile();
  void Close();

 private:
  std::string path_;
  std::string text_;
  size_t position_ = 0;
};

class TextOutputStream {
 public:
  // Starts the file's new content; nothing reaches the file before Close.
  static std::unique_ptr<TextOutputStream> Create(const FolderItem& file);

  // Adds the text and a line break ("\n").
  void WriteLine(const std::string& text);
  // Replaces the file with what was written, as ReplaceFile does;
  // IOException when that fails.
  void Close();

 private:
  std::string path_;
  std::string text_;
};

}  // namespace platform
