/*
 * Checks the block table text and the helpers that read it: splitting the text into lines and each
 * line at its tab, reading a range's hexadecimal start, FindPage's lookup of a code point, and the
 * sorted list BlockListRows builds for display. TableLines and ListRows are built once and shared
 * by every test, so all tests read the same views into the text Table() returns. The list tests
 * compare against lines split by SplitLine, tying the list's rows back to the table. FindPage is
 * fed doubles, so fractional and out-of-range values are checked as well as code points.
 */
#include "palette/unicodeblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using UnicodeBlocks::Row;

// Built on first call only; the string_views point into the text Table() returns rather than
// owning copies.
const std::vector<std::string_view>& TableLines() {
  static const std::vector<std::string_view> lines = UnicodeBlocks::Lines(UnicodeBlocks::Table());
  return lines;
}

const std::vector<Row>& ListRows() {
  // Built from the cached lines, so the list and the line tests always see the same table.
  static const std::vector<Row> rows = UnicodeBlocks::BlockListRows(TableLines());
  return rows;
}

// The first list row with exactly that name.
int RowNamed(std::string_view name) {
  const auto& rows = ListRows();
  const auto found = std::find_if(rows.begin(), rows.end(), [name](const Row& row) { return row.name == name; });
  // Gives -1 when no row has the name; callers ASSERT_GE before indexing so a missing name fails
  // the test instead of reading out of range.
  return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Only A to Z are lowered and every other byte is left alone, which gives the case-blind key the
// sort check below uses.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

TEST(UnicodeBlockTable, IsStoredWithItsExactSizeAndLineBreaks) {
  const std::string_view table = UnicodeBlocks::Table();
  EXPECT_EQ(table.size(), 8685u);
  // 309 carriage returns, no line feed and no trailing carriage return make 309 + 1 = 310 lines,
  // with no empty last line.
  EXPECT_EQ(std::ranges::count(table, '\r'), 309);
  EXPECT_EQ(table.find('\n'), std::string_view::npos);
  EXPECT_NE(table.back(), '\r');
  EXPECT_EQ(TableLines().size(), 310u);
}

TEST(UnicodeBlockTable, KeepsBlanksAndTheEmojiWhereTheyAre) {
  // Blanks after a name are part of the line and must survive splitting; 18 here.
  const std::string anatolian = "14400-1467F\tAnatolian Hieroglyphs" + Blanks(18);
  const std::string arabic = "0600-06FF\tArabic" + Blanks(18);
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "0530-058F\tArmenian"},
      {69, anatolian},
      {70, arabic},
      {176, "3400-4DBF\tCJK  Extension-A(6MB)"},
      {221, "0021-007F\tASCII Punctuation"},
      {275, "1F600-1F64F\tEmoticons \xF0\x9F\x99\x82"},
      {284, "FF04\tFullwidth Currency Symbols"},
      {285, "FB50\tRial Sign"},
      {306, "100000-10FFFD\tSupplementary Private Use Area-B"},
      {310, "FFFE-FFFF \tRange in Special"},
  };
  for (const auto& [number, text] : cases) {
    // Case numbers count from 1, hence the minus one; at() throws rather than reading past a short
    // table.
    EXPECT_EQ(TableLines().at(static_cast<std::size_t>(number - 1)), text) << "line " << number;
  }
}

TEST(UnicodeBlockTable, IsAsciiButForTheOneEmoji) {
  std::string nonAscii;
  // Collects every byte above 127; the one expected run belongs to the Emoticons line.
  std::ranges::copy_if(UnicodeBlocks::Table(), std::back_inserter(nonAscii),
                       [](char c) { return static_cast<unsigned char>(c) > 127; });
  EXPECT_EQ(nonAscii, "\xF0\x9F\x99\x82");
}

