#include "platform/framework/styledtext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::Alignment;
using platform::Color;
using platform::StyledText;

// The colour table when every run is black, as the default style is; empty text writes an empty
// table instead.
const std::string kBlackTable = "{\\colortbl\\red0\\green0\\blue0;}";

// Numbers fonts from 0 in the order given: {"F", "G"} gives {\fonttbl{\f0\fnil F;}{\f1\fnil G;}}.
std::string FontTable(const std::vector<std::string>& names) {
  std::string table = "{\\fonttbl";
  for (size_t i = 0; i < names.size(); ++i) table += "{\\f" + std::to_string(i) + "\\fnil " + names[i] + ";}";
  return table + "}";
}

std::string Document(const std::string& fonts, const std::string& colors, const std::string& body) {
  return "{\\rtf1\\ansi\\ansicpg1252" + fonts + colors + "\\uc0 " + body + "}";
}

// What the character entry does with its scratch area: the size is set while
// the selection is still empty, the font once the character is selected.
StyledText Character(const std::string& text, const std::string& font) {
  StyledText styled;
  styled.SetText(text);
  // 28 points is written as \fs56, because RTF sizes are in half points.
  styled.SetSize(0, 0, 28);
  styled.SetFont(0, styled.Length(), font);
  return styled;
}

// What the character entry puts on the clipboard, byte for byte: the font
// is named for every script, so that Arabic and CJK arrive in it too.
struct EntryCase {
  const char* what;
  const char* text;
  const char* font;
  // The whole expected RTF, header included, rather than a body passed through Document.
  const char* document;
};

class CharacterEntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(CharacterEntryTest, NamesTheFontForEveryScript) {
  // Streaming `what` labels a failure, since the generated test names carry only the index.
  EXPECT_EQ(Character(GetParam().text, GetParam().font).RTFData(), GetParam().document) << GetParam().what;
}

// Test names are built from the index because gtest names allow only letters, digits and
// underscores, and `what` has spaces.
INSTANTIATE_TEST_SUITE_P(
    Scripts, CharacterEntryTest,
    testing::Values(
        EntryCase{"Latin", "A", "Lucida Grande",
                  "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Lucida Grande;}}{\\colortbl\\red0\\green0\\blue0;}"
                  "\\uc0 \\f0\\rtlch\\af0\\ltrch\\dbch\\af0\\hich\\af0\\loch\\fs56 A}"},
        EntryCase{"Latin above ASCII", "\u00e9", "Lucida Grande",
                  "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Lucida Grande;}}{\\colortbl\\red0\\green0\\blue0;}"
                  "\\uc0 \\f0\\rtlch\\af0\\ltrch\\dbch\\af0\\hich\\af0\\loch\\fs56 \\u233 }"},
        EntryCase{"Arabic", "\u0627", "DejaVu Sans",
                  "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil DejaVu Sans;}}{\\colortbl\\red0\\green0\\blue0;}"
                  "\\uc0 \\f0\\rtlch\\af0\\ltrch\\dbch\\af0\\hich\\af0\\loch\\fs56 \\u1575 }"},
        EntryCase{"CJK", "\u4e00", "Noto Sans CJK JP",
                  "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Noto Sans CJK JP;}}{\\colortbl\\red0\\green0\\blue0;}"
                  "\\uc0 \\f0\\rtlch\\af0\\ltrch\\dbch\\af0\\hich\\af0\\loch\\fs56 \\u19968 }"},
        EntryCase{"emoji", "\U0001F600", "Apple Color Emoji",
                  "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Apple Color Emoji;}}{\\colortbl\\red0\\green0\\blue0;}"
                  "\\uc0 \\f0\\rtlch\\af0\\ltrch\\dbch\\af0\\hich\\af0\\loch\\fs56 \\u-10179\\u-8704 }"},
        EntryCase{"astral ideograph", "\U00020000", "Caf\u00e9 Sans",
                  "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Caf\\u233? Sans;}}{\\colortbl\\red0\\green0\\blue0;}"
                  "\\uc0 \\f0\\rtlch\\af0\\ltrch\\dbch\\af0\\hich\\af0\\loch\\fs56 \\u-10176\\u-9216 }"}),
    [](const testing::TestParamInfo<EntryCase>& param) { return "case" + std::to_string(param.index); });

