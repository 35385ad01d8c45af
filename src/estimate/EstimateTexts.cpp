/*
 * Maps each EstimateField to the control name that shows it and back, and keeps a window's texts
 * as one slot per field plus a hash of its other controls. Both tables are built once, on first
 * use, from EstimateWindowFields(). value and insert send a name through FieldOfControl to its
 * slot or to the side hash.
 */
#include "EstimateTexts.h"

#include "EstimateForm.h"

namespace {

const std::array<QString, estimateFieldCount> &controls() {
    static const std::array<QString, estimateFieldCount> names = [] {
        std::array<QString, estimateFieldCount> byField;
        const QList<FieldInfo> &fields = EstimateWindowFields();
        // Slots are indexed by enum value, so the list must hold one entry per field, in enum
        // order.
        Q_ASSERT(fields.size() == estimateFieldCount);
        for (qsizetype i = 0; i < fields.size(); ++i)
            byField[size_t(i)] = fields[i].control;
        return byField;
    }();
    return names;
}

} // namespace

const QString &ControlOf(EstimateField field) {
    return controls()[size_t(field)];
}

std::optional<EstimateField> FieldOfControl(const QString &control) {
    static const QHash<QString, EstimateField> fields = [] {
        QHash<QString, EstimateField> byControl;
        for (int i = 0; i < estimateFieldCount; ++i)
            byControl.insert(controls()[size_t(i)], EstimateField(i));
        return byControl;
    }();
    const auto found = fields.constFind(control);
    return found == fields.constEnd() ? std::nullopt : std::optional(*found);
}

QString EstimateTexts::value(const QString &control) const {
    if (const auto field = FieldOfControl(control))
        return (*this)[*field];
    return others_.value(control);
}

void EstimateTexts::insert(const QString &control, const QString &text) {
    if (const auto field = FieldOfControl(control))
        (*this)[*field] = text;
    else
        others_.insert(control, text);
}

bool EstimateTexts::isEmpty() const {
    for (const QString &text : slots_)
        if (!text.isEmpty())
            return false;
    return others_.isEmpty();
}

FieldTexts EstimateTexts::byControl() const {
    // The field slots go in last, so a field's text wins over any other entry with the same name.
    FieldTexts texts = others_;
    for (int i = 0; i < estimateFieldCount; ++i)
        texts.insert(controls()[size_t(i)], slots_[size_t(i)]);
    return texts;
}
