#pragma once

#include "ModuleRecord.h"

#include <QString>
#include <optional>

// The rows the table writer writes, so the test that kills it can tell a whole row from a torn
// one. Every value of a row follows from (writer, row, version): a row holding any other
// combination was written in part.

inline QString WrittenRowName(int writer, int row) {
    return QStringLiteral("w%1-%2").arg(writer).arg(row);
}

inline ModuleRecord WrittenRow(int writer, int row, int version) {
    const double base = writer * 1e6 + row * 1e3 + version;
    ModuleRecord record;
    record.显示屏名称 = WrittenRowName(writer, row);
    record.显示类型 = QStringLiteral("室内%1").arg(version);
    record.显示颜色 = QStringLiteral("全彩%1").arg(row);
    record.点间距 = base + 0.25;
    record.规格 = QStringLiteral("P%1.%2").arg(row).arg(version);
    record.宽度 = base + 1;
    record.高度 = base + 2;
    record.接口类型 = QStringLiteral("HUB%1-%2-%3").arg(writer).arg(row).arg(version);
    record.电源类型 = QStringLiteral("5V%1A").arg(version);
    record.电源带载 = base + 3;
    record.边框宽度 = base + 4;
    record.边框厚度 = base + 5;
    record.扫描方式 = base + 6;
    record.最大功率 = base + 7;
    record.平均功率 = base + 8;
    record.可视距离 = base + 9;
    record.代码 = version;
    return record;
}

// The writer and row a written row's name stands for.
struct WrittenRowKey {
    int writer = 0;
    int row = 0;
};

inline std::optional<WrittenRowKey> ParseWrittenRowName(const QString &name) {
    if (!name.startsWith(u'w'))
        return std::nullopt;
    const QStringList parts = name.mid(1).split(u'-');
    bool writerOk = false;
    bool rowOk = false;
    WrittenRowKey key{parts.value(0).toInt(&writerOk), parts.value(1).toInt(&rowOk)};
    if (parts.size() != 2 || !writerOk || !rowOk)
        return std::nullopt;
    return key;
}
