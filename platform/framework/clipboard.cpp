#include "platform/framework/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

#include "platform/kit/pastequeue.h"

namespace platform {
namespace {

// The desktop's types for one of the program's clipboard types.
QStringList MimeTypes(const std::string& type) {
  // LibreOffice reads either of the two RTF types, and no other.
  if (type == "public.rtf") return {"text/rtf", "text/richtext"};
  return {QString::fromStdString(type)};
}

// An entry that tells the paste queue when its content is asked for: the
// toolkit reads a representation through retrieveData for each request of
// another program it answers (the list of types aside), as for a read of
// this program's own.
class Entry final : public QMimeData {
 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType preferredType) const override {
    Pastes().ContentRequested();
    return QMimeData::retrieveData(mimeType, preferredType);
  }
};

}  // namespace

struct Clipboard::Impl {
  std::unique_ptr<QMimeData> entry = std::make_unique<Entry>();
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
  // as long as it is the clipboard's content. An entry whose turn never
  // comes goes with the queue.
  auto entry = std::make_shared<std::unique_ptr<QMimeData>>(std::move(impl_->entry));
  Pastes().Entry([entry] { QGuiApplication::clipboard()->setMimeData(entry->release()); });
  impl_->entry = std::make_unique<Entry>();
}

}  // namespace platform
