#pragma once

#include "AddingFlag.h"
#include "ProcessEnd.h"
#include "Prompts.h"
#include "UiContext.h"
#include "WindowOpener.h"

#include "AppSettings.h"

#include <memory>

class ProjectWindow;

// The one place that knows every window: it creates the window for a WindowId, runs it modally
// and deletes it when it closes, so each opening starts from the window's initial state.
class AppWindows final : public WindowOpener {
public:
    AppWindows(Prompts &prompts, ProcessEnd &processEnd, const QString &settingsPath,
               const CatalogueLocation &catalogue);
    ~AppWindows() override;

    const UiContext &context() const { return context_; }
    void openModal(WindowId window, QWidget *opener) override;
    void openQuote(const QuotedEstimate &estimate, QWidget *opener) override;
    QString pickFromAllModules(QWidget *opener) override;
    void openPlan(const QHash<QString, QString> &estimateTexts, SupplySystem supply,
                  QWidget *opener) override;
    void project(ProjectCommand command, EstimateLink &estimate, QWidget *opener) override;

    // At start: offers each project copy a killed program left; the first one taken up opens
    // in the project window.
    void offerLeftProjects(EstimateLink &estimate, QWidget *opener);

private:
    AppSettings settings_;
    UiContext context_;
    AddingFlag editorAdding_;
    std::unique_ptr<ProjectWindow> projectWindow_;

    ProjectWindow &projectWindow(EstimateLink &estimate);
};
