#pragma once

#include <QString>

class QWidget;

// A modal message box as the windows use them: fixed Chinese texts, OK, Yes/No or
// Save/Discard/Cancel (for unsaved changes), with or without the information icon.
struct Prompt {
    enum class Buttons { Ok, YesNo, SaveDiscardCancel };
    enum class Icon { None, Information };

    QString title;
    QString text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
};

enum class PromptAnswer { Ok, Yes, No, Save, Discard, Cancel };

// Every message box goes through this seam, so tests can script the answers and read what
// was shown without a modal dialog blocking the run.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual PromptAnswer show(QWidget *parent, const Prompt &prompt) = 0;
};

// The real thing: a QMessageBox.
class MessageBoxPrompts final : public Prompts {
public:
    PromptAnswer show(QWidget *parent, const Prompt &prompt) override;
};
