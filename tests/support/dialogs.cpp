/*
 * Replaces all three hooks at once, dropping any answerers a test installed, such as StateTest's,
 * which capture the fixture.
 */
#include "tests/support/dialogs.h"

#include "platform/framework/dialogs.h"

namespace testing_support {

void AnswerDialogsByDefault() {
  platform::AnswerMessageDialogs([](const platform::MessageDialog& dialog) {
    return dialog.CancelButton.Visible ? platform::MessageDialog::Answer::Cancel
                                       : platform::MessageDialog::Answer::Action;
  });
  platform::AnswerFileDialogs([](const platform::FileDialogRequest&) { return std::string(); });
  platform::ObserveShowURL([](const std::string&) { return true; });
}

}  // namespace testing_support
