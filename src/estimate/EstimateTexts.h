#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// The texts of a window's fields, keyed by control name: "Text2(0)", "Combo1", "Text3", ...
using FieldTexts = QHash<QString, QString>;

// Every field of frm_modifydata that a calculation reads or writes, inputs first, in the order
// the window shows them; EstimateWindowFields() describes each one in the same order.
enum class EstimateField : quint8 {
    pickedModule,
    wantedLengthMetres,
    wantedLengthPixels,
    wantedLengthModules,
    wantedHeightMetres,
    wantedHeightPixels,
    wantedHeightModules,
    sideWidth,
    topBottomHeight,
    frameThickness,
    cardModel,
    cabinetsPerCard,
    cardPixelsAcross,
    cardModulesDown,
    cabinetWidth,
    cabinetHeight,
    moduleName,
    displayLength,
    displayHeight,
    displayArea,
    overallLength,
    overallHeight,
    overallArea,
    pixelsAcross,
    pixelsDown,
    pixelTotal,
    modulesAcross,
    modulesDown,
    moduleTotal,
    supplyType,
    supplyWattage,
    supplyCount,
    moduleWidth,
    moduleHeight,
    scanMode,
    supplyLoad,
    totalPower,
    totalCurrent,
    cableSection,
    edgingArea,
    cabinetKinds,
    sendingCards,
    receivingCardsAcross,
    receivingCardsDown,
    receivingCardsTotal,
};
inline constexpr int estimateFieldCount = int(EstimateField::receivingCardsTotal) + 1;

// The control that shows a field: "Text2(0)", "Combo1", ...
const QString &ControlOf(EstimateField field);
// The field a control shows; std::nullopt for a control no calculation reads or writes.
std::optional<EstimateField> FieldOfControl(const QString &control);

// The estimate window's texts as the press chain reads and writes them: one slot per field, so
// a press neither hashes nor copies a table of names for each of its thirty-odd writes. A window
// hands over its other controls too, by name; they are kept aside as given.
class EstimateTexts {
public:
    const QString &operator[](EstimateField field) const { return slots_[size_t(field)]; }
    QString &operator[](EstimateField field) { return slots_[size_t(field)]; }

    // By control name, as the windows key their fields; empty for a control never given.
    QString value(const QString &control) const;
    void insert(const QString &control, const QString &text);

    // No field and no other control holds any text.
    bool isEmpty() const;
    // Every field and other control by control name, for readers of the window's texts.
    FieldTexts byControl() const;

    bool operator==(const EstimateTexts &) const = default;

private:
    std::array<QString, estimateFieldCount> slots_;
    FieldTexts others_;
};
