#pragma once
// The line form of the session-state and saved-state files: UTF-8 lines of
// a label, a tab and a value, where only the line's position says what the
// value is.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/framework/folderitem.h"

namespace StateFile {

// A value holds no tab or line break of its own, which would make it end
// early or start a line: a tab, a line feed and a carriage return are
// written as \t, \n and \r, and a backslash that would start one of those
// (or another backslash) as \\. Any other value is written as it is.
std::string EscapeValue(const std::string& value);
std::string UnescapeValue(const std::string& written);

// Reads the first `count` lines and hands apply(line, value) the value of
// each line that has one, with lines counted from 1. The value is the text
// after the first tab up to a second tab, unescaped; a line without a tab
// has none, and a line past the end of the file reads as empty.
// platform::IOException when the file cannot be opened or read, or is no
// state file (not a regular file, too large, a line too long); lines
// already handed on stay applied.
void Read(const platform::FolderItem& file, int count, const std::function<void(int, const std::string&)>& apply);

// Replaces the file with one line per label and escaped value, in one step:
// a failed write leaves the old file whole. platform::IOException when it
// fails.
void Write(const platform::FolderItem& file, const std::vector<std::pair<std::string, std::string>>& lines);

}  // namespace StateFile
