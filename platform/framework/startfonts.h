#pragma once
// The fonts of a start's first frame. Before it draws any text the toolkit
// has fontconfig read every installed font, which takes long when
// fontconfig's cache is cold (it opens every font file) or thousands of
// fonts are installed. So a start remembers the font files its first frame
// drew with, and the next start, while the installed fonts and the font
// rules are as they were then, draws its first frame from those files
// alone, under the system's own rules, then takes all fonts and draws
// everything again, which shows the same.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QString;

namespace platform {

// After the windows shown at start have gone to the X server, before any
// of them draws: fontconfig holds the remembered fonts alone when the record
// of them still holds, the toolkit has not read the fonts yet and every
// family asked for so far is one of theirs. Otherwise the toolkit reads
// every font now, as it would for the first text drawn, unless it has.
void StartWithFirstFrameFonts();

// After the toolkit started, before any window shows: the first frame is
// watched for, and once every window shown at start has drawn it and the X
// server has it, all fonts are taken and the first frame's fonts
// remembered for the next start.
void WatchFirstFrame();

// Fonts beyond the first frame's are about to be needed (the fonts for
// characters a font lacks, the list of every font): all fonts from now on.
void AllFontsNeeded();

// A font family asked for by name (SetFontFamily): a family the remembered
// first frame did not ask for needs all fonts.
void FontFamilyAsked(const QString& family);

// The remembered fonts and the families the first frame asked for.
struct FirstFrameFonts {
  std::vector<std::string> fonts;
  std::vector<std::string> families;
  // The fontconfig files the rules came from.
  std::vector<std::string> ruleFiles;
};

// The record's text: the fonts, and what they stand for all fonts under:
// the state of each watched file or folder (the font rules, the font
// folders), fontconfig's version and the environment it reads.
std::string MakeFontRecord(const FirstFrameFonts& fonts, const std::vector<std::string>& watched);

// The record's fonts when everything it depends on is as it was; nothing
// when the text is no record or anything changed.
std::optional<FirstFrameFonts> ReadFontRecord(std::string_view text);

// A fontconfig rules text without its font folders (its <dir> elements),
// which would have fontconfig read every font in them.
std::string WithoutFontFolders(std::string rules);

// Where the record lives: in the user's cache folder.
std::string FontRecordPath();

}  // namespace platform
