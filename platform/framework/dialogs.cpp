/*
 * Shows message boxes and open and save dialogs with the toolkit, and opens addresses through the
 * desktop. A test can install a function that answers any of these instead. While the session ends
 * no dialog is shown: a message box answers with its action button and a file dialog with nil.
 * File dialogs show icons and kinds judged from file names alone.
 */
#include "platform/framework/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QUrl>

#include "platform/framework/application.h"
#include "platform/x11/x11windowhints.h"

namespace platform {

namespace {

// Each one stays empty until a test installs it, and while it is empty the real dialog or browser
// does the job.
std::function<MessageDialog::Answer(const MessageDialog&)> messageAnswer;
std::function<std::string(const FileDialogRequest&)> fileAnswer;
std::function<bool(const std::string&)> urlObserver;

// Maps the dialog's Icon number to the toolkit's icon; 0, and any value outside 1 to 3, give the
// information icon.
QMessageBox::Icon IconOf(int icon) {
  switch (icon) {
    case 1:
      return QMessageBox::Warning;
    case 2:
      return QMessageBox::Critical;
    case 3:
      return QMessageBox::Question;
    default:
      return QMessageBox::Information;
  }
}

// The filter names the files' kind; the dialog offers the tab-separated
// files under that name and every file besides.
QString NameFilters(const std::string& filter) {
  // For the filter "Tables" the dialog gets "Tables (*.tsv);;All files (*)", two choices split at
  // the double semicolon.
  return QString::fromStdString(filter) + " (*.tsv);;" + QFileDialog::tr("All files (*)");
}

// Icons and kinds of the files a dialog lists, known by their names alone.
// The toolkit's own provider reads the start of every file listed to tell
// its kind, on the one thread: a file of /proc that waits for data (kmsg)
// would hold the program up for good.
class NamesOnlyIconProvider : public QFileIconProvider {
 public:
  QIcon icon(const QFileInfo& info) const override {
    // Only the folder or file icon, whatever the file holds.
    return QFileIconProvider::icon(info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QFileIconProvider::type(info);
    // MatchExtension judges by the name's extension alone and never opens the file.
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
  }
};

std::string AskForFile(const FileDialogRequest& request) {
  QFileDialog dialog(nullptr, QString(), QString(), NameFilters(request.filter));
  NamesOnlyIconProvider icons;
  dialog.setIconProvider(&icons);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A save accepts a name that does not exist yet; an open accepts only an existing file.
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (request.save) dialog.selectFile(QString::fromStdString(request.defaultName));
  // A cancel, or an accept with nothing selected, gives the empty path that Chosen turns into nil.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst().toStdString();
}

Ref<FolderItem> Chosen(const FileDialogRequest& request) {
  if (Application::SessionEnding()) return nullptr;
  // A test's answer of "" cancels, just as the user would.
  const std::string path = fileAnswer ? fileAnswer(request) : AskForFile(request);
  if (path.empty()) return nullptr;
  return MakeRef<FolderItem>(path);
}

}  // namespace

MessageDialog::Answer MessageDialog::ShowModal() const {
  // Nobody can answer while the session ends, so the box is skipped and the action button is the
  // answer.
  if (Application::SessionEnding()) return Answer::Action;
  if (messageAnswer) return messageAnswer(*this);
  QMessageBox box(IconOf(Icon), QString(), QString::fromStdString(Message));
  box.setInformativeText(QString::fromStdString(Explanation));
  QPushButton* action = box.addButton(QString::fromStdString(ActionButton.Caption), QMessageBox::AcceptRole);
  QPushButton* cancel =
      CancelButton.Visible ? box.addButton(QString::fromStdString(CancelButton.Caption), QMessageBox::RejectRole)
                           : nullptr;
  QPushButton* alternate =
      AlternateButton.Visible
          ? box.addButton(QString::fromStdString(AlternateButton.Caption), QMessageBox::DestructiveRole)
          : nullptr;
  box.setDefaultButton(action);
  // Escape and closing the box map to Cancel when that button is shown, and otherwise to the
  // action button.
  box.setEscapeButton(cancel != nullptr ? cancel : action);
  // A question is answered or closed, never minimised or enlarged.
  x11::SetCloseOnlyHints(box);
  box.exec();
  // clickedButton and the pointer of a hidden button can both be null; the checks keep two nulls
  // from counting as Alternate or Cancel.
  if (box.clickedButton() == alternate && alternate != nullptr) return Answer::Alternate;
  if (box.clickedButton() == cancel && cancel != nullptr) return Answer::Cancel;
  return Answer::Action;
}

Ref<FolderItem> GetOpenFolderItem(const std::string& filter) { return Chosen({false, filter, ""}); }

Ref<FolderItem> GetSaveFolderItem(const std::string& filter, const std::string& defaultName) {
  return Chosen({true, filter, defaultName});
}

bool ShowURL(const std::string& url) {
  if (urlObserver) return urlObserver(url);
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void AnswerMessageDialogs(std::function<MessageDialog::Answer(const MessageDialog&)> answer) {
  messageAnswer = std::move(answer);
}

void AnswerFileDialogs(std::function<std::string(const FileDialogRequest&)> answer) {
  fileAnswer = std::move(answer);
}

void ObserveShowURL(std::function<bool(const std::string&)> observer) { urlObserver = std::move(observer); }

}  // namespace platform