// A run's font words, named for every script.
const std::string kF0 = "\\f0\\rtlch\\af0\\ltrch\\dbch\\af0\\hich\\af0\\loch";
// Each run names its font for \f and again as \af under every script's group: rtlch, dbch, hich
// and loch. This is the same sequence as kF0, for font index 1.
const std::string kF1 = "\\f1\\rtlch\\af1\\ltrch\\dbch\\af1\\hich\\af1\\loch";

struct TextCase {
  const char* text;
  // The run's control words end with a space, so `body` starts right at the first character.
  const char* body;  // the run after its control words
};

class RtfTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(RtfTextTest, WritesUtf16UnitsWithEscapesAndDelimitingSpaces) {
  StyledText styled;
  styled.SetText(GetParam().text);
  // A font is set explicitly so that the table holds F rather than the default.
  styled.SetFont(0, styled.Length(), "F");
  EXPECT_EQ(styled.RTFData(),
            Document(FontTable({"F"}), kBlackTable, kF0 + " " + GetParam().body));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfTextTest,
    testing::Values(TextCase{"A", "A"}, TextCase{"{", "\\{"}, TextCase{"}", "\\}"}, TextCase{"\\", "\\\\"},
                    TextCase{"a b~", "a b~"}, TextCase{"\u00e9", "\\u233 "}, TextCase{"\u00e9a", "\\u233 a"},
                    TextCase{"\u00e9{", "\\u233 \\{"}, TextCase{"\u00e9\u00e9", "\\u233\\u233 "},
                    TextCase{"\u00e99", "\\u233 9"}, TextCase{"\U0001F600", "\\u-10179\\u-8704 "},
                    TextCase{"\u7fff\u8000\uffff", "\\u32767\\u-32768\\u-1 "}, TextCase{"a\rb", "a\\par b"},
                    TextCase{"a\nb", "a\\par b"}, TextCase{"\r\n", "\\par\\par "},
                    TextCase{"a\r\u00e9", "a\\par\\u233 "},
                    // Malformed UTF-8 arrives as U+FFFD; an encoded surrogate as its unit.
                    TextCase{"\xff", "\\u-3 "}, TextCase{"\xc3", "\\u-3 "},
                    TextCase{"\xed\xa0\xbd", "\\u-10179 "}, TextCase{"\xc0\xaf", "\\u-3\\u-3 "}));

TEST(StyledTextTest, CountsZeroAsAUnitWrittenAsUnicodeWord) {
  StyledText styled;
  // The explicit length keeps the NUL, which a C string would end at.
  styled.SetText(std::string("a\0b", 3));
  EXPECT_EQ(styled.Length(), 3u);
  EXPECT_EQ(styled.RTFData(), Document(FontTable({"System"}), kBlackTable, kF0 + " a\\u0 b"));
}

struct StyleCase {
  const char* name;
  const char* text;
  std::function<void(StyledText&)> style;
  std::string fonts;
  std::string colors;
  std::string body;
};

class RtfStyleTest : public testing::TestWithParam<StyleCase> {};

TEST_P(RtfStyleTest, WritesControlWords) {
  StyledText styled;
  styled.SetText(GetParam().text);
  // The whole text starts in F, so F is font 0 unless a case restyles the first character.
  styled.SetFont(0, styled.Length(), "F");
  GetParam().style(styled);
  EXPECT_EQ(styled.RTFData(), Document(GetParam().fonts, GetParam().colors, GetParam().body));
}

