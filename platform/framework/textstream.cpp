#include "platform/framework/textstream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/framework/system.h"

namespace platform {
namespace {

IOException Failure(const std::string& path, const std::string& reason) { return IOException(path + ": " + reason); }

IOException Failure(const std::string& path) { return Failure(path, std::strerror(errno)); }

// Closes the descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  // Closes now, reporting whether the last written data made it.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw IOException(std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

// Gives `from` the name `to` unless something has that name already (false,
// errno EEXIST then), so that no copy kept before is ever replaced, even by
// another process keeping one at the same moment.
bool MoveUnlessTaken(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot rename without replacing (NFS): a new link
  // is refused where a name is taken.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

// The file at the path, open for reading, when it is one the reader takes:
// a regular file of at most `limit` bytes; -1 when nothing is there.
int OpenSmallFile(const std::string& path, size_t limit) {
  // Opening a FIFO without O_NONBLOCK waits for a writer, for ever.
  Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return -1;
    throw Failure(path);
  }
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) throw Failure(path);
  if (S_ISDIR(info.st_mode)) throw Failure(path, "a folder, not a file");
  if (!S_ISREG(info.st_mode)) throw Failure(path, "not a regular file");
  if (static_cast<unsigned long long>(info.st_size) > limit) {
    throw Failure(path, std::to_string(info.st_size) + " bytes, more than the " + std::to_string(limit) +
                            " bytes such a file can hold");
  }
  return fd.Release();
}

}  // namespace

std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit) {
  Descriptor fd(OpenSmallFile(path, limit));
  if (fd.get() < 0) return std::nullopt;
  // The file may grow while it is read, and the files of /proc tell no
  // size: one byte more than the limit shows that there is more.
  std::string text;
  size_t length = 0;
  while (length <= limit) {
    if (length == text.size()) text.resize(std::min(limit + 1, std::max<size_t>(4096, 2 * text.size())));
    const ssize_t got = read(fd.get(), text.data() + length, text.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw Failure(path);
    if (got == 0) break;
    length += static_cast<size_t>(got);
  }
  if (length > limit) throw Failure(path, "grew beyond " + std::to_string(limit) + " bytes");
  text.resize(length);
  return text;
}

void KeepUnreadable(const std::string& path, const std::string& reason) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
  for (unsigned number = 0;; ++number) {
    const std::string kept = path + ".unreadable" + (number == 0 ? "" : "." + std::to_string(number));
    if (MoveUnlessTaken(path, kept)) {
      System::DebugLog(reason + "; kept as " + kept);
      return;
    }
    // Gone meanwhile: nothing to keep.
    if (errno == ENOENT) return;
    if (errno != EEXIST) throw Failure(path, "cannot keep it as " + kept + ": " + std::strerror(errno));
  }
}

void ReplaceFile(const std::string& path, std::string_view bytes) {
  try {
    Descriptor readable(OpenSmallFile(path, kMaxReadFileSize));
  } catch (const IOException& e) {
    KeepUnreadable(path, e.what());
  }
  // A link to a file (in a folder of dotfiles, say) stays one: its target
  // is replaced. A link that leads nowhere is itself replaced by the file.
  struct stat old {};
  const bool replacing = stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::string target = path;
  if (char* real = replacing ? realpath(path.c_str(), nullptr) : nullptr) {
    target = real;
    std::free(real);
  }
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporary = folder + "/." + name + ".XXXXXX";
  Descriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) throw Failure(path, "cannot create a file in " + folder + ": " + std::strerror(errno));
  try {
    mode_t mode = 0;
    if (replacing) {
      mode = old.st_mode & 07777;
    } else {
      // A new file gets what any program's new file gets.
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    if (fchmod(fd.get(), mode) != 0) throw IOException(std::strerror(errno));
    WriteAll(fd.get(), bytes);
    if (fsync(fd.get()) != 0) throw IOException(std::strerror(errno));
    if (!fd.Close()) throw IOException(std::strerror(errno));
    if (rename(temporary.c_str(), target.c_str()) != 0) throw IOException(std::strerror(errno));
  } catch (const IOException& e) {
    unlink(temporary.c_str());
    throw Failure(path, e.what());
  }
  // The new name reaches the disk with the folder.
  Descriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) fsync(directory.get());
}

std::unique_ptr<TextInputStream> TextInputStream::Open(const FolderItem& file) {
  auto stream = std::make_unique<TextInputStream>();
  stream->path_ = file.NativePath();
  std::optional<std::string> text = ReadSmallFile(stream->path_);
  if (!text) throw Failure(stream->path_, std::strerror(ENOENT));
  stream->text_ = std::move(*text);
  return stream;
}

std::string TextInputStream::ReadLine() {
  const size_t end = std::min(text_.find_first_of("\r\n", position_), text_.size());
  if (end - position_ > kMaxLineLength) {
    throw Failure(path_, "a line longer than " + std::to_string(kMaxLineLength) + " bytes");
  }
  std::string line = text_.substr(position_, end - position_);
  position_ = end;
  if (position_ < text_.size()) {
    if (text_[position_] == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') ++position_;
    ++position_;
  }
  return line;
}

bool TextInputStream::EndOfFile() { return position_ >= text_.size(); }

void TextInputStream::Close() {
  text_.clear();
  position_ = 0;
}

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file) {
  auto stream = std::make_unique<TextOutputStream>();
  stream->path_ = file.NativePath();
  return stream;
}

void TextOutputStream::WriteLine(const std::string& text) {
  text_ += text;
  text_ += '\n';
}

void TextOutputStream::Close() { ReplaceFile(path_, text_); }

}  // namespace platform
