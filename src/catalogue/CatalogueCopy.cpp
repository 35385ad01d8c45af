#include "CatalogueCopy.h"

#include "EngineErrorText.h"
#include "ModuleRecord.h"
#include "PriceStore.h"
#include "SafeSave.h"
#include "SenderTable.h"
#include "ServerConnection.h"
#include "ServerCopyIn.h"
#include "ServerPages.h"
#include "ServerSchema.h"
#include "SqliteRows.h"
#include "SqliteTable.h"
#include "StorableText.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <cmath>

namespace {

QString columnList() {
    return ModuleColumnNames().join(u',');
}

// One row's values as the other side should store them.
using RowValues = QVariantList;

// A small table that moves whole with the module rows: the price table 单价表 and the senders
// table 发送器表. Its rows go as stored: the price and sender lists read and check them, a copy
// only moves them.
struct SideTable {
    QString name;
    QString columns;
    QString order;
    QString definition; // how a file, or a server without it, gets it
};

QList<SideTable> sideTables() {
    return {
        {PriceTableName(), QStringLiteral("类别, 名称, 数值, 重量克"), QStringLiteral("类别, 名称"),
         PriceTableDefinition()},
        {SenderTableName(), QStringLiteral("名称, 网口数, 带载像素上限"), QStringLiteral("名称"),
         SenderTableDefinition()},
    };
}

// The rows of each side table (std::nullopt when the catalogue has no such table yet), in the
// order of sideTables().
using SideRows = QList<std::optional<QList<RowValues>>>;

Result<std::optional<QList<RowValues>>> readSideRows(QSqlDatabase &db, const SideTable &table,
                                                     const QString &failure) {
    if (!db.tables().contains(table.name))
        return std::optional<QList<RowValues>>();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select %1 from %2 order by %3")
                        .arg(table.columns, table.name, table.order)))
        return NoticeText(
            QStringLiteral("%1：%2").arg(failure, ServerErrorText(query.lastError())));
    QList<RowValues> rows;
    const int columns = int(table.columns.count(u',')) + 1;
    while (query.next()) {
        RowValues values;
        for (int i = 0; i < columns; ++i)
            values << query.value(i);
        rows << values;
    }
    if (query.lastError().isValid())
        return NoticeText(
            QStringLiteral("%1：%2").arg(failure, ServerErrorText(query.lastError())));
    return std::optional<QList<RowValues>>(rows);
}

Result<SideRows> readSideTables(QSqlDatabase &db, const QString &failure) {
    SideRows all;
    for (const SideTable &table : sideTables()) {
        auto rows = readSideRows(db, table, failure);
        if (!rows)
            return rows.notice();
        all << *rows;
    }
    return all;
}

QString insertSql(const QString &table, const QString &columns) {
    QStringList marks;
    for (qsizetype i = 0; i <= columns.count(u','); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns, marks.join(u','));
}

// A value of a side table in the COPY text: as the server would have taken it bound.
void addSideValue(CopyRows &rows, const QVariant &value) {
    if (value.isNull())
        rows.addNull();
    else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        rows.addWhole(value.toLongLong());
    else if (value.typeId() == QMetaType::Double)
        rows.addNumber(value.toDouble());
    else
        rows.addText(value.toString().toUtf8());
}

// A number column of a Varno.dat may hold anything SQLite let in; the server takes only
// numbers. A text that spells a number is that number; anything else stops the push, naming
// the row and column, rather than arriving changed.
Result<std::optional<double>> serverNumber(const QVariant &value, const QString &rowName,
                                           const QString &column) {
    if (value.isNull())
        return std::optional<double>();
    std::optional<double> number;
    if (value.typeId() == QMetaType::QString)
        number = StrictNumber(value.toString());
    else if (value.canConvert<double>() && value.typeId() != QMetaType::QByteArray)
        number = value.toDouble();
    if (!number || !std::isfinite(*number))
        return NoticeText(QStringLiteral("模组“%1”的“%2”不是数字（%3），没有上传。")
                              .arg(rowName, column, value.toString()));
    return number;
}

// The columns as a push reads them: texts as the bytes the file holds, so one the server could
// not store is found here, by row, instead of arriving changed or failing the whole push.
QString fileColumnList() {
    QStringList columns;
    for (const QString &column : ModuleColumnNames())
        columns << (IsNumberColumn(column) ? column
                                           : QStringLiteral("cast(%1 as blob)").arg(column));
    return columns.join(u',');
}

