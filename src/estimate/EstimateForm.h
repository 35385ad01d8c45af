#pragma once

#include "EstimateTexts.h"
#include "ModuleRecord.h"
#include "Result.h"
#include "SupplySystem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// How the wanted size is given (the options of "预算数值").
enum class SizeMode { ByMetres, ByPixels, ByModules };

// "无后盖" / "有后盖" of the edging panel.
enum class BackCover { Without, With };

// What an estimate window holds when a button is pressed. The calculations read their inputs
// from these texts and earlier results back from them, exactly as they stand in the window.
struct EstimateForm {
    EstimateTexts texts;
    SizeMode sizeMode = SizeMode::ByMetres;
    SupplySystem supply = SupplySystem::ThreePhase;
    BackCover backCover = BackCover::Without;

    bool operator==(const EstimateForm &) const = default;
};

// Font changes the card calculation makes to its output fields; they last while the window is
// open.
enum class FontMark {
    CardModelHint, // "请选卡型" at 10 pt in the sending-card field
    Bold,          // the cabinet path's counts
};

// The steps of "确定", in the order they run.
enum class PressStep {
    Layout,  // layout with edging and power
    Current, // current and cable
    Cards,   // control cards
};

// Everything one press changes: the writes, notices and font marks of the steps that finished,
// applied in order, and, when a step hit a limit of the calculations, its refusal, shown last.
// A refused step writes nothing of its own and the steps after it do not run.
struct PressOutcome {
    std::optional<Notice> refusal;
    PressStep refusedStep = PressStep::Layout; // meaningful only with a refusal
    // Field and new text, in the order written. A vector, not a QList: a press appends some
    // thirty of these and the batch presses for every row.
    std::vector<std::pair<EstimateField, QString>> writes;
    QList<Notice> notices;
    QList<std::pair<QString, FontMark>> fontMarks;
    // Set by a current step that ran: true when the current is above the cable table, so no
    // cable was chosen and 线截面 still shows an earlier one.
    std::optional<bool> cableOverLimit;

    bool refused() const { return refusal.has_value(); }
    // The last text written to `control`, if any.
    std::optional<QString> written(const QString &control) const;
    // The writes by control name, for a window that finds its controls by name.
    QList<std::pair<QString, QString>> writesByControl() const;
    void applyTo(EstimateTexts &texts) const;
};

// Finds the first module row of a name; std::nullopt when there is none.
using ModuleFinder = std::function<std::optional<ModuleRecord>(const QString &name)>;

// A field of an estimate window as the user sees it: what it means, its control, the caption
// of the label beside it and its unit label.
struct FieldInfo {
    QString name;    // displayLength, supplyCount, ...
    QString control; // Text2(0), ...
    QString label;   // "显示长度"
    QString unit;    // "米"
};

// Every field of frm_modifydata that a calculation reads or writes, inputs first, in the order
// the window shows them.
const QList<FieldInfo> &EstimateWindowFields();
