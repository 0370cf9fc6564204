#include "platform/framework/styledtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsBreak(char32_t c) { return c == U'\r' || c == U'\n'; }

// Structurally valid sequences up to U+10FFFF, not overlong. Surrogates pass
// so that a text holding one survives the trip to RTF, which can write it.
std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string text;
  text.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    size_t extra = 0;
    char32_t c = lead;
    char32_t least = 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      c = lead & 0x07;
      least = 0x10000;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      extra = 2;
      c = lead & 0x0F;
      least = 0x800;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      extra = 1;
      c = lead & 0x1F;
      least = 0x80;
    } else if (lead >= 0x80) {
      text += kReplacement;
      ++i;
      continue;
    }
    size_t taken = 1;
    while (taken <= extra && i + taken < utf8.size() &&
           (static_cast<unsigned char>(utf8[i + taken]) & 0xC0) == 0x80) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + taken]) & 0x3F);
      ++taken;
    }
    text += taken == extra + 1 && c >= least && c <= 0x10FFFF ? c : kReplacement;
    i += taken;
  }
  return text;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

template <typename T>
size_t IndexOf(std::vector<T>& list, const T& value) {
  auto found = std::find(list.begin(), list.end(), value);
  if (found == list.end()) found = list.insert(found, value);
  return static_cast<size_t>(found - list.begin());
}

// Calls `unit` with each UTF-16 unit of the character, read as the signed
// 16-bit number that an RTF \u word takes.
template <typename Unit>
void ForEachRtfUnit(char32_t c, Unit&& unit) {
  if (c > 0xFFFF) {
    unit(static_cast<int16_t>(0xD7C0 + (c >> 10)));
    unit(static_cast<int16_t>(0xDC00 | (c & 0x3FF)));
  } else {
    unit(static_cast<int16_t>(c));
  }
}

// The document declares code page 1252, so only the ASCII characters of a
// font name go in as they are; every other one becomes \u words. The table
// comes before the document's "\uc0", where a reader skips one fallback
// character after each \u word: a "?". The characters that would end the
// entry or the group are escaped, so that a name holding one cannot break
// the document.
void AppendRtfFontName(std::string& out, const std::string& name) {
  for (char32_t c : DecodeUtf8(name)) {
    if (c == U';') {
      out += "\\'3b";
    } else if (c < 0x80) {
      if (c == U'\\' || c == U'{' || c == U'}') out += '\\';
      out += static_cast<char>(c);
    } else {
      ForEachRtfUnit(c, [&](int16_t u) { out += "\\u" + std::to_string(u) + "?"; });
    }
  }
}

// Writes the text unit by unit in UTF-16. `pendingSpace` is set after a
// control word whose end a following ASCII character would otherwise extend.
void AppendRtfText(std::string& out, std::u32string_view text, bool& pendingSpace) {
  auto unit = [&](int16_t u) {
    if (u == '\r' || u == '\n') {
      out += "\\par";
      pendingSpace = true;
    } else if (u >= 1 && u <= 127) {
      if (pendingSpace) out += ' ';
      pendingSpace = false;
      if (u == '\\' || u == '{' || u == '}') out += '\\';
      out += static_cast<char>(u);
    } else {
      out += "\\u";
      out += std::to_string(u);
      pendingSpace = true;
    }
  };
  for (char32_t c : text) ForEachRtfUnit(c, unit);
}

// The font of a run, named as the font of every script. \f alone names the
// Western font only, and readers draw East Asian and complex scripts
// (Arabic, Hebrew, Indic) in their own default fonts. \af names the font
// associated with the scope before it: complex (\rtlch), double-byte East
// Asian (\dbch), high ANSI (\hich). The words end in the left-to-right,
// low-ANSI scope that \f was given in, so that the words after them (\fs)
// keep their meaning.
std::string FontWords(size_t font) {
  const std::string number = std::to_string(font);
  return "\\f" + number + "\\rtlch\\af" + number + "\\ltrch\\dbch\\af" + number + "\\hich\\af" + number + "\\loch";
}

const char* AlignmentWord(Alignment alignment) {
  switch (alignment) {
    case Alignment::Left: return "\\ql";
    case Alignment::Center: return "\\qc";
    case Alignment::Right: return "\\qr";
    case Alignment::Default: break;
  }
  return "";
}

