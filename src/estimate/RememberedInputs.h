#pragma once

#include "EstimateForm.h"

#include <QByteArray>
#include <optional>
#include <span>

// The estimate window's inputs as the next start brings them back: the module text, the mode,
// the wanted sizes, the edging fields, the options and the card settings. No result is kept;
// the results come from pressing "确定" again.
struct RememberedInputs {
    FieldTexts texts; // by control name, only the inputs listed by RememberedFields()
    SizeMode sizeMode = SizeMode::ByMetres;
    SupplySystem supply = SupplySystem::ThreePhase;
    BackCover backCover = BackCover::Without;

    bool operator==(const RememberedInputs &) const = default;
};

// The fields kept, in the window's order.
std::span<const EstimateField> RememberedFields();

RememberedInputs RememberInputs(const EstimateForm &form);

// The state file's text (JSON, with a version) and back. A file that is damaged, of another
// version or holds anything but texts gives std::nullopt: the window then starts as new.
QByteArray RememberedInputsFileText(const RememberedInputs &inputs);
std::optional<RememberedInputs> ReadRememberedInputs(const QByteArray &fileText);