// Why a text value of the file cannot go to the server, or nothing: it goes as its bytes, a
// leading U+FEFF included.
std::optional<Notice> unstorableText(const QByteArray &bytes, const QString &rowName,
                                     qsizetype rowNumber, const QString &column) {
    if (const auto why = UnstorableBytes(bytes, column == QStringLiteral("显示屏名称")))
        return NoticeText(QStringLiteral("第 %1 行（模组“%2”）的“%3”%4，没有上传。")
                              .arg(rowNumber)
                              .arg(rowName.left(40), column, *why));
    return std::nullopt;
}

// Every module row of the file, checked and written out for one COPY: a text or number the
// server could not store stops here, naming the row, before anything is sent.
Result<CopyRows> readFileRows(QSqlDatabase &file) {
    QSqlQuery query(file);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select %2 from %1 order by rowid")
                        .arg(ModuleTableName, fileColumnList())))
        return NoticeText(QStringLiteral("读取数据表「%1」失败：%2")
                              .arg(ModuleTableName, EngineErrorText(query.lastError())));
    CopyRows rows;
    const QStringList &columns = ModuleColumnNames();
    while (query.next()) {
        // Shown in a refusal only, where an invalid byte may well show as U+FFFD.
        const auto rowName = [&query] { return QString::fromUtf8(query.value(0).toByteArray()); };
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant value = query.value(i);
            if (IsNumberColumn(columns[i])) {
                const auto number = serverNumber(value, rowName(), columns[i]);
                if (!number)
                    return number.notice();
                *number ? rows.addNumber(**number) : rows.addNull();
            } else if (value.isNull()) {
                rows.addNull();
            } else {
                const QByteArray bytes = value.toByteArray();
                if (const auto refused =
                        unstorableText(bytes, rowName(), rows.rows() + 1, columns[i]))
                    return *refused;
                rows.addText(bytes);
            }
        }
        rows.endRow();
    }
    if (query.lastError().isValid())
        return NoticeText(QStringLiteral("读取数据表「%1」失败：%2")
                              .arg(ModuleTableName, EngineErrorText(query.lastError())));
    return rows;
}

// What a push sends: the module rows and each side table's.
struct FileCatalogue {
    CopyRows modules;
    SideRows sides;
};

Result<FileCatalogue> readFileCatalogue(QSqlDatabase &file) {
    // One read transaction: the file as it was at one moment, even if a desk saves meanwhile.
    QSqlQuery(file).exec(QStringLiteral("begin"));
    auto modules = readFileRows(file);
    auto sides = modules ? readSideTables(file, QStringLiteral("读取单价表失败"))
                         : Result<SideRows>(modules.notice());
    QSqlQuery(file).exec(QStringLiteral("rollback"));
    if (!sides)
        return sides.notice();
    return FileCatalogue{std::move(*modules), std::move(*sides)};
}

// Texts travel as their UTF-8 bytes from the server to the file: the driver's text conversion
// on either side drops a leading U+FEFF, which is part of a name like any other character.
QString serverColumnList() {
    QStringList columns;
    for (const QString &column : ModuleColumnNames())
        columns << (IsNumberColumn(column) ? column
                                           : QStringLiteral("convert_to(%1, 'UTF8')").arg(column));
    return columns.join(u',');
}

QString fileInsertSql() {
    QStringList marks;
    for (const QString &column : ModuleColumnNames())
        marks << (IsNumberColumn(column) ? QStringLiteral("?") : QStringLiteral("cast(? as text)"));
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(ModuleTableName, columnList(), marks.join(u','));
}

Result<SqlConnection> openFileReadOnly(const QString &filePath) {
    const QString shown = QDir::toNativeSeparators(filePath);
    // Opening a missing file would create it.
    if (!QFileInfo(filePath).isFile())
        return NoticeText(QStringLiteral("找不到数据文件「%1」。").arg(shown));
    SqlConnection connection(QStringLiteral("QSQLITE"), QStringLiteral("push-file"));
    QSqlDatabase &db = connection.database();
    QUrl uri = QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=ro"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        const QString why = EngineErrorText(db.lastError());
        return NoticeText(QStringLiteral("无法打开数据文件「%1」：%2").arg(shown, why));
    }
    return connection;
}

Notice refusedBecause(const QString &what, const QSqlError &error) {
    if (IsPermissionError(error))
        return NoticeText(
            QStringLiteral("没有修改参数表的权限：%1。").arg(ServerMessage::permissionHint));
    return NoticeText(QStringLiteral("%1：%2").arg(what, ServerErrorText(error)));
}

Result<void> rolledBack(QSqlDatabase &db, const QString &what, const QSqlError &error) {
    db.rollback();
    return refusedBecause(what, error);
}