const std::string kF = FontTable({"F"});
const std::string kFG = FontTable({"F", "G"});

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfStyleTest,
    testing::Values(
        StyleCase{"DefaultSizeWritesNoFs", "A", [](StyledText&) {}, kF, kBlackTable, kF0 + " A"},
        StyleCase{"SizeTwelve", "A", [](StyledText& s) { s.SetSize(0, 1, 12); }, kF, kBlackTable,
                  kF0 + "\\fs24 A"},
        StyleCase{"SizeRoundsToHalfPoints", "A", [](StyledText& s) { s.SetSize(0, 1, 10.25); }, kF,
                  kBlackTable, kF0 + "\\fs21 A"},
        StyleCase{"Bold", "A", [](StyledText& s) { s.SetBold(0, 1, true); }, kF, kBlackTable, "\\b" + kF0 + " A"},
        StyleCase{"Italic", "A", [](StyledText& s) { s.SetItalic(0, 1, true); }, kF, kBlackTable,
                  "\\i" + kF0 + " A"},
        StyleCase{"Underline", "A", [](StyledText& s) { s.SetUnderline(0, 1, true); }, kF, kBlackTable,
                  "\\ul" + kF0 + " A"},
        StyleCase{"AllWordsInOrder", "A",
                  [](StyledText& s) {
                    s.SetSize(0, 1, 9);
                    s.SetColor(0, 1, Color{1, 2, 3});
                    s.SetUnderline(0, 1, true);
                    s.SetItalic(0, 1, true);
                    s.SetBold(0, 1, true);
                    s.SetAlignment(0, 1, Alignment::Right);
                  },
                  kF, "{\\colortbl\\red1\\green2\\blue3;}", "\\qr\\b\\i\\ul" + kF0 + "\\cf0\\fs18 A"},
        StyleCase{"Left", "A", [](StyledText& s) { s.SetAlignment(0, 1, Alignment::Left); }, kF, kBlackTable,
                  "\\ql" + kF0 + " A"},
        StyleCase{"Centre", "A", [](StyledText& s) { s.SetAlignment(0, 0, Alignment::Center); }, kF,
                  kBlackTable, "\\qc" + kF0 + " A"},
        StyleCase{"TwoFonts", "AB", [](StyledText& s) { s.SetFont(1, 1, "G"); }, kFG, kBlackTable,
                  kF0 + " A" + kF1 + " B"},
        StyleCase{"FontWrittenAgainWhenItChangesBack", "ABC", [](StyledText& s) { s.SetFont(1, 1, "G"); },
                  kFG, kBlackTable, kF0 + " A" + kF1 + " B" + kF0 + " C"},
        StyleCase{"FontTableInOrderOfFirstUse", "AB", [](StyledText& s) { s.SetFont(0, 1, "G"); },
                  FontTable({"G", "F"}), kBlackTable, kF0 + " A" + kF1 + " B"},
        StyleCase{"NonBlackColour", "AB",
                  [](StyledText& s) {
                    s.SetColor(1, 1, Color{255, 0, 128});
                  },
                  kF, "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue128;}", kF0 + " A\\cf1 B"},
        StyleCase{"RunWordsEndAPendingUnicodeWord", "\u00e9A", [](StyledText& s) { s.SetBold(1, 1, true); },
                  kF, kBlackTable, kF0 + " \\u233\\b A"},
        StyleCase{"RunWithoutWordsStillDelimitsUnicodeWord", "\u00e9A",
                  [](StyledText& s) { s.SetBold(0, 1, true); }, kF, kBlackTable, "\\b" + kF0 + " \\u233 A"},
        StyleCase{"EachParagraphWithItsAlignment", "a\rb",
                  [](StyledText& s) { s.SetAlignment(2, 1, Alignment::Center); }, kF, kBlackTable,
                  kF0 + " a\\par\\qc b"},
        StyleCase{"RangeEndingOnABreakCoversItsParagraphOnly", "a\rb\rc",
                  [](StyledText& s) { s.SetAlignment(0, 4, Alignment::Right); }, kF, kBlackTable,
                  "\\qr" + kF0 + " a\\par\\qr b\\par c"},
        StyleCase{"PositionsCountCodePoints", "\U0001F600a", [](StyledText& s) { s.SetFont(1, 1, "G"); }, kFG,
                  kBlackTable, kF0 + " \\u-10179\\u-8704" + kF1 + " a"},
        StyleCase{"RangeClippedToText", "abc", [](StyledText& s) { s.SetFont(1, 100, "G"); }, kFG,
                  kBlackTable, kF0 + " a" + kF1 + " bc"},
        StyleCase{"EmptyRangeAtStartStylesFirstRun", "ab",
                  [](StyledText& s) {
                    s.SetFont(1, 1, "G");
                    s.SetSize(0, 0, 20);
                  },
                  kFG, kBlackTable, kF0 + "\\fs40 a" + kF1 + " b"},
        StyleCase{"EmptyRangeAtBoundaryStylesRunBeforeIt", "ab",
                  [](StyledText& s) {
                    s.SetFont(1, 1, "G");
                    s.SetSize(1, 0, 20);
                  },
                  kFG, kBlackTable, kF0 + "\\fs40 a" + kF1 + " b"},
        StyleCase{"EmptyRangeAtEndStylesLastRun", "ab",
                  [](StyledText& s) {
                    s.SetFont(1, 1, "G");
                    s.SetSize(2, 0, 20);
                  },
                  kFG, kBlackTable, kF0 + " a" + kF1 + "\\fs40 b"},
        StyleCase{"EmptyRangeInsideARunStylesTheWholeRun", "abc", [](StyledText& s) { s.SetSize(2, 0, 20); },
                  kF, kBlackTable, kF0 + "\\fs40 abc"},
        StyleCase{"EmptyRangePastTheEndStylesLastRun", "ab",
                  [](StyledText& s) {
                    s.SetFont(0, 1, "G");
                    s.SetSize(9, 0, 20);
                  },
                  FontTable({"G", "F"}), kBlackTable, kF0 + " a" + kF1 + "\\fs40 b"}),
    [](const testing::TestParamInfo<StyleCase>& param) { return std::string(param.param.name); });

