#pragma once

#include "AddingFlag.h"
#include "ProcessEnd.h"
#include "Prompts.h"
#include "UiContext.h"
#include "WindowOpener.h"

#include "AppSettings.h"

// The one place that knows every window: it creates the window for a WindowId, runs it modally
// and deletes it when it closes, so each opening starts from the window's initial state.
class AppWindows final : public WindowOpener {
public:
    AppWindows(Prompts &prompts, ProcessEnd &processEnd, const QString &settingsPath,
               const CatalogueLocation &catalogue);

    const UiContext &context() const { return context_; }
    void openModal(WindowId window, QWidget *opener) override;
    void openQuote(const QHash<QString, QString> &estimateTexts, QWidget *opener) override;
    QString pickFromAllModules(QWidget *opener) override;
    void openPlan(const QHash<QString, QString> &estimateTexts, SupplySystem supply,
                  QWidget *opener) override;

private:
    AppSettings settings_;
    UiContext context_;
    AddingFlag editorAdding_;
};