Result<CopiedRows> writeServerRows(QSqlDatabase &server, const FileCatalogue &catalogue,
                                   bool replace, const CopyProgress &progress) {
    const QString failure = QStringLiteral("上传失败，模组参数库没有改动");
    if (auto schema = CheckServerSchema(server); !schema)
        return schema.notice();
    if (!BeginServerTransaction(server, ServerTransaction::Write))
        return NoticeText(
            QStringLiteral("%1：%2").arg(failure, ServerErrorText(server.lastError())));
    QSqlQuery query(server);
    const QStringList serverTables = server.tables();
    // Taken first, before anything is read or written: it holds off other writers between the
    // count and the copy, so no desk's row is lost in between, and a desk's save during the
    // push is refused at its lock timeout instead of waiting for the whole push. Readers go on.
    // Another push holding it makes this one give up at the same timeout.
    QStringList locked{ModuleTableName};
    for (const SideTable &table : sideTables())
        if (serverTables.contains(table.name))
            locked << table.name;
    if (!query.exec(QStringLiteral("lock table %1 in exclusive mode").arg(locked.join(u','))))
        return rolledBack(server, failure, query.lastError()).notice();
    if (progress)
        progress(QStringLiteral("已锁定模组参数库：上传完成之前，其他电脑的保存会被拒绝。"));
    if (!query.exec(QStringLiteral("select count(*) from %1").arg(ModuleTableName)) ||
        !query.next())
        return rolledBack(server, failure, query.lastError()).notice();
    const qlonglong present = query.value(0).toLongLong();
    query.finish();
    if (present > 0 && !replace) {
        server.rollback();
        return NoticeText(QStringLiteral("模组参数库里已有 %1 行，没有上传（要替换它们请加 "
                                         "--replace）。")
                              .arg(present));
    }
    if (present > 0 && !query.exec(QStringLiteral("delete from %1").arg(ModuleTableName)))
        return rolledBack(server, failure, query.lastError()).notice();
    query.finish();
    const auto copyFailed = [&failure](const QSqlError &error) {
        return refusedBecause(failure, error);
    };
    if (auto copied =
            CopyIntoServer(server, ModuleTableName, columnList(), catalogue.modules, copyFailed);
        !copied) {
        server.rollback();
        return copied.notice();
    }
    // The server's prices and senders become the file's, in the same transaction as the
    // modules.
    CopiedRows copied{catalogue.modules.rows(), 0, 0};
    for (qsizetype t = 0; t < sideTables().size(); ++t) {
        const SideTable table = sideTables().at(t);
        const QList<RowValues> rows = catalogue.sides.at(t).value_or(QList<RowValues>());
        const bool onServer = serverTables.contains(table.name);
        if (onServer && !query.exec(QStringLiteral("delete from %1").arg(table.name)))
            return rolledBack(server, failure, query.lastError()).notice();
        if (!onServer && !rows.isEmpty() && !query.exec(table.definition))
            return rolledBack(server, failure, query.lastError()).notice();
        query.finish();
        if (rows.isEmpty())
            continue;
        CopyRows copyRows;
        for (const RowValues &row : rows) {
            for (const QVariant &value : row)
                addSideValue(copyRows, value);
            copyRows.endRow();
        }
        if (auto copied = CopyIntoServer(server, table.name, table.columns, copyRows, copyFailed);
            !copied) {
            server.rollback();
            return copied.notice();
        }
        (table.name == PriceTableName() ? copied.prices : copied.senders) = rows.size();
    }
    if (!server.commit())
        return rolledBack(server, failure, server.lastError()).notice();
    return copied;
}

