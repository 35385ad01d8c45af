/*
 * Lets a press outcome be read by control name, converted to control names, or replayed onto a set
 * of texts, in the order the writes were made.
 */
#include "EstimateForm.h"

std::optional<QString> PressOutcome::written(const QString &control) const {
    const std::optional<EstimateField> field = FieldOfControl(control);
    if (!field)
        return std::nullopt;
    // The search runs from the end, so when a press writes one field twice, the later text wins.
    for (auto it = writes.crbegin(); it != writes.crend(); ++it) {
        if (it->first == *field)
            return it->second;
    }
    return std::nullopt;
}

QList<std::pair<QString, QString>> PressOutcome::writesByControl() const {
    QList<std::pair<QString, QString>> byControl;
    byControl.reserve(writes.size());
    for (const auto &[field, text] : writes)
        byControl.append({ControlOf(field), text});
    return byControl;
}

void PressOutcome::applyTo(EstimateTexts &texts) const {
    for (const auto &[field, text] : writes)
        texts[field] = text;
}
