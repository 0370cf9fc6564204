#include "platform/framework/startfonts.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/framework/bundle.h"
#include "platform/framework/instance.h"
#include "platform/framework/system.h"
#include "platform/framework/text.h"
#include "platform/framework/textstream.h"

#if TOVALITH_QT_PRIVATE
// The toolkit reads the installed fonts once; it is told to read them again
// when fontconfig's fonts change under it. Built only with the Qt versions
// this was tested with (CMakeLists.txt): the private header's contents
// change without notice.
#include <private/qfontdatabase_p.h>
#endif

#include "platform/x11/x11connection.h"

namespace platform {
namespace {

constexpr std::string_view kRecordHeader = "first-frame-fonts 1";
// What fontconfig and the toolkit read from the environment that changes
// which font a name finds: the rules' place, the language, the desktop's
// font settings.
constexpr const char* kEnvironment[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL", "LC_CTYPE", "LANG",
    "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME",
};
// How long the first frame may take before all fonts are taken anyway: a
// window shown at start that is never exposed must not keep them away.
constexpr int kFirstFrameTimeout = 3000;

// A file's or folder's state as the record keeps it: its size and change
// time, or "-" when there is none.
std::string FileState(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return "-";
  return std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec);
}

std::string EnvironmentState(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string("=") + value : "-";
}

bool Storable(std::string_view text) { return text.find_first_of("\t\n\r") == std::string_view::npos; }

struct State {
  // fontconfig holds the remembered fonts alone.
  bool limited = false;
  bool watching = false;
  bool firstFrameDone = false;
  // The families of the remembered fonts and the ones the first frame
  // asked for, case-folded as the toolkit compares them.
  std::set<QString> known;
  // The families asked for by name until the first frame was shown.
  std::set<std::string> asked;
  size_t rememberedFonts = 0;
  // The record as read at the start, to write it only when it changes.
  std::string recordRead;
  QObject* watcher = nullptr;
};

State& state() {
  static State s;
  return s;
}

#if TOVALITH_QT_PRIVATE
std::vector<std::string> Strings(FcStrList* list) {
  std::vector<std::string> strings;
  if (list == nullptr) return strings;
  while (FcChar8* s = FcStrListNext(list)) strings.emplace_back(reinterpret_cast<const char*>(s));
  FcStrListDone(list);
  return strings;
}

// Whether the remembered fonts have the family, or the first frame asked for it.
bool Known(const State& s, const QString& family) { return s.known.count(family.toCaseFolded()) != 0; }

// The main font rules file, as fontconfig finds it.
std::string MainRulesFile(FcConfig* config) {
  FcChar8* name = FcConfigGetFilename(config, nullptr);
  if (name == nullptr) return {};
  std::string path = reinterpret_cast<const char*>(name);
  FcStrFree(name);
  return path;
}

// The main rules file with its font folders taken out: the rules alone.
// The folders named in it are what makes fontconfig read every font.
std::optional<std::string> RulesWithoutFolders(const std::string& path) {
  std::optional<std::string> text;
  try {
    text = ReadSmallFile(path);
  } catch (const IOException&) {
    return std::nullopt;
  }
  if (!text) return std::nullopt;
  return WithoutFontFolders(*text);
}

// The rules files, each once, in order.
std::vector<std::string> Sorted(std::vector<std::string> files) {
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

// A fontconfig set-up of the system's rules and the given font files alone;
// nullptr when it cannot be made the same as the full one but for the fonts.
FcConfig* LimitedConfig(const FirstFrameFonts& fonts) {
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) return nullptr;
  const std::string main = MainRulesFile(config);
  bool sound = false;
  if (const std::optional<std::string> rules = RulesWithoutFolders(main)) {
    sound = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules->c_str()), FcTrue) != FcFalse;
  }
  // A folder named in another rules file would be read in full, and the
  // rules must come from the files they came from when the fonts were
  // remembered (the main one was read from memory here).
  if (sound) {
    std::vector<std::string> rules = Strings(FcConfigGetConfigFiles(config));
    rules.push_back(main);
    sound = Strings(FcConfigGetFontDirs(config)).empty() &&
            Sorted(rules) == Sorted(fonts.ruleFiles);
  }
  for (const std::string& font : fonts.fonts) {
    if (!sound) break;
    sound = FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(font.c_str())) != FcFalse;
  }
  if (!sound) {
    FcConfigDestroy(config);
    return nullptr;
  }
  return config;
}