// Builds the file under a temporary name beside the target through the one safe save, which
// renames it over the target only when complete: a full disk or a failed pull keeps the file
// that was there. A pull killed midway leaves its file for the next pull to remove. The module
// rows come from the server a page at a time (inside the snapshot the caller began), so the
// client never holds the whole table.
Result<CopiedRows> writeFileRows(QSqlDatabase &server, const SideRows &sides,
                                 const QString &filePath) {
    const QString shown = QDir::toNativeSeparators(filePath);
    const QFileInfo target(filePath);
    if (!target.absoluteDir().exists())
        return NoticeText(QStringLiteral("文件夹「%1」不存在。")
                              .arg(QDir::toNativeSeparators(target.absolutePath())));
    const QString failure = QStringLiteral("无法写入数据文件「%1」").arg(shown);
    qsizetype modules = 0;
    const auto write = [&](const QString &partPath) -> Result<void> {
        SqlConnection connection(QStringLiteral("QSQLITE"), QStringLiteral("pull-file"));
        QSqlDatabase &db = connection.database();
        db.setDatabaseName(partPath);
        // A full disk is said as every save says it.
        const auto fail = [&](const QSqlError &error) -> Notice {
            if (const int cause = SqliteSystemError(db); IsOutOfSpace(cause))
                return SaveFailure(filePath, cause);
            return NoticeText(QStringLiteral("%1：%2").arg(failure, EngineErrorText(error)));
        };
        if (!db.open())
            return fail(db.lastError());
        QSqlQuery query(db);
        const auto failed = [&]() -> Notice {
            const QSqlError error =
                query.lastError().isValid() ? query.lastError() : db.lastError();
            query.finish();
            return fail(error);
        };
        // The safe save syncs the whole file before the rename. The table's indexes are built
        // once its rows are in: one sort each instead of a page walk for every row.
        const QStringList statements = SqliteModuleTableStatements();
        const bool ok = query.exec(QStringLiteral("pragma synchronous = off")) &&
                        query.exec(QStringLiteral("begin immediate")) &&
                        query.exec(statements.first());
        if (!ok || !query.prepare(fileInsertSql()))
            return failed();
        const int columns = int(ModuleColumnNames().size());
        const auto writeRow = [&](const QSqlQuery &row) -> Result<bool> {
            for (int i = 0; i < columns; ++i)
                query.bindValue(i, row.value(i));
            if (!query.exec())
                return failed();
            ++modules;
            return true;
        };
        const auto readFailed = [](const QSqlError &error) {
            return NoticeText(QStringLiteral("读取模组参数库失败：%1").arg(ServerErrorText(error)));
        };
        if (auto read = ReadServerPages(server,
                                        QStringLiteral("select %2 from %1 order by row_id")
                                            .arg(ModuleTableName, serverColumnList()),
                                        2000, writeRow, readFailed);
            !read) {
            query.finish();
            return read;
        }
        for (const QString &statement : statements.mid(1))
            if (!query.exec(statement))
                return failed();
        for (qsizetype t = 0; t < sideTables().size(); ++t) {
            if (!sides.at(t))
                continue;
            const SideTable table = sideTables().at(t);
            if (!query.exec(table.definition) ||
                !query.prepare(insertSql(table.name, table.columns)))
                return failed();
            for (const RowValues &row : *sides.at(t)) {
                for (int i = 0; i < row.size(); ++i)
                    query.bindValue(i, row[i]);
                if (!query.exec())
                    return failed();
            }
        }
        query.finish();
        if (!db.commit())
            return fail(db.lastError());
        return {};
    };
    if (auto saved = SaveThrough(filePath, write, TemporaryName::OfThisProcess); !saved)
        return saved.notice();
    return CopiedRows{modules, sides.at(0) ? sides.at(0)->size() : 0,
                      sides.at(1) ? sides.at(1)->size() : 0};
}

} // namespace

Result<CopiedRows> PushCatalogue(const QString &filePath, const ServerAddress &server, bool replace,
                                 const CopyProgress &progress) {
    Result<FileCatalogue> rows = NoticeText(QString());
    {
        auto file = openFileReadOnly(filePath);
        if (!file)
            return file.notice();
        rows = readFileCatalogue(file->database());
    }
    if (!rows)
        return rows.notice();
    auto db = OpenServerConnection(server, QStringLiteral("push"), ServerWork::WholeCatalogue);
    if (!db)
        return db.notice();
    return writeServerRows(db->database(), *rows, replace, progress);
}

Result<CopiedRows> PullCatalogue(const ServerAddress &server, const QString &filePath) {
    auto db = OpenServerConnection(server, QStringLiteral("pull"), ServerWork::WholeCatalogue);
    if (!db)
        return db.notice();
    return WriteCatalogueFile(db->database(), filePath);
}

Result<CopiedRows> WriteCatalogueFile(QSqlDatabase &server, const QString &filePath) {
    const QString failure = QStringLiteral("读取模组参数库失败");
    if (auto schema = CheckServerSchema(server); !schema)
        return schema.notice();
    // One snapshot: rows another desk changes meanwhile are either all in or all out.
    if (!BeginServerTransaction(server, ServerTransaction::Snapshot))
        return NoticeText(
            QStringLiteral("%1：%2").arg(failure, ServerErrorText(server.lastError())));
    const auto written = [&]() -> Result<CopiedRows> {
        QSqlQuery query(server);
        if (!query.exec(QStringLiteral("select exists (select 1 from %1)").arg(ModuleTableName)) ||
            !query.next())
            return NoticeText(
                QStringLiteral("%1：%2").arg(failure, ServerErrorText(query.lastError())));
        // A copy with no rows would leave a desk nothing to estimate from.
        if (!query.value(0).toBool())
            return NoticeText(QStringLiteral("模组参数库里没有模组，没有写文件。"));
        query.finish();
        const auto sides = readSideTables(server, failure);
        if (!sides)
            return sides.notice();
        return writeFileRows(server, *sides, filePath);
    }();
    server.rollback(); // it only read
    return written;
}
