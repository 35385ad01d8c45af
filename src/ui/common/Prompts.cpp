#include "Prompts.h"

#include <QMessageBox>

PromptAnswer MessageBoxPrompts::show(QWidget *parent, const Prompt &prompt) {
    QMessageBox box(prompt.icon == Prompt::Icon::Information ? QMessageBox::Information
                                                             : QMessageBox::NoIcon,
                    prompt.title, prompt.text,
                    prompt.buttons == Prompt::Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                             : QMessageBox::Ok,
                    parent);
    const int answer = box.exec();
    if (prompt.buttons == Prompt::Buttons::Ok)
        return PromptAnswer::Ok;
    return answer == QMessageBox::Yes ? PromptAnswer::Yes : PromptAnswer::No;
}
