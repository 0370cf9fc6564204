/*
 * Builds a QTextBrowser parented to the owner window's widget and installs it as the control's
 * widget; clicked links are handed to ShowURL rather than followed in place.
 */
#include "platform/framework/htmlviewer.h"

#include <QTextBrowser>
#include <QUrl>

#include "platform/framework/dialogs.h"
#include "platform/framework/window.h"

namespace platform {
namespace {

// The static_cast holds only because the constructor installs a QTextBrowser as this control's
// widget.
QTextBrowser* Browser(const Control& control) { return static_cast<QTextBrowser*>(control.NativeWidget()); }

}  // namespace

HTMLViewer::HTMLViewer(Window& owner, std::string name) : Control(owner, std::move(name)) {
  auto* browser = new QTextBrowser(owner.NativeWidget());
  // With link opening off, the browser keeps its page and anchorClicked alone decides where a link
  // goes.
  browser->setOpenLinks(false);
  QObject::connect(browser, &QTextBrowser::anchorClicked, browser,
                   [](const QUrl& url) { ShowURL(url.toString().toStdString()); });
  SetWidget(browser);
}

void HTMLViewer::LoadURL(const std::string& url) { Browser(*this)->setSource(QUrl(QString::fromStdString(url))); }

std::string HTMLViewer::URL() const { return Browser(*this)->source().toString().toStdString(); }

}  // namespace platform
