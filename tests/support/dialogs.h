#pragma once
// Answers for the modal dialogs, so that no test waits for a user: a
// message dialog takes its cancel button when it has one, else its action
// button; a file dialog is cancelled; an address opened goes nowhere.
namespace testing_support {

void AnswerDialogsByDefault();

}  // namespace testing_support
