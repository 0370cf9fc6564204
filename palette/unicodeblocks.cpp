/*
 * Holds the block table's bytes, compiled into the program, and the pure functions that turn them
 * into lines, rows, page captions and block starts. Lines cuts a text into views that point into
 * it; views of the static table from Table therefore stay valid for the whole run. SplitLine,
 * FindPage and BlockListRows all work on those lines. The Rows they return point into the same
 * bytes, so they copy nothing.
 */
#include "palette/unicodeblocks.h"

#include <algorithm>
#include <string>

namespace UnicodeBlocks {
namespace {

// The bytes of unicodeblocks.txt, written out at configure time.
constexpr char kTable[] = {
#include "unicodeblocks_table.inc"
};

// Only ASCII A to Z are folded. Bytes of multi-byte UTF-8 characters are left unchanged.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool LessFolded(std::string_view a, std::string_view b) {
  // Each folded character is compared as an unsigned byte, so names that start with non-ASCII
  // letters sort after every ASCII name. For example, "Arabic" and "armenian" fold to "arabic" and
  // "armenian"; they differ at "a" against "m", so Arabic comes first.
  return std::ranges::lexicographical_compare(
      a, b, [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); },
      FoldCase, FoldCase);
}

// Leading hexadecimal digits, either case; an empty or non-hexadecimal text
// reads as 0.
std::uint32_t ReadHex(std::string_view text) {
  std::uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    // For example, "058F" gives 0, then 5, then 88, then 1423, which is 0x58F.
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace

std::string_view Table() { return {kTable, sizeof kTable}; }

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // A carriage return followed by a line feed is skipped as one break, so "a\r\nb" gives "a" and
    // "b". By contrast, "a\n\nb" gives "a", an empty line and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // The text after the last break is always added. A text that is empty, or that ends in a break,
  // therefore yields a final empty line; Lines("") gives one empty view.
  lines.push_back(text.substr(start));
  return lines;
}

Row SplitLine(std::string_view line) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return {line, {}};
  return {line.substr(0, tab), line.substr(tab + 1)};
}

std::uint32_t BlockStart(std::string_view rangeText) {
  return ReadHex(rangeText.substr(0, rangeText.find('-')));
}

std::string_view FindPage(std::span<const std::string_view> lines, double codePoint) {
  for (std::string_view line : lines) {
    const Row row = SplitLine(line);
    std::string range(row.rangeText);
    // The range is copied into a string because blanks cannot be erased from a view. "FFFE-FFFF "
    // becomes "FFFE-FFFF".
    std::erase(range, ' ');
    const std::size_t hyphen = range.find('-');
    // A single code point is no range; such lines name their block only for
    // the list.
    if (hyphen == std::string::npos) continue;
    const std::string_view rest = std::string_view(range).substr(hyphen + 1);
    const double start = ReadHex(std::string_view(range).substr(0, hyphen));
    // Only the part up to a second hyphen counts as the end. For "0530-058F", start is 1328 and
    // end is 1423, so code point 1400 matches this line.
    const double end = ReadHex(rest.substr(0, rest.find('-')));
    if (start <= codePoint && codePoint <= end) return row.name;
  }
  return {};
}

std::vector<Row> BlockListRows(std::span<const std::string_view> lines) {
  std::vector<Row> rows;
  rows.reserve(lines.size() + 1);
  rows.push_back(kAsciiRow);
  for (std::string_view line : lines) rows.push_back(SplitLine(line));
  // Sorting starts at begin() + 1, so kAsciiRow stays first. The projection compares names only,
  // and stable_sort keeps rows with equal names in table order.
  std::ranges::stable_sort(rows.begin() + 1, rows.end(), LessFolded, &Row::name);
  return rows;
}

}  // namespace UnicodeBlocks
