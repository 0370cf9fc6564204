#include "platform/kit/preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/framework/bundle.h"

namespace platform {
namespace {

// A file that cannot be read or parsed reads as an empty domain; the next
// save replaces it.
QJsonObject ReadDomain(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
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
  const QJsonValue value = ReadDomain(QString::fromStdString(FilePath())).value(QString::fromStdString(key));
  if (!value.isString()) return std::nullopt;
  return value.toString().toStdString();
}

void CFPreferences::SetAppValue(const std::string& key, const std::string& value) { pending_[key] = value; }

bool CFPreferences::AppSynchronize() {
  if (pending_.empty()) return true;
  const QString path = QString::fromStdString(FilePath());
  QJsonObject domain = ReadDomain(path);
  for (const auto& [key, value] : pending_) domain.insert(QString::fromStdString(key), QString::fromStdString(value));
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QJsonDocument(domain).toJson());
  if (!file.commit()) return false;
  pending_.clear();
  return true;
}

}  // namespace platform
