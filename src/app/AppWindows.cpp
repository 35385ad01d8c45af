/*
 * Creates, runs and destroys the program's windows on demand. Each modal window is built for one
 * opening, run with exec under application modality and deleted when it closes, so every opening
 * starts from its initial state. All windows get the same UiContext, made of the prompts, the
 * process end, this object as opener, the settings and the catalogue. The project window is the
 * one exception: it is created on first use and kept for this object's life. At start,
 * offerLeftProjects walks the autosaves an earlier run left and restores at most one of them.
 */
#include "AppWindows.h"

#include "AllModulesWindow.h"
#include "Cgpic.h"
#include "Form1.h"
#include "Jtcspic.h"
#include "NewNr.h"
#include "PasswordGate.h"
#include "PlanWindow.h"
#include "PriceListWindow.h"
#include "ProjectWindow.h"
#include "QuoteProfileDialog.h"
#include "QuoteWindow.h"
#include "SenderListWindow.h"
#include "UserPlaces.h"
#include "Yggg.h"
#include "frm_Varnob.h"

#include <QFileInfo>
#include <memory>

// context_ is given settings_ and *this; settings_ is declared before context_ in the class, so it
// is already constructed when context_ is built.
AppWindows::AppWindows(Prompts &prompts, ProcessEnd &processEnd, const QString &settingsPath,
                       const CatalogueLocation &catalogue)
    : settings_(settingsPath), context_{prompts, processEnd, *this, settings_, catalogue} {}

AppWindows::~AppWindows() = default;

// Every case that breaks must have set dialog, because it is dereferenced after the switch; the
// cases that return handle windows that need more than an id or that are run by their own method.
void AppWindows::openModal(WindowId window, QWidget *opener) {
    std::unique_ptr<QDialog> dialog;
    switch (window) {
    case WindowId::EditorGate:
        dialog = std::make_unique<PasswordGate>(context_, MmdlMembers(), opener);
        break;
    case WindowId::AuxiliaryGate:
        dialog = std::make_unique<PasswordGate>(context_, Mmdl2Members(), opener);
        break;
    case WindowId::Editor:
        // editorAdding_ is a member of this object, so each opening of the editor is given the
        // same flag.
        dialog = std::make_unique<frm_Varnob>(context_, editorAdding_, opener);
        break;
    case WindowId::Auxiliary:
        dialog = std::make_unique<Form1>(context_, opener);
        break;
    case WindowId::Notes:
        dialog = std::make_unique<NewNr>(context_, opener);
        break;
    case WindowId::ChannelTable:
        dialog = std::make_unique<Cgpic>(context_, opener);
        break;
    case WindowId::AngleTable:
        dialog = std::make_unique<Jtcspic>(context_, opener);
        break;
    case WindowId::PipeTable:
        dialog = std::make_unique<Yggg>(context_, opener);
        break;
    case WindowId::Quote:
        // Only openQuote knows the estimate a quote prices.
        return;
    case WindowId::AllModules:
        // The picked name is dropped here; a caller that needs it calls pickFromAllModules itself.
        pickFromAllModules(opener);
        return;
    case WindowId::Plan:
        // Only openPlan knows the estimate the sheet lays out.
        return;
    case WindowId::PriceGate: {
        // The editor's gate, leading to the price list instead of the module table.
        GateMembers members = MmdlMembers();
        // Only the target differs from the editor's gate, so the price editor is behind the same
        // members as the module editor.
        members.target = WindowId::PriceEditor;
        dialog = std::make_unique<PasswordGate>(context_, members, opener);
        break;
    }
    case WindowId::PriceList:
        dialog = std::make_unique<PriceListWindow>(context_, PriceListMode::View, opener);
        break;
    case WindowId::QuoteProfile:
        dialog = std::make_unique<QuoteProfileDialog>(context_, opener);
        break;
    case WindowId::PriceEditor:
        dialog = std::make_unique<PriceListWindow>(context_, PriceListMode::Edit, opener);
        break;
    case WindowId::SenderGate: {
        // The editor's gate again, leading to the senders table.
        GateMembers members = MmdlMembers();
        members.target = WindowId::SenderEditor;
        dialog = std::make_unique<PasswordGate>(context_, members, opener);
        break;
    }
    case WindowId::SenderList:
        dialog = std::make_unique<SenderListWindow>(context_, SenderListMode::View, opener);
        break;
    case WindowId::SenderEditor:
        dialog = std::make_unique<SenderListWindow>(context_, SenderListMode::Edit, opener);
        break;
    }
    // Application modality blocks input to every other window of the program until exec returns,
    // and the unique_ptr then deletes the dialog.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->exec();
}

void AppWindows::openQuote(const QuotedEstimate &estimate, QWidget *opener) {
    QuoteWindow window(context_, estimate, opener);
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
}

// When the table cannot be loaded, the window is never shown and the name is empty; otherwise the
// result is what pickedName reports after the window has closed.
QString AppWindows::pickFromAllModules(QWidget *opener) {
    AllModulesWindow window(context_, opener);
    if (!window.load())
        return {};
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
    return window.pickedName();
}

void AppWindows::openPlan(const QHash<QString, QString> &estimateTexts, SupplySystem supply,
                          QWidget *opener) {
    PlanWindow window(context_, estimateTexts, supply, opener);
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
}

// Created on the first call only; later calls ignore estimate and return the same window, so it
// keeps its state from one command to the next.
ProjectWindow &AppWindows::projectWindow(EstimateLink &estimate) {
    if (!projectWindow_)
        projectWindow_ = std::make_unique<ProjectWindow>(context_, estimate);
    return *projectWindow_;
}

void AppWindows::project(ProjectCommand command, EstimateLink &estimate, QWidget *opener) {
    ProjectWindow &window = projectWindow(estimate);
    // Shown before any command runs, so Show only brings it up, and SaveScreen and Open work on a
    // visible window.
    window.showBeside(opener);
    switch (command) {
    case ProjectCommand::Show:
        break;
    case ProjectCommand::SaveScreen:
        window.saveScreen();
        break;
    case ProjectCommand::Open:
        window.openProject();
        break;
    }
}

void AppWindows::offerLeftProjects(EstimateLink &estimate, QWidget *opener) {
    // Once one autosave has been restored, every later one is answered No without asking and is
    // kept on disk, since discarding happens only while nothing has been restored. Example: with
    // three autosaves, a refused first is discarded, a taken second is restored, and the third is
    // neither offered nor discarded.
    bool restored = false;
    for (const LeftAutosave &left : LeftAutosaves(CurrentUserPlaces().projectAutosaveFolder())) {
        // An autosave with no project path is named 未命名工程 in the question.
        const QString name = left.projectPath.isEmpty() ? QStringLiteral("未命名工程")
                                                        : QFileInfo(left.projectPath).fileName();
        const PromptAnswer answer =
            restored ? PromptAnswer::No
                     : context_.prompts.show(
                           opener, {settings_.messageTitle(),
                                    QStringLiteral("程序上次没有正常关闭。工程「%1」有自动保存的"
                                                   "修改（%2 个屏）。要恢复吗？")
                                        .arg(name)
                                        .arg(left.project.screens.size()),
                                    Prompt::Buttons::YesNo});
        if (answer == PromptAnswer::Yes) {
            ProjectWindow &window = projectWindow(estimate);
            window.restore(left);
            window.showBeside(opener);
            restored = true;
        } else if (!restored) {
            DiscardAutosave(left.copyPath);
        }
    }
}
