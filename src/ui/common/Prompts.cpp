/*
 * Shows a Prompt as a modal QMessageBox and turns the button pressed into a PromptAnswer, reading
 * exec's result against the same button set it chose, so each set answers only with its own kinds.
 */
#include "Prompts.h"

#include <QMessageBox>

PromptAnswer MessageBoxPrompts::show(QWidget *parent, const Prompt &prompt) {
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (prompt.buttons == Prompt::Buttons::YesNo)
        buttons = QMessageBox::Yes | QMessageBox::No;
    else if (prompt.buttons == Prompt::Buttons::SaveDiscardCancel)
        buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    QMessageBox box(prompt.icon == Prompt::Icon::Information ? QMessageBox::Information
                                                             : QMessageBox::NoIcon,
                    prompt.title, prompt.text, buttons, parent);
    const int answer = box.exec();
    switch (prompt.buttons) {
    case Prompt::Buttons::Ok:
        return PromptAnswer::Ok;
    case Prompt::Buttons::YesNo:
        // Any result other than Yes maps to No.
        return answer == QMessageBox::Yes ? PromptAnswer::Yes : PromptAnswer::No;
    case Prompt::Buttons::SaveDiscardCancel:
        // Closing the box with Esc or its caption's cross is Cancel.
        return answer == QMessageBox::Save      ? PromptAnswer::Save
               : answer == QMessageBox::Discard ? PromptAnswer::Discard
                                                : PromptAnswer::Cancel;
    }
    // Reached only when prompt.buttons holds none of the three enumerators.
    return PromptAnswer::Ok;
}
