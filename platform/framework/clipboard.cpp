#include "platform/framework/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {
namespace {

// The desktop's types for one of the program's clipboard types.
QStringList MimeTypes(const std::string& type) {
  // LibreOffice reads either of the two RTF types, and no other.
  if (type == "public.rtf") return {"text/rtf", "text/richtext"};
  return {QString::fromStdString(type)};
}

}  // namespace

struct Clipboard::Impl {
  std::unique_ptr<QMimeData> entry = std::make_unique<QMimeData>();
};

Clipboard::Clipboard() : impl_(std::make_unique<Impl>()) {}

Clipboard::~Clipboard() = default;

void Clipboard::AddRawData(const std::string& data, const std::string& type) {
  const QByteArray bytes = QByteArray::fromStdString(data);
  for (const QString& mime : MimeTypes(type)) impl_->entry->setData(mime, bytes);
}

void Clipboard::AddRawData(const RichTextData& data, const std::string& type) {
  AddRawData(data.RTF(), type);
  impl_->entry->setHtml(QString::fromStdString(data.HTML()));
}

void Clipboard::SetText(const std::string& text) {
  // Qt serves UTF8_STRING and the older X types from text/plain; the
  // charset-labelled type is for the programs that ask for that name.
  impl_->entry->setText(QString::fromStdString(text));
  impl_->entry->setData("text/plain;charset=utf-8", QByteArray::fromStdString(text));
}

std::string Clipboard::Text() const { return QGuiApplication::clipboard()->text().toStdString(); }

std::string Clipboard::RawData(const std::string& type) const {
  const QMimeData* current = QGuiApplication::clipboard()->mimeData();
  if (current == nullptr) return {};
  return current->data(MimeTypes(type).front()).toStdString();
}

void Clipboard::Close() {
  // The clipboard takes the entry over and serves it to other programs for
  // as long as it is the clipboard's content.
  QGuiApplication::clipboard()->setMimeData(impl_->entry.release());
  impl_->entry = std::make_unique<QMimeData>();
}

}  // namespace platform
