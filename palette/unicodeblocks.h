#pragma once
// The palette's Unicode block table and the lookups over it: plain data and
// pure functions, so the block list and the page caption can be worked out
// without a window.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace UnicodeBlocks {

// A table line split at its tab, which is also a row of the block list:
// the range text ("0530-058F", "FF04", "FFFE-FFFF ") and the block name,
// both exactly as stored, blanks included.
struct Row {
  std::string_view rangeText;
  std::string_view name;
  bool operator==(const Row&) const = default;
};

// The row the block list shows above the sorted table rows; its name is also
// the page caption of a new palette.
inline constexpr Row kAsciiRow{"0021-007F", "Latin (ASCII)"};

// The stored table: UTF-8, lines separated by a carriage return, no break
// after the last line, each line a range text, a tab and a name.
std::string_view Table();

// The lines of a text; a carriage return, a line feed or the pair is one
// break. The views point into the text.
std::vector<std::string_view> Lines(std::string_view text);

// Splits a line at its first tab; the name is empty when there is none.
Row SplitLine(std::string_view line);

// The first code point of a range text: the hexadecimal digits before its
// first hyphen (all of it when there is none). Reading stops at the first
// character that is no hexadecimal digit, so a trailing blank is harmless.
std::uint32_t BlockStart(std::string_view rangeText);

// The name of the first line, in the given order, whose range holds the code
// point, both ends included; "" when none does. Blanks in a range text are
// ignored, and a range text without a hyphen holds nothing. The name points
// into the lines.
std::string_view FindPage(std::span<const std::string_view> lines, double codePoint);

// The block list: kAsciiRow, then one row per line sorted ascending by name.
// Names compare byte by byte with ASCII letters folded to lower case; rows
// with equal names keep the order of their lines. The list shows the rows in
// this order and does no sorting of its own.
std::vector<Row> BlockListRows(std::span<const std::string_view> lines);

}  // namespace UnicodeBlocks
