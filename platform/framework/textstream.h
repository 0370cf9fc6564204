#pragma once
// Text files read and written line by line, as UTF-8.
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/framework/folderitem.h"

namespace platform {

// An input or output error of a file.
class IOException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TextInputStream {
 public:
  // Opens the file for reading; IOException when it cannot.
  static std::unique_ptr<TextInputStream> Open(const FolderItem& file);

  // The next line without its line break ("\n", "\r\n" or "\r"); empty past
  // the end of the file. IOException on a read error.
  std::string ReadLine();
  bool EndOfFile();
  void Close();

 private:
  std::ifstream in_;
};

class TextOutputStream {
 public:
  // Creates the file, replacing an earlier one; IOException when it cannot.
  static std::unique_ptr<TextOutputStream> Create(const FolderItem& file);

  // Writes the text and a line break ("\n"). IOException on a write error.
  void WriteLine(const std::string& text);
  // Flushes what is written; IOException when that fails.
  void Close();

 private:
  std::ofstream out_;
};

}  // namespace platform
