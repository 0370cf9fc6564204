/*
 * Text helpers on UTF-8 strings. Comparison and prefix tests without case go through QString,
 * while splitting, searching and counting code points work on the raw bytes. Val scans the leading
 * number itself and hands only the accepted part to strtod. ToInteger, FormatWhole, Chr and Asc
 * turn numbers into text and back, and give fixed results for values out of range or not finite.
 */
#include "platform/framework/text.h"

#include <QList>
#include <QString>
#include <cctype>
#include <cmath>
#include <limits>
#include <cstdlib>

namespace platform {
namespace {

// The view's length is passed explicitly, so the text need not end in a zero byte.
QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return ToQ(a).compare(ToQ(b), Qt::CaseInsensitive) == 0;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return ToQ(text).startsWith(ToQ(prefix), Qt::CaseInsensitive);
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// An empty separator would never advance, so the whole text is one field. "a,,b" split at ","
// gives "a", "", "b"; "a," gives "a", "".
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> fields;
  if (separator.empty()) {
    fields.emplace_back(text);
    return fields;
  }
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

double Val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::string rest(text.substr(i));
  if (rest.size() >= 2 && rest[0] == '&' && (rest[1] == 'h' || rest[1] == 'H')) {
    // strtoll reads the hexadecimal digits after the prefix: "&hFF" gives 255, and "&h" alone
    // gives 0.
    return static_cast<double>(std::strtoll(rest.c_str() + 2, nullptr, 16));
  }
  // strtod would also read "inf", "nan" and hexadecimal floats, which Val
  // does not: accept only an optional sign, digits, a point and an exponent.
  size_t end = 0;
  if (end < rest.size() && (rest[end] == '+' || rest[end] == '-')) ++end;
  const size_t digitsStart = end;
  while (end < rest.size() && (std::isdigit(static_cast<unsigned char>(rest[end])) || rest[end] == '.')) ++end;
  // A bare sign or a leading letter, as in "-x", has no digits and gives 0.
  if (end == digitsStart) return 0;
  // The exponent is taken only when a digit follows: "2e" reads as 2, "2e3" as 2000.
  if (end < rest.size() && (rest[end] == 'e' || rest[end] == 'E')) {
    size_t exponent = end + 1;
    if (exponent < rest.size() && (rest[exponent] == '+' || rest[exponent] == '-')) ++exponent;
    if (exponent < rest.size() && std::isdigit(static_cast<unsigned char>(rest[exponent]))) {
      end = exponent;
      while (end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[end]))) ++end;
    }
  }
  const double value = std::strtod(rest.substr(0, end).c_str(), nullptr);
  // An overflow such as "1e999" makes strtod return infinity, which Val reports as 0.
  return std::isfinite(value) ? value : 0;
}

int ToInteger(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  // The cast truncates toward zero: -2.7 gives -2.
  return static_cast<int>(value);
}

std::string FormatWhole(double value) {
  // std::round rounds halves away from zero: 2.5 gives "3", -2.5 gives "-3".
  const double rounded = std::round(value);
  if (!std::isfinite(rounded)) return "0";
  return QString::number(rounded, 'f', 0).toStdString();
}

std::string Chr(long long codePoint) {
  if (codePoint < 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {};
  const char32_t character = static_cast<char32_t>(codePoint);
  return QString::fromUcs4(&character, 1).toStdString();
}

long long Asc(std::string_view text) {
  const QList<uint> codePoints = ToQ(text).toUcs4();
  return codePoints.isEmpty() ? 0 : codePoints.front();
}

size_t CodePointCount(std::string_view text) {
  size_t count = 0;
  for (const char c : text) {
    // Only UTF-8 continuation bytes (10xxxxxx) are skipped, so "é" (C3 A9) counts as one.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace platform