// SetText drops the earlier font, size and alignment, so the output is back to System with no \fs
// and no \qc.
TEST(StyledTextTest, SetTextStartsOverInTheDefaultStyle) {
  StyledText styled = Character("ab", "G");
  styled.SetAlignment(0, 0, Alignment::Center);
  styled.SetText("x\ry");
  EXPECT_EQ(styled.Text(), "x\ry");
  EXPECT_EQ(styled.RTFData(), Document(FontTable({"System"}), kBlackTable, kF0 + " x\\par y"));
}

TEST(StyledTextTest, EmptyTextWritesEmptyTables) {
  StyledText styled;
  // Styling an empty text leaves nothing to write, so the tables stay empty and the body is empty.
  styled.SetSize(0, 0, 28);
  EXPECT_EQ(styled.Length(), 0u);
  EXPECT_EQ(styled.RTFData(), "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl}{\\colortbl}\\uc0 }");
}

TEST(StyledTextTest, TextRoundTripsInUtf8) {
  StyledText styled;
  styled.SetText("a\u00e9\u20ac\U0001F600");
  // 'a', é, € and the emoji take 1, 2, 3 and 4 bytes in UTF-8 but are one position each, so the
  // length is 4.
  EXPECT_EQ(styled.Length(), 4u);
  EXPECT_EQ(styled.Text(), "a\u00e9\u20ac\U0001F600");
}

TEST(StyledTextTest, FontNameDelimitersAreEscaped) {
  StyledText styled = Character("A", "a\\b{c}d;e");
  // Backslash and braces get a backslash, and the semicolon, which ends a table entry, becomes the
  // hex escape \'3b.
  EXPECT_EQ(styled.RTFData(),
            Document("{\\fonttbl{\\f0\\fnil a\\\\b\\{c\\}d\\'3be;}}", kBlackTable, kF0 + "\\fs56 A"));
}

// Outside ASCII, a font name is written in \u words with a "?" fallback each,
// as the table is read before "\uc0"; ASCII goes byte for byte.
struct FontNameCase {
  const char* what;
  std::string name;
  std::string written;
};

class RtfFontNameTest : public ::testing::TestWithParam<FontNameCase> {};

TEST_P(RtfFontNameTest, WritesNonAsciiAsUnicodeWords) {
  StyledText styled = Character("A", GetParam().name);
  EXPECT_EQ(styled.RTFData(),
            Document("{\\fonttbl{\\f0\\fnil " + GetParam().written + ";}}", kBlackTable, kF0 + "\\fs56 A"));
}