// Enough for text and for attribute values in double quotes.
void AppendHtmlEscaped(std::string& out, char c) {
  switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    default: out += c;
  }
}

// A CSS string in single quotes; the caller escapes the whole declaration
// for the attribute afterwards.
void AppendCssString(std::string& out, const std::string& value) {
  out += '\'';
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '\'') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      out += '\\';
      if (byte >= 0x10) out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
      out += ' ';
    } else {
      out += c;
    }
  }
  out += '\'';
}

// Independent of the C locale, which the toolkit sets from the environment.
std::string FormatNumber(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string HtmlStyle(const TextStyle& style) {
  std::string css = "font-family:";
  AppendCssString(css, style.font);
  if (style.size != 0) css += ";font-size:" + FormatNumber(style.size) + "pt";
  if (style.bold) css += ";font-weight:bold";
  if (style.italic) css += ";font-style:italic";
  if (style.underline) css += ";text-decoration:underline";
  if (style.color != Color{}) {
    constexpr char kHex[] = "0123456789abcdef";
    css += ";color:#";
    for (uint8_t component : {style.color.red, style.color.green, style.color.blue}) {
      css += kHex[component >> 4];
      css += kHex[component & 0xF];
    }
  }
  std::string attribute;
  for (char c : css) AppendHtmlEscaped(attribute, c);
  return attribute;
}

}  // namespace

StyledText::StyledText() : runs_{Run{0, {}}}, alignments_{Alignment::Default} {}

void StyledText::SetText(std::string_view utf8) {
  text_ = DecodeUtf8(utf8);
  runs_ = {Run{text_.size(), {}}};
  alignments_.assign(ParagraphOf(text_.size()) + 1, Alignment::Default);
}

std::string StyledText::Text() const {
  std::string utf8;
  for (char32_t c : text_) AppendUtf8(utf8, c);
  return utf8;
}

size_t StyledText::Length() const { return text_.size(); }

void StyledText::SetFont(size_t start, size_t length, std::string_view font) {
  Restyle(start, length, [&](TextStyle& style) { style.font = font; });
}

void StyledText::SetSize(size_t start, size_t length, double points) {
  Restyle(start, length, [&](TextStyle& style) { style.size = points; });
}

void StyledText::SetBold(size_t start, size_t length, bool bold) {
  Restyle(start, length, [&](TextStyle& style) { style.bold = bold; });
}

void StyledText::SetItalic(size_t start, size_t length, bool italic) {
  Restyle(start, length, [&](TextStyle& style) { style.italic = italic; });
}

void StyledText::SetUnderline(size_t start, size_t length, bool underline) {
  Restyle(start, length, [&](TextStyle& style) { style.underline = underline; });
}

void StyledText::SetColor(size_t start, size_t length, Color color) {
  Restyle(start, length, [&](TextStyle& style) { style.color = color; });
}

void StyledText::SetAlignment(size_t start, size_t length, Alignment alignment) {
  start = std::min(start, text_.size());
  length = std::min(length, text_.size() - start);
  const size_t first = ParagraphOf(start);
  const size_t last = length == 0 ? first : ParagraphOf(start + length - 1);
  std::fill(alignments_.begin() + first, alignments_.begin() + last + 1, alignment);
}

void StyledText::Restyle(size_t start, size_t length, const std::function<void(TextStyle&)>& change) {
  start = std::min(start, text_.size());
  length = std::min(length, text_.size() - start);
  if (length == 0) {
    size_t run = 0;
    for (size_t runEnd = runs_[0].length; runEnd < start; runEnd += runs_[run].length) ++run;
    change(runs_[run].style);
  } else {
    const size_t first = SplitAt(start);
    const size_t end = SplitAt(start + length);
    for (size_t run = first; run < end; ++run) change(runs_[run].style);
  }
  // Neighbours left with the same style become one run again.
  for (size_t run = 1; run < runs_.size();) {
    if (runs_[run].style == runs_[run - 1].style) {
      runs_[run - 1].length += runs_[run].length;
      runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(run));
    } else {
      ++run;
    }
  }
}