// The font files the process has open: FreeType maps each font it reads.
std::set<std::string> MappedFiles() {
  std::set<std::string> files;
  FILE* maps = std::fopen("/proc/self/maps", "re");
  if (maps == nullptr) return files;
  char* line = nullptr;
  size_t capacity = 0;
  ssize_t length = 0;
  while ((length = getline(&line, &capacity, maps)) > 0) {
    if (line[length - 1] == '\n') line[length - 1] = '\0';
    if (const char* path = std::strstr(line, " /")) files.insert(path + 1);
  }
  std::free(line);
  std::fclose(maps);
  return files;
}

std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The fonts fontconfig knows whose files the process has open, by the
// paths fontconfig gives them (a link's path, where the map holds its
// target's).
std::vector<std::string> FontsInUse() {
  std::set<std::string> mapped = MappedFiles();
  std::set<std::string> names;
  for (const std::string& file : mapped) names.insert(FileName(file));
  std::set<std::string> fonts;
  // Read in place: a list of them made by fontconfig would be thousands of
  // copies, whose freed memory stays spread between what the toolkit keeps.
  for (const FcSetName which : {FcSetSystem, FcSetApplication}) {
    const FcFontSet* set = FcConfigGetFonts(nullptr, which);
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      const std::string path = reinterpret_cast<const char*>(file);
      if (names.count(FileName(path)) == 0) continue;
      if (char* real = realpath(path.c_str(), nullptr)) {
        if (mapped.count(real) != 0) fonts.insert(path);
        std::free(real);
      }
    }
  }
  return {fonts.begin(), fonts.end()};
}

// What the record depends on besides the fonts: the rules files, the
// folders of rules files (a file added to one), the font folders
// (fontconfig itself tells a change of the fonts by these) and the places
// of the user's rules, which may appear.
std::vector<std::string> Watched(const std::vector<std::string>& ruleFiles) {
  std::set<std::string> watched;
  watched.insert(ruleFiles.begin(), ruleFiles.end());
  for (const std::string& dir : Strings(FcConfigGetConfigDirs(nullptr))) watched.insert(dir);
  for (const std::string& dir : Strings(FcConfigGetFontDirs(nullptr))) watched.insert(dir);
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string configHome = config != nullptr && config[0] == '/' ? config
                                 : home != nullptr                     ? std::string(home) + "/.config"
                                                                       : "";
  if (!configHome.empty()) {
    watched.insert(configHome + "/fontconfig");
    watched.insert(configHome + "/fontconfig/fonts.conf");
    watched.insert(configHome + "/fontconfig/conf.d");
  }
  if (home != nullptr) {
    watched.insert(std::string(home) + "/.fonts.conf");
    watched.insert(std::string(home) + "/.fonts.conf.d");
  }
  return {watched.begin(), watched.end()};
}

void Remember() {
  State& s = state();
  FirstFrameFonts fonts;
  fonts.fonts = FontsInUse();
  fonts.families.assign(s.asked.begin(), s.asked.end());
  fonts.ruleFiles = Strings(FcConfigGetConfigFiles(nullptr));
  fonts.ruleFiles.push_back(MainRulesFile(nullptr));
  fonts.ruleFiles = Sorted(fonts.ruleFiles);
  const std::string record = MakeFontRecord(fonts, Watched(fonts.ruleFiles));
  if (fonts.fonts.empty() || record == s.recordRead) return;
  try {
    mkdir(CacheHome().c_str(), 0700);
    ReplaceFile(FontRecordPath(), record);
  } catch (const IOException& e) {
    System::DebugLog(std::string("The first frame's fonts are not remembered: ") + e.what());
  }
}
#endif

// The toolkit reads every font fontconfig has. For each font it keeps one
// small block (the font's size entry), which lands in the slot of the same
// size that fontconfig's listing of the fonts freed last, among the rest of
// the listing. Freed right after, that rest stays as holes of about 1.5 KB
// between those blocks, pages that never go back to the system: 2.5 MiB
// with a few thousand fonts. Small free blocks made beforehand, each kept
// apart by a live one so that they stay small, take the listing's small
// allocations instead, and the rest of the listing is freed in one piece.
// That is how glibc's allocator places blocks; another places them its own
// way and gets none.
void ReadAllFonts() {
  const FcFontSet* installed = FcConfigGetFonts(nullptr, FcSetSystem);
  // fontconfig makes about 7 blocks of this size for each font it lists;
  // running short would leave some of the holes.
  constexpr size_t kBlock = 24;
#ifdef __GLIBC__
  constexpr size_t kBlocksPerFont = 12;
#else
  constexpr size_t kBlocksPerFont = 0;
#endif
  const size_t blocks = installed != nullptr ? kBlocksPerFont * static_cast<size_t>(installed->nfont) : 0;
  std::vector<void*> taken(blocks);
  std::vector<void*> apart(blocks);
  for (size_t i = 0; i < blocks; ++i) {
    taken[i] = std::malloc(kBlock);
    apart[i] = std::malloc(kBlock);
  }
  for (void* block : taken) std::free(block);
  QFontDatabase::families();
  for (void* block : apart) std::free(block);
}

