#pragma once
// Styled text: paragraphs of style runs, and its export as an RTF document
// and as an HTML fragment for the clipboard.
//
// Positions and lengths count Unicode code points, the unit the character
// grid deals in; the RTF export still writes UTF-16 units, as RTF readers
// expect. Each carriage return and each line feed ends a paragraph.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/framework/color.h"

namespace platform {

enum class Alignment { Default, Left, Center, Right };

// The RTF export of a styled text: the document's bytes, which it converts
// to, with the same text rendered as HTML carried along, so that a
// clipboard taking it as raw data can offer both.
class RichTextData {
 public:
  RichTextData(std::string rtf, std::string html) : rtf_(std::move(rtf)), html_(std::move(html)) {}
  const std::string& RTF() const { return rtf_; }
  const std::string& HTML() const { return html_; }
  operator const std::string&() const { return rtf_; }  // NOLINT: the export reads as its bytes
  friend bool operator==(const RichTextData& data, std::string_view rtf) { return data.rtf_ == rtf; }
  friend std::ostream& operator<<(std::ostream& out, const RichTextData& data);

 private:
  std::string rtf_;
  std::string html_;
};

struct TextStyle {
  // "System" is the desktop's default font.
  std::string font = "System";
  // Points; 0 is the default size.
  double size = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  Color color;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

class StyledText {
 public:
  StyledText();

  // Replaces everything with one run in the default style, every paragraph
  // with the default alignment. Malformed UTF-8 becomes U+FFFD; encoded
  // surrogates are kept, since a grid cell may hold one.
  void SetText(std::string_view utf8);
  std::string Text() const;
  // In code points.
  size_t Length() const;

  // The setters style the range [start, start + length), clipped to the text.
  // On an empty range a character style goes to the run the insertion point
  // lies in, that is the run of the character before it (the first run at
  // position 0), as typing would continue it; an alignment goes to the
  // paragraph the insertion point lies in.
  void SetFont(size_t start, size_t length, std::string_view font);
  void SetSize(size_t start, size_t length, double points);
  void SetBold(size_t start, size_t length, bool bold);
  void SetItalic(size_t start, size_t length, bool italic);
  void SetUnderline(size_t start, size_t length, bool underline);
  void SetColor(size_t start, size_t length, Color color);
  void SetAlignment(size_t start, size_t length, Alignment alignment);

  // The RTF document the pasteboard carries: a font table and a colour table
  // in order of first use, then each run's control words and its text. A run
  // writes only the attributes it has (bold, italic, underline, a colour other
  // than black, a size other than 0, an alignment other than the default) and
  // its font when that changes; nothing switches an attribute off again, so a
  // text of several runs reads back with the earlier runs' attributes carried
  // forward. The HTML rendering of HTMLData comes along.
  RichTextData RTFData() const;
  // An HTML fragment with the same text and character styles, for
  // applications that paste rich text from text/html but not from RTF.
  // Paragraph alignment is not carried.
  std::string HTMLData() const;

 private:
  struct Run {
    size_t length;  // code points
    TextStyle style;
  };

  void Restyle(size_t start, size_t length, const std::function<void(TextStyle&)>& change);
  size_t SplitAt(size_t position);
  size_t ParagraphOf(size_t position) const;

  std::u32string text_;
  // Never empty; only an empty text has a run of length 0, which keeps the
  // style that text would be typed in.
  std::vector<Run> runs_;
  std::vector<Alignment> alignments_;  // one a paragraph
};

}  // namespace platform