// For example, U+FF21 is 65313, written as 65313 - 65536 = -223. U+1D538 is the pair D835 DD38,
// written as -10187 and -8904. Escapes for ';', '{', '\' and '}' stay as they are for ASCII names.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfFontNameTest,
    ::testing::Values(
        FontNameCase{"Ascii", "Lucida Grande", "Lucida Grande"},
        FontNameCase{"EAcute", "Caf\u00e9 Sans", "Caf\\u233? Sans"},
        FontNameCase{"AboveInt16IsNegative", "\u30d2\u30e9\u30ae\u30ce", "\\u12498?\\u12521?\\u12462?\\u12494?"},
        FontNameCase{"NegativeFromU8000", "\uff21", "\\u-223?"},
        FontNameCase{"SurrogatePairAboveBmp", "F\U0001D538", "F\\u-10187?\\u-8904?"},
        FontNameCase{"EscapesKeptBesideUnicode", "\u00e9;{\\}", "\\u233?\\'3b\\{\\\\\\}"},
        FontNameCase{"InvalidUtf8IsReplacementCharacter", "a\xff", "a\\u-3?"}),
    [](const testing::TestParamInfo<FontNameCase>& param) { return std::string(param.param.what); });

// Every HTML output starts with this charset declaration.
const std::string kMeta = "<meta charset=\"utf-8\">";

TEST(StyledTextHtmlTest, CharacterInItsFontAndSize) {
  // HTML keeps the size in points, 28pt, without the doubling that RTF uses.
  EXPECT_EQ(Character("\u00e9", "Lucida Grande").HTMLData(),
            kMeta + "<span style=\"font-family:'Lucida Grande';font-size:28pt\">\u00e9</span>");
}

TEST(StyledTextHtmlTest, TextIsEscaped) {
  StyledText styled;
  styled.SetText("<a href=\"x\">&amp;</a> it's\r\n");
  // <, >, & and " are escaped but the apostrophe is not, and \r and \n each give a <br>.
  EXPECT_EQ(styled.HTMLData(),
            kMeta +
                "<span style=\"font-family:'System'\">&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;"
                " it's<br><br></span>");
}

TEST(StyledTextHtmlTest, MaliciousFontNameStaysInsideItsCssString) {
  StyledText styled = Character("A", "x';}\"><script>alert(1)</script>\\\n");
  EXPECT_EQ(styled.HTMLData(),
            kMeta +
                "<span style=\"font-family:'x\\';}&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\\\\\\a ';"
                "font-size:28pt\">A</span>");
}

TEST(StyledTextHtmlTest, OneSpanARunWithItsCharacterStyle) {
  StyledText styled;
  styled.SetText("abc");
  styled.SetFont(0, 3, "F");
  styled.SetBold(1, 1, true);
  styled.SetItalic(1, 1, true);
  styled.SetUnderline(1, 1, true);
  styled.SetColor(1, 1, Color{255, 10, 0});
  styled.SetSize(2, 1, 10.5);
  // Declarations that have their default value are left out. Colour is written as lowercase
  // #rrggbb, so {255, 10, 0} gives #ff0a00. A fractional size such as 10.5 is kept.
  EXPECT_EQ(styled.HTMLData(),
            kMeta +
                "<span style=\"font-family:'F'\">a</span>"
                "<span style=\"font-family:'F';font-weight:bold;font-style:italic;text-decoration:underline;"
                "color:#ff0a00\">b</span>"
                "<span style=\"font-family:'F';font-size:10.5pt\">c</span>");
}

TEST(StyledTextHtmlTest, RunsRestyledAlikeBecomeOneRunAgain) {
  StyledText styled;
  styled.SetText("abc");
  styled.SetFont(1, 1, "G");
  styled.SetFont(1, 1, "System");
  // Restyling the middle character back to System leaves three alike characters, which are written
  // as one span.
  EXPECT_EQ(styled.HTMLData(), kMeta + "<span style=\"font-family:'System'\">abc</span>");
}

TEST(StyledTextHtmlTest, NulAndLoneSurrogateBecomeReplacementCharacter) {
  StyledText styled;
  styled.SetText(std::string("\0\xed\xa0\xbd", 4));
  EXPECT_EQ(styled.HTMLData(), kMeta + "<span style=\"font-family:'System'\">\ufffd\ufffd</span>");
}

}  // namespace