TEST(UnicodeBlockTable, EveryLineHasOneTabAndAnOrderedRange) {
  std::vector<std::string_view> withoutHyphen;
  for (std::string_view line : TableLines()) {
    // ASSERT so a line with no tab or a second tab stops the test before SplitLine would misread
    // it.
    ASSERT_EQ(std::ranges::count(line, '\t'), 1) << line;
    const Row row = UnicodeBlocks::SplitLine(line);
    EXPECT_FALSE(row.name.empty()) << line;
    const std::size_t hyphen = row.rangeText.find('-');
    // A range without a hyphen is a single code point; exactly two such lines are expected, in
    // table order.
    if (hyphen == std::string_view::npos) {
      withoutHyphen.push_back(row.rangeText);
      continue;
    }
    const std::string_view end = row.rangeText.substr(hyphen + 1);
    // BlockStart reads only up to the hyphen, so the whole range text gives the start and the tail
    // gives the end; a start above its end fails.
    EXPECT_LE(UnicodeBlocks::BlockStart(row.rangeText), UnicodeBlocks::BlockStart(end)) << line;
  }
  EXPECT_EQ(withoutHyphen, (std::vector<std::string_view>{"FF04", "FB50"}));
}

TEST(UnicodeBlockLines, BreakAtCarriageReturnLineFeedOrThePair) {
  const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> cases = {
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r", {"a", "", ""}},
      {"one line", {"one line"}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(UnicodeBlocks::Lines(text), lines) << text;
}

TEST(UnicodeBlockLines, SplitAtTheFirstTab) {
  // Only the first tab splits; later tabs and all blanks stay in place, and a line with no tab is
  // all range with an empty name.
  const std::vector<std::pair<std::string_view, Row>> cases = {
      {"FFFE-FFFF \tRange in Special", {"FFFE-FFFF ", "Range in Special"}},
      {"0600-06FF\tArabic  ", {"0600-06FF", "Arabic  "}},
      {"A\tB\tC", {"A", "B\tC"}},
      {"no tab", {"no tab", ""}},
  };
  for (const auto& [line, row] : cases) EXPECT_EQ(UnicodeBlocks::SplitLine(line), row) << line;
}

TEST(UnicodeBlockStart, ReadsTheHexadecimalBeforeTheHyphen) {
  const std::vector<std::pair<std::string_view, std::uint32_t>> cases = {
      {"0021-007F", 33},          {"FF04", 65284},         {"FB50", 64336},
      {"FFFE-FFFF ", 65534},      {"1F600-1F64F", 0x1F600}, {"100000-10FFFD", 0x100000},
      {"ff04", 65284},            {"", 0},
  };
  for (const auto& [rangeText, start] : cases) EXPECT_EQ(UnicodeBlocks::BlockStart(rangeText), start) << rangeText;
}

TEST(UnicodeBlockFindPage, NamesTheFirstLineWhoseRangeHoldsTheCodePoint) {
  const std::string anatolian = "Anatolian Hieroglyphs" + Blanks(18);
  // FindPage returns the name of the first line whose hyphenated range holds the value, or an
  // empty string when none does; 127.5 lies between 0x7F and 0x80 and so matches nothing.
  const std::vector<std::pair<double, std::string>> cases = {
      {33, "ASCII Punctuation"},  // the list's "Latin (ASCII)" is no table line
      {0x30, "ASCII Punctuation"},  // not "ASCII Digits", listed later
      {0x7F, "ASCII Punctuation"},
      {127.5, ""},
      {0x80, "Latin-1 Supplement"},
      {32, ""},
      {0xFB00, "Latin Ligatures"},  // not "Alphabetic Presentation Forms"
      {0x10C00, "Old Turkic"},  // never "Phags-Pa"
      {0xFF04, "Fullwidth Latin Letters"},  // the single-code-point line is skipped
      {0xFB50, "Arabic Presentation Forms-A"},
      {0xFFFF, "Specials"},
      {0x14400, anatolian},
      {0x1F642, "Emoticons \xF0\x9F\x99\x82"},
      {0x860, ""},
      {0x10FFFD, "Supplementary Private Use Area-B"},
      {0x10FFFE, ""},
      {0x110000, ""},
      {1991376640, ""},
  };
  for (const auto& [codePoint, name] : cases) {
    EXPECT_EQ(UnicodeBlocks::FindPage(TableLines(), codePoint), name) << std::hex << codePoint;
  }
}

TEST(UnicodeBlockFindPage, IgnoresBlanksAndSkipsLinesWithoutHyphen) {
  // Made-up lines isolate the parsing: blanks around numbers are dropped and a line with no hyphen
  // never matches.
  const std::vector<std::string_view> lines = {
      "FF04\tSingle",
      "FFFE-FFFF \tTrailing blank",
      " 0041 - 0043\tBlanks inside",
      "0050-0052-0060\tThree parts",
  };
  const std::vector<std::pair<double, std::string_view>> cases = {
      {0xFF04, ""},
      {0xFFFE, "Trailing blank"},
      {0xFFFF, "Trailing blank"},
      {0x41, "Blanks inside"},
      {0x43, "Blanks inside"},
      {0x52, "Three parts"},
      {0x53, ""},
  };
  for (const auto& [codePoint, name] : cases) {
    EXPECT_EQ(UnicodeBlocks::FindPage(lines, codePoint), name) << std::hex << codePoint;
  }
}

TEST(UnicodeBlockList, PutsLatinAsciiFirstThenEveryLineSortedByName) {
  const std::vector<Row>& rows = ListRows();
  // 311 rows are the ASCII row placed first plus all 310 table lines.
  ASSERT_EQ(rows.size(), 311u);
  EXPECT_EQ(rows[0], (Row{"0021-007F", "Latin (ASCII)"}));
  // Sorted by name with case ignored, from the second row on.
  EXPECT_TRUE(std::ranges::is_sorted(rows.begin() + 1, rows.end(), {},
                                     [](const Row& row) { return Lower(row.name); }));

  std::vector<Row> fromLines;
  for (std::string_view line : TableLines()) fromLines.push_back(UnicodeBlocks::SplitLine(line));
  std::vector<Row> listed(rows.begin() + 1, rows.end());
  const auto byFields = [](const Row& a, const Row& b) {
    return std::pair(a.name, a.rangeText) < std::pair(b.name, b.rangeText);
  };
  // Sorting both copies by name then range turns the check into multiset equality: every table
  // line appears in the list exactly once and nothing else does.
  std::ranges::sort(fromLines, byFields);
  std::ranges::sort(listed, byFields);
  EXPECT_EQ(listed, fromLines);
}

TEST(UnicodeBlockList, SortIgnoresCaseAndKeepsLineOrderForEqualNames) {
  // Enough lines that a sort which is not stable would reorder equal names.
  const std::vector<std::string_view> names = {"beta", "Alpha", "alpha", "Beta"};
  std::vector<std::string> texts;
  // Forty lines cycling four names differing only in case; lines holds views into texts, so texts
  // must outlive it.
  for (std::size_t i = 0; i < 40; ++i) texts.push_back(std::to_string(i) + "\t" + std::string(names[i % 4]));
  const std::vector<std::string_view> lines(texts.begin(), texts.end());
  std::vector<Row> expected = {UnicodeBlocks::kAsciiRow};
  // Expected list: the ASCII row, then every alpha or Alpha line in input order, then every beta
  // or Beta line, so equal names keep line order.
  for (bool alphaGroup : {true, false}) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool isAlpha = i % 4 == 1 || i % 4 == 2;
      if (isAlpha == alphaGroup) expected.push_back(UnicodeBlocks::SplitLine(lines[i]));
    }
  }
  EXPECT_EQ(UnicodeBlocks::BlockListRows(lines), expected);

  // The table has two lines with this name; they must stay in the order of their lines, 2654-265F
  // before 26C0-26C3.
  const int firstChess = RowNamed("Chess, Checkers/Draughts");
  ASSERT_GE(firstChess, 0);
  EXPECT_EQ(ListRows()[static_cast<std::size_t>(firstChess)].rangeText, "2654-265F");
  EXPECT_EQ(ListRows()[static_cast<std::size_t>(firstChess) + 1].rangeText, "26C0-26C3");
}

TEST(UnicodeBlockList, PickedStartThenOneRowUpNamesTheNextBlock) {
  const int row = RowNamed("Fullwidth Currency Symbols");
  ASSERT_GE(row, 0);
  // The chosen row's start is 65284 (0xFF04); eight past it is 0xFF0C, which falls in Fullwidth
  // Latin Letters because the single-code-point line never matches.
  const double start = UnicodeBlocks::BlockStart(ListRows()[static_cast<std::size_t>(row)].rangeText);
  EXPECT_EQ(start, 65284);
  EXPECT_EQ(UnicodeBlocks::FindPage(TableLines(), start + 8), "Fullwidth Latin Letters");
}

}  // namespace
