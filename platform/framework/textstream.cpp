#include "platform/framework/textstream.h"

namespace platform {

std::unique_ptr<TextInputStream> TextInputStream::Open(const FolderItem& file) {
  // A folder opens like a file here but reads as empty.
  if (file.Directory()) throw IOException(file.NativePath() + " is a folder");
  auto stream = std::make_unique<TextInputStream>();
  stream->in_.open(file.NativePath(), std::ios::binary);
  if (!stream->in_.is_open()) throw IOException("cannot open " + file.NativePath());
  return stream;
}

std::string TextInputStream::ReadLine() {
  std::string line;
  for (;;) {
    const int c = in_.get();
    if (c == std::char_traits<char>::eof()) break;
    if (c == '\n') break;
    if (c == '\r') {
      if (in_.peek() == '\n') in_.get();
      break;
    }
    line += static_cast<char>(c);
  }
  if (in_.bad()) throw IOException("cannot read");
  return line;
}

bool TextInputStream::EndOfFile() { return in_.peek() == std::char_traits<char>::eof(); }

void TextInputStream::Close() { in_.close(); }

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file) {
  auto stream = std::make_unique<TextOutputStream>();
  stream->out_.open(file.NativePath(), std::ios::binary | std::ios::trunc);
  if (!stream->out_.is_open()) throw IOException("cannot create " + file.NativePath());
  return stream;
}

void TextOutputStream::WriteLine(const std::string& text) {
  out_ << text << '\n';
  if (!out_) throw IOException("cannot write");
}

void TextOutputStream::Close() {
  out_.close();
  if (!out_) throw IOException("cannot write");
}

}  // namespace platform
