#pragma once

#include "ProcessEnd.h"
#include "Prompts.h"
#include "WindowOpener.h"

#include <QList>
#include <QWidget>
#include <functional>

// Message boxes answered from a script; every prompt shown is kept for the test to read.
class ScriptedPrompts final : public Prompts {
public:
    PromptAnswer show(QWidget *, const Prompt &prompt) override {
        shown.append(prompt);
        if (prompt.buttons == Prompt::Buttons::Ok)
            return PromptAnswer::Ok;
        // An unscripted question gets the answer that changes nothing.
        return answers.isEmpty() ? PromptAnswer::No : answers.takeFirst();
    }
    QList<PromptAnswer> answers;
    QList<Prompt> shown;
};

// Records the end instead of ending the test run.
class RecordingProcessEnd final : public ProcessEnd {
public:
    void endProcess(int exitCode) override { exitCodes.append(exitCode); }
    bool ended() const { return !exitCodes.isEmpty(); }
    QList<int> exitCodes;
};

// Records what was opened; `whileOpen` lets a test look at the windows during the modal call.
class RecordingOpener final : public WindowOpener {
public:
    void openModal(WindowId window, QWidget *opener) override {
        opened.append(window);
        if (whileOpen)
            whileOpen(opener);
    }
    QList<WindowId> opened;
    std::function<void(QWidget *)> whileOpen;
};
