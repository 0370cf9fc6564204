#pragma once
// The framework's text functions, on UTF-8 strings.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Compares without regard to case (Unicode case folding).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool Contains(std::string_view text, std::string_view part);

// Splits at every occurrence of the separator; an empty text gives one
// empty field.
std::vector<std::string> Split(std::string_view text, std::string_view separator);

// The number at the start of the text, as the framework's Val reads it:
// leading blanks skipped, "&h" for hexadecimal, 0 when there is none.
double Val(std::string_view text);

// The value made an integer: the fraction dropped, a value beyond int's
// range taken as the nearest int, not a number as 0.
int ToInteger(double value);

// A whole number in decimal without separators (the format pattern "###").
std::string FormatWhole(double value);

// The text of one code point; empty for a value that is no Unicode scalar
// value (a surrogate, a negative number or one above U+10FFFF).
std::string Chr(long long codePoint);

// The code point of the text's first character; 0 for an empty text.
long long Asc(std::string_view text);

// Number of code points in a UTF-8 text.
size_t CodePointCount(std::string_view text);

}  // namespace platform
