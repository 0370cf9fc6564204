/*
 * Checks the record of the fonts a first frame uses. MakeFontRecord writes the fonts, families and
 * rules files together with the state of the places it is told to watch. ReadFontRecord gives them
 * back only while none of that state, nor LANG or FONTCONFIG_FILE, has changed, and only when the
 * text is a whole record it accepts. Each fixture test builds its own font, rules file and font
 * folder in a temporary folder and ages their times first, so that any change a case makes shows.
 * The last test checks WithoutFontFolders, which strips <dir> elements from fontconfig rules.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/framework/startfonts.h"

namespace fs = std::filesystem;
using platform::FirstFrameFonts;
using platform::MakeFontRecord;
using platform::ReadFontRecord;

namespace {

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// once this returns.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A time long past, so that any change made now shows in the file's time.
void SetOld(const fs::path& path) {
  // Access and modification times are both set to one fixed past second; a later write, or a touch
  // with a null time list, then moves the modification time to now.
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// An environment variable for the length of a test.
class ScopedEnvironment {
 public:
  // Keeps the value the variable had, if any, so the destructor can put it back or unset it. The
  // name is held only as a pointer, so it must outlive the object, as a string literal does.
  explicit ScopedEnvironment(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~ScopedEnvironment() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// A font, a rules file and a font folder of a test's own, all of an old
// time, and the record of them.
class FontRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Joining the process id and the test's name keeps runs and tests apart; anything left from an
    // earlier run is removed first.
    root_ = fs::temp_directory_path() / ("startfonts-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "fonts");
    Write(font(), "a font");
    Write(rules(), "<fontconfig/>");
    // The font folder is aged too, because adding a file to it changes the folder's own time.
    for (const fs::path& path : {font(), rules(), root_ / "fonts"}) SetOld(path);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path font() const { return root_ / "fonts" / "Face.ttf"; }
  fs::path rules() const { return root_ / "fonts.conf"; }
  FirstFrameFonts Fonts() const { return {{font()}, {"Sans Serif", "Lucida Grande"}, {rules()}}; }
  std::string Record() const {
    // The watched places are the font folder, the rules file and a folder named later that does
    // not exist yet, so that its appearing can be tested.
    return MakeFontRecord(Fonts(), {(root_ / "fonts").string(), rules().string(), (root_ / "later").string()});
  }

  fs::path root_;
};

TEST_F(FontRecordTest, ReadsBackTheFontsItRemembersWhileNothingChanged) {
  const std::optional<FirstFrameFonts> read = ReadFontRecord(Record());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->fonts, Fonts().fonts);
  EXPECT_EQ(read->families, Fonts().families);
  EXPECT_EQ(read->ruleFiles, Fonts().ruleFiles);
}

TEST_F(FontRecordTest, StandsForNothingOnceAnythingItDependsOnChanged) {
  ScopedEnvironment language("LANG");
  ScopedEnvironment rulesFile("FONTCONFIG_FILE");
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a font file is gone", [&] { fs::remove(font()); }},
      {"a font file was written", [&] { Write(font(), "a font!"); }},
      {"a font file was touched", [&] { utimensat(AT_FDCWD, font().c_str(), nullptr, 0); }},
      {"a rules file was written", [&] { Write(rules(), "<fontconfig></fontconfig>"); }},
      {"a font was added to a font folder", [&] { Write(root_ / "fonts" / "New.ttf", "another font"); }},
      {"a watched place appeared", [&] { fs::create_directory(root_ / "later"); }},
      {"the language changed", [] { setenv("LANG", "xx_YY.UTF-8", 1); }},
      {"the rules are read from another file", [] { setenv("FONTCONFIG_FILE", "/elsewhere/fonts.conf", 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs again for each case and rebuilds the files, so one case's change does not carry
    // into the next. Environment changes do stay, but each record is made after them, and the two
    // ScopedEnvironment objects restore both variables when the test ends.
    SetUp();
    const std::string record = Record();
    ASSERT_TRUE(ReadFontRecord(record).has_value());
    c.change();
    EXPECT_FALSE(ReadFontRecord(record).has_value());
  }
}

TEST_F(FontRecordTest, TextThatIsNotAWholeRecordStandsForNothing) {
  const std::string record = Record();
  const auto without = [&](const std::string& start) {
    const size_t at = record.find("\n" + start);
    // Drops the whole line that begins with start. For "h\nfont\tA\nrules\tB\n" and "font\t", at
    // is 1 and the first part keeps "h\n". The next newline after index 2 is at 8, and keeping
    // from 9 gives "h\nrules\tB\n".
    return record.substr(0, at + 1) + record.substr(record.find('\n', at + 1) + 1);
  };
  // The end of the fontconfig line; inserting a 0 there appends a digit to the recorded version.
  const size_t versionEnd = record.find('\n', record.find("fontconfig\t"));
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"nothing", ""},
      {"another file", "<fontconfig/>\n"},
      {"the heading alone", record.substr(0, record.find('\n') + 1)},
      {"another format", "first-frame-fonts 2" + record.substr(record.find('\n'))},
      {"another fontconfig", record.substr(0, versionEnd) + "0" + record.substr(versionEnd)},
      {"no fontconfig version", without("fontconfig\t")},
      {"an environment line left out", without("env\tLANG\t")},
      {"no font", without("font\t")},
      {"no rules file", without("rules\t")},
      {"a line of no known kind", record + "glyph\tA\n"},
      {"a line cut short", record + "font\t/x.ttf\n"},
  };
  // The untouched record must read back, so each refusal below comes from its own edit.
  ASSERT_TRUE(ReadFontRecord(record).has_value());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ReadFontRecord(c.text).has_value());
  }
}

TEST_F(FontRecordTest, NamesALineBreakOrTabWouldSplitAreNotRemembered) {
  // A tab or line break in a family name or font path would split a record line, so a record made
  // with one must read back as nothing. The odd font is written to disk so that only its name
  // differs.
  for (const char* name : {"Odd\tName", "Odd\nName"}) {
    FirstFrameFonts fonts = Fonts();
    fonts.families.push_back(name);
    EXPECT_FALSE(ReadFontRecord(MakeFontRecord(fonts, {})).has_value()) << name;
    fonts = Fonts();
    const fs::path odd = root_ / name;
    Write(odd, "a font");
    fonts.fonts.push_back(odd);
    EXPECT_FALSE(ReadFontRecord(MakeFontRecord(fonts, {})).has_value()) << name;
  }
}

}  // namespace

namespace {

// Elements named dir are removed with their contents whether they carry attributes, close
// themselves or have line breaks inside the tag, while the whitespace around them stays. cachedir,
// directory and the word dir as text are kept, and an unclosed dir is left as it is.
TEST(FontRulesTest, LeaveOutTheFontFoldersAndNothingElse) {
  const struct {
    const char* rules;
    const char* expected;
  } cases[] = {
      {"<fontconfig>\n\t<dir>/usr/share/fonts</dir>\n</fontconfig>", "<fontconfig>\n\t\n</fontconfig>"},
      {"<dir prefix=\"xdg\">fonts</dir><dir>~/.fonts</dir><x/>", "<x/>"},
      {"<dir salt=\"a\"/><include>conf.d</include>", "<include>conf.d</include>"},
      {"<dir\n  prefix=\"cwd\">.</dir  >", ""},
      {"<cachedir>/var/cache/fontconfig</cachedir>", "<cachedir>/var/cache/fontconfig</cachedir>"},
      {"<directory>kept</directory>", "<directory>kept</directory>"},
      {"<match><edit name=\"family\"><string>dir</string></edit></match>",
       "<match><edit name=\"family\"><string>dir</string></edit></match>"},
      // Cut short: what follows is left for fontconfig to refuse.
      {"<fontconfig><dir>/usr/share/fonts", "<fontconfig><dir>/usr/share/fonts"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::WithoutFontFolders(c.rules), c.expected) << c.rules;
}

}  // namespace