// Makes a run start at `position` and returns its index, or the number of
// runs for the end of the text.
size_t StyledText::SplitAt(size_t position) {
  size_t runStart = 0;
  for (size_t run = 0; run < runs_.size(); ++run) {
    if (position == runStart) return run;
    const size_t runEnd = runStart + runs_[run].length;
    if (position < runEnd) {
      Run tail{runEnd - position, runs_[run].style};
      runs_[run].length = position - runStart;
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(run) + 1, std::move(tail));
      return run + 1;
    }
    runStart = runEnd;
  }
  return runs_.size();
}

size_t StyledText::ParagraphOf(size_t position) const {
  const std::u32string_view before = std::u32string_view(text_).substr(0, position);
  return static_cast<size_t>(std::count_if(before.begin(), before.end(), IsBreak));
}

std::ostream& operator<<(std::ostream& out, const RichTextData& data) { return out << data.RTF(); }

RichTextData StyledText::RTFData() const {
  std::vector<std::string> fonts;
  std::vector<Color> colors;
  for (const Run& run : runs_) {
    if (run.length == 0) continue;
    IndexOf(fonts, run.style.font);
    IndexOf(colors, run.style.color);
  }

  std::string out = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl";
  for (size_t font = 0; font < fonts.size(); ++font) {
    out += "{\\f" + std::to_string(font) + "\\fnil ";
    AppendRtfFontName(out, fonts[font]);
    out += ";}";
  }
  out += "}{\\colortbl";
  for (const Color& color : colors) {
    out += "\\red" + std::to_string(color.red) + "\\green" + std::to_string(color.green) + "\\blue" +
           std::to_string(color.blue) + ";";
  }
  out += "}\\uc0 ";

  // A run crossing a paragraph end is written in pieces, one a paragraph, so
  // that each piece carries its own paragraph's alignment.
  const std::string* currentFont = nullptr;
  bool pendingSpace = false;
  size_t position = 0;
  size_t paragraph = 0;
  for (const Run& run : runs_) {
    const size_t runEnd = position + run.length;
    while (position < runEnd) {
      size_t pieceEnd = position;
      while (pieceEnd < runEnd && !IsBreak(text_[pieceEnd])) ++pieceEnd;
      const bool endsParagraph = pieceEnd < runEnd;
      if (endsParagraph) ++pieceEnd;

      std::string words = AlignmentWord(alignments_[paragraph]);
      if (run.style.bold) words += "\\b";
      if (run.style.italic) words += "\\i";
      if (run.style.underline) words += "\\ul";
      if (!currentFont || *currentFont != run.style.font) {
        currentFont = &run.style.font;
        words += FontWords(IndexOf(fonts, run.style.font));
      }
      if (run.style.color != Color{}) words += "\\cf" + std::to_string(IndexOf(colors, run.style.color));
      if (run.style.size != 0) words += "\\fs" + std::to_string(std::lround(run.style.size * 2));
      if (!words.empty()) {
        out += words;
        out += ' ';
        pendingSpace = false;
      }

      AppendRtfText(out, std::u32string_view(text_).substr(position, pieceEnd - position), pendingSpace);
      if (endsParagraph) ++paragraph;
      position = pieceEnd;
    }
  }
  if (pendingSpace) out += ' ';
  out += '}';
  return RichTextData(std::move(out), HTMLData());
}

std::string StyledText::HTMLData() const {
  std::string out = "<meta charset=\"utf-8\">";
  size_t position = 0;
  for (const Run& run : runs_) {
    if (run.length == 0) continue;
    out += "<span style=\"" + HtmlStyle(run.style) + "\">";
    for (char32_t c : std::u32string_view(text_).substr(position, run.length)) {
      if (IsBreak(c)) {
        out += "<br>";
      } else if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) {
        // Neither NUL nor a lone surrogate has a place in HTML.
        AppendUtf8(out, kReplacement);
      } else if (c < 0x80) {
        AppendHtmlEscaped(out, static_cast<char>(c));
      } else {
        AppendUtf8(out, c);
      }
    }
    out += "</span>";
    position += run.length;
  }
  return out;
}

}  // namespace platform
