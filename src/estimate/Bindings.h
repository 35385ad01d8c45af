#pragma once

#include "Cards.h"
#include "Current.h"
#include "EstimateForm.h"
#include "Layout.h"
#include "ModulePick.h"

#include <QList>
#include <QString>
#include <span>
#include <utility>
#include <vector>

// Which control shows which result. The calculations name their results; these tables are the
// only place that knows the controls, so a window just writes the texts in the order given.

template <typename Results> struct FieldBinding {
    EstimateField field;
    QString Results::*result;
};

// A vector, as a press appends its writes for every row of a batch.
using FieldWrites = std::vector<std::pair<EstimateField, QString>>;

template <typename Results>
void AppendWrites(FieldWrites &writes, std::span<const FieldBinding<Results>> bindings,
                  const Results &results) {
    for (const FieldBinding<Results> &binding : bindings)
        writes.emplace_back(binding.field, results.*binding.result);
}

// frm_modifydata's "确定", in the order the results are computed: the edging area right after
// the overall size, the power step right after the supply count.
std::span<const FieldBinding<ScreenEstimate>> EstimateWindowLayoutBinding();

// frm_Varnob's older "确定": no edging area, no "W" box, no module size or scan fields.
std::span<const FieldBinding<ScreenEstimate>> EditorWindowLayoutBinding();

// After the estimate, the input fields of the two modes not chosen show the matching results,
// so switching modes starts from the estimated screen.
std::span<const FieldBinding<ScreenEstimate>> OtherModeCopies(SizeMode chosen);

std::span<const FieldBinding<ModulePick>> ModulePickBinding();

// "总电流" and, unless the current is over the cable table, "线截面".
FieldWrites CurrentWrites(const CurrentEstimate &current);

// The reset pixel fields first, then the outputs of the path taken.
FieldWrites CardWrites(const CardEstimate &cards);
// The fonts the card path changes: 10 pt for the model hint, bold for the cabinet counts.
QList<std::pair<QString, FontMark>> CardFontMarks(const CardEstimate &cards);
