#include "SqliteTable.h"

#include "ModuleRecord.h"

namespace {

QStringList makeStatements() {
    QStringList columns;
    for (const auto &column : ModuleColumnNames()) {
        if (column == QLatin1String("显示屏名称"))
            columns << column + QStringLiteral(" TEXT COLLATE NOCASE");
        else
            columns << column + (IsNumberColumn(column) ? QStringLiteral(" REAL")
                                                        : QStringLiteral(" TEXT"));
    }
    return {
        QStringLiteral("CREATE TABLE 单元模组参数表 (%1)").arg(columns.join(QStringLiteral(", "))),
        QStringLiteral("CREATE INDEX 单元模组参数表_显示屏名称 ON 单元模组参数表 (显示屏名称)"),
        QStringLiteral("CREATE INDEX 单元模组参数表_预算顺序 ON 单元模组参数表 "
                       "(显示类型, 显示颜色, 点间距, 显示屏名称)"),
        QStringLiteral("CREATE INDEX 单元模组参数表_编辑顺序 ON 单元模组参数表 "
                       "(显示类型, 显示颜色, 点间距, 规格, 显示屏名称)"),
    };
}

} // namespace

const QStringList &SqliteModuleTableStatements() {
    static const QStringList statements = makeStatements();
    return statements;
}
