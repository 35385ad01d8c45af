// Opening a damaged module table: any bytes as Varno.dat give either a clear refusal or a table
// whose every row reads, and the file is never changed nor another file made beside it.

#include "FuzzCheck.h"
#include "ModuleStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

namespace {

// Checks the optional number columns of one row: an absent value passes, and a present one must be
// neither infinite nor NaN.
void checkNumbers(const ModuleRecord &record) {
    for (const auto &value : {record.点间距, record.宽度, record.高度, record.电源带载,
                              record.边框宽度, record.边框厚度, record.扫描方式, record.最大功率,
                              record.平均功率, record.可视距离, record.代码})
        FuzzRequire(!value || std::isfinite(*value), "a number read from the table is finite");
}

// Reads the table in both row orders, so each listing path meets the damaged bytes; an order the
// store refuses to list is skipped, since a refusal is an allowed outcome.
void readEverything(ModuleStore &store) {
    for (const RowOrder order : {RowOrder::EstimateOrder, RowOrder::EditorOrder}) {
        const auto listed = store.listRows(order);
        if (!listed)
            continue;
        RowCursor rows = *listed;
        // A row the damaged file cannot give back is a refusal, never a made-up record.
        for (rows.moveFirst(); !rows.atEnd(); rows.moveNext())
            if (const auto row = rows.current(); row)
                checkNumbers(*row);
        // Also looks the first listed name up by name, so the lookup path reads the damaged file
        // too; a search that finds no row passes.
        if (rows.count() > 0) {
            const auto found = store.findByName(rows.names().first());
            if (found && found->count() > 0)
                if (const auto row = found->current(); row)
                    checkNumbers(*row);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzStartQt();
    // Static, so one temporary folder serves every run in this process, and the truncating write
    // below replaces the previous input each time.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Varno.dat"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        // Scoped so the file is closed before the store opens the same path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            FuzzFailed("the input can be written", file.errorString());
    }
    {
        // Scoped so the store is destroyed before the file is read back, and whatever it does
        // while closing counts in the checks below.
        ModuleStore store(path);
        const auto opened = store.openStore();
        if (opened) {
            readEverything(store);
        } else {
            const QString error = opened.notice().text;
            // The text is trimmed before the line-feed test, so a refusal may end in a line feed
            // but must not hold one inside.
            FuzzRequire(!error.trimmed().isEmpty() && !error.trimmed().contains(u'\n'),
                        "a refusal is one clear line", error);
        }
    }
    QFile file(path);
    FuzzRequire(file.open(QIODevice::ReadOnly) && file.readAll() == bytes,
                "the table file never changes");
    // Every entry is listed, hidden and system ones included, so any file left beside the table
    // makes the list differ from the single name.
    const QStringList beside =
        QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    FuzzRequire(beside == QStringList{QStringLiteral("Varno.dat")},
                "no file is made beside the table", beside.join(u' '));
    return 0;
}
