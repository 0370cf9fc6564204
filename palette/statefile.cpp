/*
 * Converts session-state values to and from their one-line written form, and reads and writes
 * whole state files through the platform's text streams. EscapeValue and UnescapeValue share the
 * helpers below, and StartsEscape decides on both sides whether a backslash begins an escape, so
 * the two stay exact inverses. Read splits each line at tabs and unescapes the second field. Write
 * escapes each value and joins it to its label with a tab.
 */
#include "palette/statefile.h"

#include "platform/framework/text.h"
#include "platform/framework/textstream.h"
#include "shell/module1.h"

namespace StateFile {

namespace {

constexpr char kEscape = '\\';

// The letter that stands for a character after the escape, or 0 for a
// character written as it is.
char EscapeLetter(char c) {
  // Only these three characters get a letter. Any other character, the backslash included, yields
  // 0 and is handled by EscapeValue's other branches.
  switch (c) {
    case '\t':
      return 't';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    default:
      return 0;
  }
}

char Unescaped(char letter) {
  switch (letter) {
    case 't':
      return '\t';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    default:
      // Any other letter maps to itself. This is how an escaped backslash, the pair of two
      // backslashes, reads back as one backslash.
      return letter;
  }
}

// Whether an escape followed by this character is read as an escape.
bool StartsEscape(char next) { return next == kEscape || Unescaped(next) != next; }

}  // namespace

std::string EscapeValue(const std::string& value) {
  std::string escaped;
  escaped.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // A tab becomes a backslash followed by 't'. A line feed and a carriage return likewise become
    // two characters each.
    if (const char letter = EscapeLetter(c)) {
      escaped += kEscape;
      escaped += letter;
    } else if (c == kEscape && i + 1 < value.size() && StartsEscape(value[i + 1])) {
      // Doubled only where it would otherwise start an escape.
      escaped += "\\\\";
    } else {
      // A lone backslash stays single, for example "a\" at the end of a value or "a\b".
      // UnescapeValue leaves such a backslash alone for the same reason.
      escaped += c;
    }
  }
  return escaped;
}

std::string UnescapeValue(const std::string& written) {
  std::string value;
  value.reserve(written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    const char c = written[i];
    // For example, the written text "a", backslash, backslash, "t" reads as "a", backslash, "t".
    // The first pair is an escape that yields one backslash, and the "t" after it is then plain.
    if (c == kEscape && i + 1 < written.size() && StartsEscape(written[i + 1])) {
      value += Unescaped(written[++i]);
    } else {
      value += c;
    }
  }
  return value;
}

void Read(const platform::FolderItem& file, int count, const std::function<void(int, const std::string&)>& apply) {
  const auto in = platform::TextInputStream::Open(file);
  for (int line = 1; line <= count; ++line) {
    // The value is fields[1], the text between the first and second tab.
    const std::vector<std::string> fields = platform::Split(in->ReadLine(), Module1::Tab());
    // A line with no tab gives fewer than two fields, so apply is not called for that line number.
    if (fields.size() >= 2) apply(line, UnescapeValue(fields[1]));
  }
  in->Close();
}

void Write(const platform::FolderItem& file, const std::vector<std::pair<std::string, std::string>>& lines) {
  const auto out = platform::TextOutputStream::Create(file);
  // The vector's order is the line order, and Read's callers match values to lines by that order.
  for (const auto& [label, value] : lines) out->WriteLine(label + Module1::Tab() + EscapeValue(value));
  out->Close();
}

}  // namespace StateFile
