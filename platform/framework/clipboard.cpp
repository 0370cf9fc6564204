#include "platform/framework/clipboard.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/kit/pastequeue.h"
#include "platform/x11/x11selection.h"

namespace platform {
namespace {

// The desktop's types for one of the program's clipboard types.
QStringList MimeTypes(const std::string& type) {
  // LibreOffice reads either of the two RTF types, and no other.
  if (type == "public.rtf") return {"text/rtf", "text/richtext"};
  return {QString::fromStdString(type)};
}

// The X client whose request for the content the toolkit is answering:
// set from the window system's request just before the toolkit takes it in,
// and cleared by the next event.
std::optional<std::uint64_t>& Asking() {
  static std::optional<std::uint64_t> asking;
  return asking;
}

// An entry that tells the paste queue who asked for its content. The
// toolkit reads a representation through retrieveData for each request it
// answers with content, and not for the list of types nor for a type it
// does not have, which an application asks for first when it pastes.
class Entry final : public QMimeData {
 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType preferredType) const override {
    if (Asking()) {
      Pastes().ContentRequested(*Asking());
      Asking().reset();
    }
    return QMimeData::retrieveData(mimeType, preferredType);
  }
};

// Sees, just before the toolkit, who asks for the clipboard's content and
// when another program takes the clipboard.
class ClipboardWatch final : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit ClipboardWatch(QObject* parent) : QObject(parent) {}

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
    const std::optional<x11::ClipboardEvent> event = x11::ClipboardEventOf(eventType, message);
    Asking().reset();
    if (!event) return false;
    switch (event->kind) {
      case x11::ClipboardEvent::Kind::Requested: Asking() = event->requestor; break;
      case x11::ClipboardEvent::Kind::Taken: Pastes().ClipboardTaken(); break;
    }
    return false;
  }
};

// Once for the program, before its first entry.
void WatchClipboard() {
  static constexpr char kName[] = "ClipboardWatch";
  if (qApp->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly) != nullptr) return;
  auto* watch = new ClipboardWatch(qApp);
  watch->setObjectName(kName);
  qApp->installNativeEventFilter(watch);
}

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
  WatchClipboard();
  auto entry = std::make_shared<std::unique_ptr<QMimeData>>(std::move(impl_->entry));
  Pastes().Entry([entry] { QGuiApplication::clipboard()->setMimeData(entry->release()); });
  impl_->entry = std::make_unique<Entry>();
}

}  // namespace platform
