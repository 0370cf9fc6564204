/*
 * Wraps one native path string and answers questions about it through Qt's file classes,
 * converting the path afresh on each call. Child builds a new item one name below this one, and
 * Launch starts the executable inside an application bundle as a detached process.
 */
#include "platform/framework/folderitem.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

FolderItem::FolderItem(std::string nativePath) : path_(std::move(nativePath)) {}

std::string FolderItem::ShellPath() const {
  // Single-quotes the whole path and turns each embedded quote into '\'' (close, escaped quote,
  // reopen): a'b becomes 'a'\''b'.
  std::string quoted = "'";
  for (const char c : path_) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string FolderItem::URLPath() const {
  return QUrl::fromLocalFile(QString::fromStdString(path_)).toString(QUrl::FullyEncoded).toStdString();
}

bool FolderItem::Exists() const { return QFileInfo::exists(QString::fromStdString(path_)); }

bool FolderItem::Directory() const { return QFileInfo(QString::fromStdString(path_)).isDir(); }

Ref<FolderItem> FolderItem::Child(const std::string& name) const {
  // Empty, ".", "..", or any name holding '/' gives null, so the result is always named exactly
  // one level below this path.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return nullptr;
  return MakeRef<FolderItem>(QDir(QString::fromStdString(path_)).filePath(QString::fromStdString(name)).toStdString());
}

bool FolderItem::CreateAsFolder() const { return QDir().mkpath(QString::fromStdString(path_)); }

bool FolderItem::Launch(const std::string& parameters, bool /*activate*/) const {
  const QFileInfo bundle(QString::fromStdString(path_));
  const QString name = bundle.fileName();
  // A name of just ".app" (size 4) has no NAME, so it is refused; otherwise chopped(4) strips
  // ".app", so "Foo.app" runs Foo.app/Contents/MacOS/Foo.
  if (!bundle.isDir() || !name.endsWith(".app") || name.size() <= 4) return false;
  const QString executable = bundle.absoluteFilePath() + "/Contents/MacOS/" + name.chopped(4);
  return QProcess::startDetached(executable, QProcess::splitCommand(QString::fromStdString(parameters)));
}

}  // namespace platform
