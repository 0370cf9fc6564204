#include "platform/kit/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "platform/framework/bundle.h"
#include "platform/framework/system.h"
#include "platform/framework/textstream.h"

namespace platform {
namespace {

// A file that cannot be read or parsed reads as an empty domain; the next
// save replaces it.
QJsonObject ReadDomain(const std::string& path) {
  std::optional<std::string> bytes;
  try {
    bytes = ReadSmallFile(path);
  } catch (const IOException& e) {
    System::DebugLog(std::string("Preferences unreadable, read as empty: ") + e.what());
  }
  if (!bytes) return {};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes));
  return document.isObject() ? document.object() : QJsonObject();
}

}  // namespace

CFPreferences::CFPreferences() : CFPreferences(BundleIdentifier()) {}

CFPreferences::CFPreferences(std::string domain) : domain_(std::move(domain)) {}

std::string CFPreferences::FilePath() const {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(folder).filePath(QString::fromStdString(domain_) + ".json").toStdString();
}

std::optional<std::string> CFPreferences::CopyAppValue(const std::string& key) const {
  const QJsonValue value = ReadDomain(FilePath()).value(QString::fromStdString(key));
  if (!value.isString()) return std::nullopt;
  return value.toString().toStdString();
}

void CFPreferences::SetAppValue(const std::string& key, const std::string& value) { pending_[key] = value; }

bool CFPreferences::AppSynchronize() {
  error_.clear();
  if (pending_.empty()) return true;
  const std::string path = FilePath();
  QJsonObject domain = ReadDomain(path);
  for (const auto& [key, value] : pending_) domain.insert(QString::fromStdString(key), QString::fromStdString(value));
  QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
  try {
    ReplaceFile(path, QJsonDocument(domain).toJson().toStdString());
  } catch (const IOException& e) {
    error_ = e.what();
    return false;
  }
  pending_.clear();
  return true;
}

}  // namespace platform
