#pragma once

#include "ProcessEnd.h"
#include "Prompts.h"
#include "WindowOpener.h"

#include <QList>
#include <functional>

// Stand-ins for the seams the estimate window talks through: prompts are recorded and answered
// with OK, the process end is recorded instead of ending the test run, and an opened window is
// recorded and, if the test asks, simulated by a hook that runs while it is "open".

class RecordingPrompts final : public Prompts {
public:
    PromptAnswer show(QWidget *, const Prompt &prompt) override {
        shown.append(prompt);
        return PromptAnswer::Ok;
    }
    QList<Prompt> shown;
};

class RecordingProcessEnd final : public ProcessEnd {
public:
    void endProcess(int exitCode) override { exitCodes.append(exitCode); }
    QList<int> exitCodes;
};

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
