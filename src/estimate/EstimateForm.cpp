#include "EstimateForm.h"

std::optional<QString> PressOutcome::written(const QString &control) const {
    for (auto it = writes.crbegin(); it != writes.crend(); ++it) {
        if (it->first == control)
            return it->second;
    }
    return std::nullopt;
}

void PressOutcome::applyTo(FieldTexts &texts) const {
    for (const auto &[control, text] : writes)
        texts.insert(control, text);
}
