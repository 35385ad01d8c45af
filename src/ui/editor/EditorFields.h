#pragma once

#include "ModuleRecord.h"
#include "Result.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

// The parameter fields of the editor's frame "单元模组参数表": which control shows which column
// of the module row, with the label beside it and its unit. Positions are twips relative to
// the frame. One table drives building the fields, showing a row and reading a row back, so
// the three can never disagree about a column.
struct ParameterField {
    QString control; // "Combo3(1)", "Text3(0)", "Text4(5)", ...
    QString column;  // the ModuleRecord column it shows
    QString label;   // the caption of the label beside it, as shown
    int labelLeft;   // twips
    QRect rect;      // the field, twips (Left, Top, Width, Height)
    QString unit;    // unit label after the field, or empty
};

// All 17 fields, the name box Combo3(5) included, in the order the frame shows them.
const QList<ParameterField> &EditorParameterFields();

// The field's label as a message names it: the caption without its trailing colon.
QString FieldDisplayName(const ParameterField &field);

// The row the fields spell: the 16 values from the field texts (keyed by control) and the given
// name. A number field whose text is not a number makes the row unstorable; then the first such
// field (in frame order) is returned in *unstorable and std::nullopt comes back.
std::optional<ModuleRecord> RecordFromFieldTexts(const QHash<QString, QString> &texts,
                                                 const QString &name,
                                                 const ParameterField **unstorable);

// The message that refuses a save because of such a field, given its text: a number too large
// to hold ("1e309") is told apart from a text that is no number.
QString NotANumberMessage(const ParameterField &field, const QString &typed);

// A row the estimate can use: 点间距, 宽度, 高度 and 电源带载 are divisors of every estimate, so
// each must be a finite number above 0. Refuses with a message naming the first field (in frame
// order) that is not.
Result<void> CheckEstimable(const ModuleRecord &record);
