/*
 * Builds the statements that create the SQLite module table once per process and returns the same
 * list after that. Number columns become REAL and the others TEXT. Only the name column takes
 * NOCASE, and the name index and both order indexes then use it.
 */
#include "SqliteTable.h"

#include "ModuleRecord.h"

namespace {

QStringList makeStatements() {
    QStringList columns;
    for (const auto &column : ModuleColumnNames()) {
        // Only this column folds case; every other text column keeps SQLite's bytewise BINARY
        // comparison.
        if (column == QStringLiteral("显示屏名称"))
            columns << column + QStringLiteral(" TEXT COLLATE NOCASE");
        else
            columns << column + (IsNumberColumn(column) ? QStringLiteral(" REAL")
                                                        : QStringLiteral(" TEXT"));
    }
    return {
        QStringLiteral("CREATE TABLE %1 (%2)")
            .arg(ModuleTableName, columns.join(QStringLiteral(", "))),
        QStringLiteral("CREATE INDEX %1_显示屏名称 ON %1 (显示屏名称)").arg(ModuleTableName),
        QStringLiteral("CREATE INDEX %1_预算顺序 ON %1 "
                       "(显示类型, 显示颜色, 点间距, 显示屏名称)")
            .arg(ModuleTableName),
        QStringLiteral("CREATE INDEX %1_编辑顺序 ON %1 "
                       "(显示类型, 显示颜色, 点间距, 规格, 显示屏名称)")
            .arg(ModuleTableName),
    };
}

} // namespace

const QStringList &SqliteModuleTableStatements() {
    static const QStringList statements = makeStatements();
    return statements;
}
