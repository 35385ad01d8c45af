#pragma once

#include "EstimateLink.h"
#include "SupplySystem.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QWidget;

// The secondary windows. Each is opened modally and unloaded when it closes, so every opening
// starts from the window's initial state.
enum class WindowId {
    EditorGate,    // Mmdl, in front of the parameter editor
    AuxiliaryGate, // Mmdl2, in front of the auxiliary calculator window
    Editor,        // frm_Varnob
    Auxiliary,     // Form1
    Notes,         // NewNr
    ChannelTable,  // Cgpic
    AngleTable,    // Jtcspic
    PipeTable,     // Yggg
    Quote,         // QuoteWindow, opened through openQuote with the estimate it prices
    PriceGate,     // Mmdl again, in front of the price list's editor
    PriceList,     // PriceListWindow, read-only
    PriceEditor,   // PriceListWindow for changing prices
    QuoteProfile,  // QuoteProfileDialog, the seller's details of every quote
    AllModules,    // AllModulesWindow, opened through pickFromAllModules
    Plan,          // PlanWindow, opened through openPlan with the estimate it lays out
    SenderGate,    // Mmdl again, in front of the senders table's editor
    SenderList,    // SenderListWindow, read-only
    SenderEditor,  // SenderListWindow for changing the senders
};

// What the quote window prices: the estimate window's texts as they stand when it opens, and
// what its reader is told about the inputs changed since the last "确定".
struct QuotedEstimate {
    QHash<QString, QString> texts;   // by control name, with "Option2" for the supply system
    QStringList changedSinceConfirm; // captions of the inputs changed since "确定"
    bool resultsStale = false;       // some figures shown belong to earlier inputs
    bool cardCountsStale = false;    // the card counts shown belong to earlier card inputs
};

// Opens a window modally and returns when it has closed. The windows never create each other
// directly: the opener wired in app/ knows them all, and tests put in one that records what
// was opened (or opens the real window and drives it).
class WindowOpener {
public:
    virtual ~WindowOpener() = default;
    virtual void openModal(WindowId window, QWidget *opener) = 0;

    // The quote window for what the estimate window shows after a valid "确定". An opener that
    // does not build windows sees it as the opening of WindowId::Quote.
    virtual void openQuote(const QuotedEstimate &estimate, QWidget *opener) {
        Q_UNUSED(estimate);
        openModal(WindowId::Quote, opener);
    }

    // The read-only grid of every module; the name the user double-clicked, or empty when the
    // grid was closed without a pick. An opener that does not build windows sees it as the
    // opening of WindowId::AllModules.
    virtual QString pickFromAllModules(QWidget *opener) {
        openModal(WindowId::AllModules, opener);
        return {};
    }

    // The installer's sheet for the same estimate and its supply system.
    virtual void openPlan(const QHash<QString, QString> &estimateTexts, SupplySystem supply,
                          QWidget *opener) {
        Q_UNUSED(estimateTexts);
        Q_UNUSED(supply);
        openModal(WindowId::Plan, opener);
    }

    // The one project window, beside the estimate window and not modal, so both stay usable.
    virtual void project(ProjectCommand command, EstimateLink &estimate, QWidget *opener) {
        Q_UNUSED(command);
        Q_UNUSED(estimate);
        Q_UNUSED(opener);
    }
};