#if TOVALITH_QT_PRIVATE
// All fonts from now on: fontconfig takes them and the toolkit reads them
// again. What was drawn stays right; the windows are drawn again so that
// the toolkit's font data for them comes from all fonts.
void TakeAllFonts() {
  state().limited = false;
  FcConfig* full = FcInitLoadConfigAndFonts();
  FcConfigSetCurrent(full);
  if (full != nullptr) FcConfigDestroy(full);
  // Outside the toolkit's font lock: only the one GUI thread ever touches
  // the font database, and it is here.
  QFontDatabasePrivate::instance()->invalidate();
  ReadAllFonts();
}
#endif

// Start-up has ended: the first frame is on the screen and every font is
// taken.
void StartUpEnded() {
#ifdef __GLIBC__
  // Reading the font set-up leaves freed memory spread between what stays
  // in use, megabytes of it with a few thousand fonts installed (3.8 MiB
  // with 2,000 families, bench/README.md): whole free pages of it go back
  // to the system.
  malloc_trim(0);
#endif
}

void FirstFrameShown() {
  State& s = state();
  if (s.firstFrameDone) return;
  s.firstFrameDone = true;
  // This may run in one of the watcher's own calls.
  qApp->removeEventFilter(s.watcher);
  s.watcher->deleteLater();
#if TOVALITH_QT_PRIVATE
  if (s.limited) {
    System::DebugLog("The first frame was drawn from the " + std::to_string(s.rememberedFonts) +
                     " fonts the last start's first frame used");
    TakeAllFonts();
    // Drawn now, before the fonts in use are read: what the windows draw
    // with all fonts is what the next start needs.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) window->repaint();
    }
  }
  Remember();
#endif
  StartUpEnded();
}

// Waits for every window shown at start to be exposed and drawn.
class FirstFrameWatcher final : public QObject {
 public:
  FirstFrameWatcher() : QObject(qApp) {
    qApp->installEventFilter(this);
    QTimer::singleShot(kFirstFrameTimeout, this, [] { FirstFrameShown(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Checked once the toolkit has drawn what the exposure asks for.
    if (event->type() == QEvent::Expose && watched->isWindowType()) QTimer::singleShot(0, this, [this] { Check(); });
    return false;
  }

 private:
  void Check() {
    bool any = false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      if (window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) return;
      any = true;
    }
    if (!any) return;
    // The frame reaches the X server before anything slower runs.
    SyncWithX11Server();
    FirstFrameShown();
  }
};

#if TOVALITH_QT_PRIVATE
// fontconfig holds the remembered fonts alone when the record holds and
// every family asked for so far is one of theirs; false when nothing changed.
bool LimitToRememberedFonts(State& s) {
  std::optional<std::string> text;
  try {
    text = ReadSmallFile(FontRecordPath());
  } catch (const IOException& e) {
    System::DebugLog(std::string("The first frame's fonts are not read: ") + e.what());
    return false;
  }
  if (!text) return false;
  s.recordRead = *text;
  const std::optional<FirstFrameFonts> fonts = ReadFontRecord(*text);
  if (!fonts) return false;
  FcConfig* config = LimitedConfig(*fonts);
  if (config == nullptr) return false;
  for (const std::string& family : fonts->families) s.known.insert(QString::fromStdString(family).toCaseFolded());
  if (FcFontSet* set = FcConfigGetFonts(config, FcSetApplication)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
        s.known.insert(QString::fromUtf8(reinterpret_cast<const char*>(family)).toCaseFolded());
      }
    }
  }
  // The windows were made before: a family they asked for that is not
  // remembered needs every font from the start.
  for (const std::string& family : s.asked) {
    if (!Known(s, QString::fromStdString(family))) {
      s.known.clear();
      FcConfigDestroy(config);
      return false;
    }
  }
  s.rememberedFonts = fonts->fonts.size();
  s.limited = FcConfigSetCurrent(config) != FcFalse;
  FcConfigDestroy(config);
  return s.limited;
}
#endif

}  // namespace

