#include "palette/statefile.h"

#include "platform/framework/text.h"
#include "platform/framework/textstream.h"
#include "shell/module1.h"

namespace StateFile {

void Read(const platform::FolderItem& file, int count, const std::function<void(int, const std::string&)>& apply) {
  const auto in = platform::TextInputStream::Open(file);
  for (int line = 1; line <= count; ++line) {
    const std::vector<std::string> fields = platform::Split(in->ReadLine(), Module1::Tab());
    if (fields.size() >= 2) apply(line, fields[1]);
  }
  in->Close();
}

void Write(const platform::FolderItem& file, const std::vector<std::pair<std::string, std::string>>& lines) {
  const auto out = platform::TextOutputStream::Create(file);
  for (const auto& [label, value] : lines) out->WriteLine(label + Module1::Tab() + value);
  out->Close();
}

}  // namespace StateFile
