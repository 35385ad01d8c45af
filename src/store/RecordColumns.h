#pragma once

#include "ModuleRecord.h"

#include <array>

// The record's members by column, in the order of ModuleColumnNames(): exactly one of `text`
// and `number` is set. Lets the store and the text conversions walk all 17 columns without a
// case for each.
struct RecordColumn {
    QString name;
    QString ModuleRecord::*text = nullptr;
    std::optional<double> ModuleRecord::*number = nullptr;
};

const std::array<RecordColumn, 17> &RecordColumns();
const RecordColumn *FindRecordColumn(const QString &name);