std::string WithoutFontFolders(std::string text) {
  size_t at = 0;
  while ((at = text.find("<dir", at)) != std::string::npos) {
    const char next = at + 4 < text.size() ? text[at + 4] : '\0';
    if (next != '>' && next != '/' && std::isspace(static_cast<unsigned char>(next)) == 0) {
      at += 4;
      continue;
    }
    const size_t tagEnd = text.find('>', at);
    if (tagEnd == std::string::npos) break;
    size_t end = tagEnd + 1;
    if (text[tagEnd - 1] != '/') {
      const size_t close = text.find("</dir", tagEnd);
      const size_t closeEnd = close == std::string::npos ? close : text.find('>', close);
      if (closeEnd == std::string::npos) break;
      end = closeEnd + 1;
    }
    text.erase(at, end - at);
  }
  return text;
}

std::string FontRecordPath() { return CacheHome() + "/" + BundleIdentifier() + "-fonts"; }

std::string MakeFontRecord(const FirstFrameFonts& fonts, const std::vector<std::string>& watched) {
  std::string text(kRecordHeader);
  text += "\nfontconfig\t" + std::to_string(FcGetVersion()) + "\n";
  for (const char* name : kEnvironment) {
    const std::string value = EnvironmentState(name);
    if (!Storable(value)) return {};
    text += std::string("env\t") + name + "\t" + value + "\n";
  }
  for (const std::string& path : watched) {
    if (!Storable(path)) return {};
    text += "file\t" + FileState(path) + "\t" + path + "\n";
  }
  for (const std::string& path : fonts.ruleFiles) {
    if (!Storable(path)) return {};
    text += "rules\t" + FileState(path) + "\t" + path + "\n";
  }
  for (const std::string& path : fonts.fonts) {
    if (!Storable(path)) return {};
    text += "font\t" + FileState(path) + "\t" + path + "\n";
  }
  for (const std::string& family : fonts.families) {
    if (!Storable(family)) return {};
    text += "family\t" + family + "\n";
  }
  return text;
}

std::optional<FirstFrameFonts> ReadFontRecord(std::string_view text) {
  const std::vector<std::string> lines = Split(text, "\n");
  if (lines.empty() || lines.front() != kRecordHeader) return std::nullopt;
  FirstFrameFonts fonts;
  bool versionSeen = false;
  std::set<std::string> environmentSeen;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::vector<std::string> fields = Split(lines[i], "\t");
    const std::string& kind = fields[0];
    if (kind == "fontconfig" && fields.size() == 2) {
      if (fields[1] != std::to_string(FcGetVersion())) return std::nullopt;
      versionSeen = true;
    } else if (kind == "env" && fields.size() == 3) {
      if (EnvironmentState(fields[1].c_str()) != fields[2]) return std::nullopt;
      environmentSeen.insert(fields[1]);
    } else if ((kind == "file" || kind == "rules" || kind == "font") && fields.size() == 3) {
      if (FileState(fields[2]) != fields[1]) return std::nullopt;
      if (kind == "rules") fonts.ruleFiles.push_back(fields[2]);
      if (kind == "font") {
        if (fields[1] == "-") return std::nullopt;
        fonts.fonts.push_back(fields[2]);
      }
    } else if (kind == "family" && fields.size() == 2) {
      fonts.families.push_back(fields[1]);
    } else {
      return std::nullopt;
    }
  }
  // A record that leaves anything out stands for nothing.
  if (!versionSeen || environmentSeen.size() != std::size(kEnvironment) || fonts.fonts.empty() ||
      fonts.ruleFiles.empty()) {
    return std::nullopt;
  }
  return fonts;
}

void StartWithFirstFrameFonts() {
  State& s = state();
  if (s.firstFrameDone) return;
#if TOVALITH_QT_PRIVATE
  // The toolkit reads the fonts once, at the first font it needs. Read
  // outside its font lock: only the one GUI thread ever touches the font
  // database, and it is here.
  if (QFontDatabasePrivate::instance()->populated) return;
  if (LimitToRememberedFonts(s)) return;
#endif
  ReadAllFonts();
}

void WatchFirstFrame() {
  State& s = state();
  s.watching = true;
  // Every control without a font of its own draws in the toolkit's.
  FontFamilyAsked(QApplication::font().family());
  s.watcher = new FirstFrameWatcher();
}

void AllFontsNeeded() {
  if (state().watching) FirstFrameShown();
}

void FontFamilyAsked([[maybe_unused]] const QString& family) {
#if TOVALITH_QT_PRIVATE
  State& s = state();
  if (s.watching && !s.firstFrameDone) s.asked.insert(family.toStdString());
  if (s.limited && !Known(s, family)) {
    TakeAllFonts();
    // Asked for while drawing, maybe: drawn again, later.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) window->update();
    }
  }
#endif
}

}  // namespace platform
