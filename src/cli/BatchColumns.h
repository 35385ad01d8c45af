#pragma once

#include "CliOptions.h"
#include "EstimateRequest.h"

#include <QList>
#include <QStringList>
#include <vector>

// The columns of a batch input: each one an option, named without its dashes, from `known`;
// `module` must be among them.
Result<QList<const KnownOption *>> ReadBatchHeader(const QStringList &cells,
                                                   const QList<KnownOption> &known);

// One row's cells as the options they stand for. An empty cell leaves its option out; a cell of
// an option with several values holds them separated by blanks, as on the command line.
Result<ParsedOptions> OptionsFromCells(const QList<const KnownOption *> &columns,
                                       const QStringList &cells);

// Reads each row of a batch straight into its request, with the faults, worded and ordered, of
// RequestFromOptions(OptionsFromCells(...)): a batch reads every row, and the general way builds
// a table of options for each one. What each column fills is worked out once, from the header.
class BatchRowReader {
public:
    // `columns` from ReadBatchHeader over EstimateOptions().
    explicit BatchRowReader(QList<const KnownOption *> columns);

    Result<EstimateRequest> read(const QStringList &cells) const;

private:
    enum class Fills : quint8 {
        module,
        metres,
        pixels,
        modules,
        edging,
        backCover,
        twoPhase,
        card,
        cardWidth,
        cardHeight,
        cabinetsPerCard,
        cabinet,
        totalPower,
        nothing,
    };
    QList<const KnownOption *> columns_;
    std::vector<Fills> fills_;
};
