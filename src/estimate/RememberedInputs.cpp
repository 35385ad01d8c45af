/*
 * Saves and restores the estimate window's inputs between starts. RememberInputs copies the
 * remembered fields and three choices from a form, RememberedInputsFileText writes them as
 * versioned JSON, and ReadRememberedInputs parses that text back, refusing the whole file on any
 * malformed value. All three key the texts by ControlOf(field).
 */
#include "RememberedInputs.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using F = EstimateField;

// This is the order RememberedFields() returns and the order the file uses. A field not listed
// here is never saved, and it is ignored if a file holds it.
constexpr EstimateField remembered[] = {
    F::pickedModule,       F::wantedLengthMetres,  F::wantedHeightMetres,  F::wantedLengthPixels,
    F::wantedHeightPixels, F::wantedLengthModules, F::wantedHeightModules, F::sideWidth,
    F::topBottomHeight,    F::frameThickness,      F::cardModel,           F::cabinetsPerCard,
    F::cardPixelsAcross,   F::cardModulesDown,     F::cabinetWidth,        F::cabinetHeight};

// Any other version is rejected on read, so raising this drops older files.
constexpr int fileVersion = 1;

// A field's text is at most a line; a longer one is not from this program.
constexpr qsizetype longestText = 1000;

const QString modeKey = QStringLiteral("sizeMode");
const QString supplyKey = QStringLiteral("supply");
const QString backCoverKey = QStringLiteral("backCover");

// ByMetres breaks out to the return after the switch, so any value that no case matches is written
// as metres.
QString modeName(SizeMode mode) {
    switch (mode) {
    case SizeMode::ByPixels:
        return QStringLiteral("pixels");
    case SizeMode::ByModules:
        return QStringLiteral("modules");
    case SizeMode::ByMetres:
        break;
    }
    return QStringLiteral("metres");
}

// An unknown or empty name gives nullopt. ReadRememberedInputs then refuses the file rather than
// picking a mode.
std::optional<SizeMode> modeNamed(const QString &name) {
    if (name == QLatin1String("metres"))
        return SizeMode::ByMetres;
    if (name == QLatin1String("pixels"))
        return SizeMode::ByPixels;
    if (name == QLatin1String("modules"))
        return SizeMode::ByModules;
    return std::nullopt;
}

} // namespace

std::span<const EstimateField> RememberedFields() {
    return remembered;
}

RememberedInputs RememberInputs(const EstimateForm &form) {
    RememberedInputs inputs;
    for (EstimateField field : remembered)
        inputs.texts.insert(ControlOf(field), form.texts[field]);
    inputs.sizeMode = form.sizeMode;
    inputs.supply = form.supply;
    inputs.backCover = form.backCover;
    return inputs;
}

QByteArray RememberedInputsFileText(const RememberedInputs &inputs) {
    QJsonObject texts;
    for (EstimateField field : remembered)
        texts.insert(ControlOf(field), inputs.texts.value(ControlOf(field)));
    QJsonObject file;
    file.insert(QStringLiteral("version"), fileVersion);
    file.insert(QStringLiteral("texts"), texts);
    file.insert(modeKey, modeName(inputs.sizeMode));
    file.insert(supplyKey, inputs.supply == SupplySystem::TwoPhase ? QStringLiteral("twoPhase")
                                                                   : QStringLiteral("threePhase"));
    file.insert(backCoverKey, inputs.backCover == BackCover::With ? QStringLiteral("with")
                                                                  : QStringLiteral("without"));
    return QJsonDocument(file).toJson();
}

std::optional<RememberedInputs> ReadRememberedInputs(const QByteArray &fileText) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(fileText, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject file = document.object();
    // A missing or non-numeric version reads as 0 through toInt(), so it fails this check too.
    if (file.value(QStringLiteral("version")).toInt() != fileVersion)
        return std::nullopt;

    RememberedInputs inputs;
    // A missing or non-object texts value becomes an empty object. Every field is then skipped,
    // and only the three choices decide.
    const QJsonObject texts = file.value(QStringLiteral("texts")).toObject();
    for (EstimateField field : remembered) {
        const QJsonValue text = texts.value(ControlOf(field));
        // A field absent from the file is left out of the map instead of failing the load.
        if (text.isUndefined())
            continue;
        // One bad field rejects the whole file. A number, a 1001-character text or a text with a
        // line break all return nullopt.
        if (!text.isString() || text.toString().size() > longestText ||
            text.toString().contains(u'\n'))
            return std::nullopt;
        inputs.texts.insert(ControlOf(field), text.toString());
    }
    // toString() gives an empty string for a missing or non-string value. An empty string matches
    // none of the accepted words, so the file is refused.
    const auto mode = modeNamed(file.value(modeKey).toString());
    const QString supply = file.value(supplyKey).toString();
    const QString backCover = file.value(backCoverKey).toString();
    if (!mode || (supply != QLatin1String("twoPhase") && supply != QLatin1String("threePhase")) ||
        (backCover != QLatin1String("with") && backCover != QLatin1String("without")))
        return std::nullopt;
    inputs.sizeMode = *mode;
    inputs.supply =
        supply == QLatin1String("twoPhase") ? SupplySystem::TwoPhase : SupplySystem::ThreePhase;
    inputs.backCover = backCover == QLatin1String("with") ? BackCover::With : BackCover::Without;
    return inputs;
}
