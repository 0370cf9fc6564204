/*
 * Preferences are string values in a JSON object, one file per domain. Each CopyAppValue reads the
 * file anew. SetAppValue only stages values in pending_, and AppSynchronize reads the file again,
 * lays the staged values over it and replaces it. A file that cannot be parsed reads as empty, and
 * it is kept aside before it is overwritten.
 */
#include "platform/kit/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStandardPaths>

#include "platform/framework/bundle.h"
#include "platform/framework/system.h"
#include "platform/framework/textstream.h"

namespace platform {
namespace {

// The values of a domain file; a file that cannot be read or parsed reads
// as an empty domain, and `unreadable` then says why, so that the next save
// keeps it before it writes the domain anew.
struct Domain {
  QJsonObject values;
  std::string unreadable;
};

Domain Unreadable(const std::string& reason) {
  System::DebugLog("Preferences unreadable, read as empty: " + reason);
  return {{}, reason};
}

Domain ReadDomain(const std::string& path) {
  std::optional<std::string> bytes;
  try {
    bytes = ReadSmallFile(path);
  } catch (const IOException& e) {
    return Unreadable(e.what());
  }
  // A missing or empty file is an empty domain with no reason, so nothing is kept aside for it.
  if (!bytes || bytes->empty()) return {};
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes), &error);
  if (error.error != QJsonParseError::NoError) {
    // For example, the reason reads "PATH: MESSAGE at byte 12".
    return Unreadable(path + ": " + error.errorString().toStdString() + " at byte " + std::to_string(error.offset));
  }
  // Valid JSON that is an array or a scalar counts as unreadable too.
  if (!document.isObject()) return Unreadable(path + ": no object of keys and values");
  return {document.object(), {}};
}

}  // namespace

CFPreferences::CFPreferences() : CFPreferences(BundleIdentifier()) {}

CFPreferences::CFPreferences(std::string domain) : domain_(std::move(domain)) {}

std::string CFPreferences::FilePath() const {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(folder).filePath(QString::fromStdString(domain_) + ".json").toStdString();
}

std::optional<std::string> CFPreferences::CopyAppValue(const std::string& key) const {
  // Only the file is read, so a value set but not yet synchronized is not returned.
  const QJsonValue value = ReadDomain(FilePath()).values.value(QString::fromStdString(key));
  if (!value.isString()) return std::nullopt;
  return value.toString().toStdString();
}

void CFPreferences::SetAppValue(const std::string& key, const std::string& value) { pending_[key] = value; }

bool CFPreferences::AppSynchronize() {
  // Cleared first, so that ErrorString describes only this call.
  error_.clear();
  if (pending_.empty()) return true;
  const std::string path = FilePath();
  Domain domain = ReadDomain(path);
  for (const auto& [key, value] : pending_) {
    // A staged key replaces the file's value for that key; the file's other keys are kept.
    domain.values.insert(QString::fromStdString(key), QString::fromStdString(value));
  }
  QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
  try {
    // If keeping the unreadable file fails, the write is skipped and the old file stays as it is.
    if (!domain.unreadable.empty()) KeepUnreadable(path, domain.unreadable);
    ReplaceFile(path, QJsonDocument(domain.values).toJson().toStdString());
  } catch (const IOException& e) {
    error_ = e.what();
    return false;
  }
  // On failure the staged values stay, so a later AppSynchronize writes them again.
  pending_.clear();
  return true;
}

}  // namespace platform
