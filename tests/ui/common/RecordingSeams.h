#pragma once

#include "ProcessEnd.h"
#include "Prompts.h"
#include "WindowOpener.h"

#include <QDir>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

// Stand-ins for the seams the windows talk through, shared by every window test: they record
// what a window asked for instead of showing a box, ending the run or opening another window.

// Keeps every message box shown. OK boxes answer OK; a question takes the next scripted answer,
// and an unscripted one gets the answer that changes nothing: No, or Cancel.
class RecordingPrompts final : public Prompts {
public:
    PromptAnswer show(QWidget *, const Prompt &prompt) override {
        shown.append(prompt);
        if (prompt.buttons == Prompt::Buttons::Ok)
            return PromptAnswer::Ok;
        if (!answers.isEmpty())
            return answers.takeFirst();
        return prompt.buttons == Prompt::Buttons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
    }
    QStringList texts() const {
        QStringList result;
        for (const Prompt &prompt : shown)
            result.append(prompt.text);
        return result;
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

// Records what was opened and by whom; onOpen lets a test look around while the window would be
// open, or play it.
class RecordingOpener final : public WindowOpener {
public:
    void openModal(WindowId window, QWidget *opener) override {
        opened.append(window);
        openers.append(opener);
        if (onOpen)
            onOpen(window, opener);
    }
    void openQuote(const QuotedEstimate &estimate, QWidget *opener) override {
        quoted.append(estimate);
        quotedTexts.append(estimate.texts);
        openModal(WindowId::Quote, opener);
    }
    void openPlan(const QHash<QString, QString> &texts, SupplySystem supply,
                  QWidget *opener) override {
        planTexts.append(texts);
        planSupplies.append(supply);
        openModal(WindowId::Plan, opener);
    }
    void project(ProjectCommand command, EstimateLink &, QWidget *) override {
        projectCommands.append(command);
    }
    QList<WindowId> opened;
    QList<QWidget *> openers;
    QList<ProjectCommand> projectCommands;
    QList<QHash<QString, QString>> quotedTexts; // what each quote window was opened for
    QList<QuotedEstimate> quoted;               // the same with what changed since "确定"
    QList<QHash<QString, QString>> planTexts;   // what each installer's sheet was opened for
    QList<SupplySystem> planSupplies;           // and with which supply system
    std::function<void(WindowId, QWidget *)> onOpen;
};

// Keeps a picture of a window for a person to look at, when the run collects them.
inline void SaveShot(QWidget *window, const QString &name) {
    const QString folder = qEnvironmentVariable("LEDESTIMATE_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
