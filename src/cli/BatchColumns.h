#pragma once

#include "CliOptions.h"

#include <QList>
#include <QStringList>

// The columns of a batch input: each one an option, named without its dashes, from `known`;
// `module` must be among them.
Result<QList<const KnownOption *>> ReadBatchHeader(const QStringList &cells,
                                                   const QList<KnownOption> &known);

// One row's cells as the options they stand for. An empty cell leaves its option out; a cell of
// an option with several values holds them separated by blanks, as on the command line.
Result<ParsedOptions> OptionsFromCells(const QList<const KnownOption *> &columns,
                                       const QStringList &cells);
