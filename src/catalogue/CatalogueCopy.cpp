#include "CatalogueCopy.h"

#include "EngineErrorText.h"
#include "ModuleRecord.h"
#include "PriceStore.h"
#include "SafeSave.h"
#include "ServerConnection.h"
#include "ServerSchema.h"
#include "SqliteRows.h"
#include "SqliteTable.h"
#include "StorableText.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QUrl>
#include <QVariant>

#include <cmath>

namespace {

QString columnList() {
    return ModuleColumnNames().join(u',');
}

QString insertSql() {
    QStringList marks;
    for (qsizetype i = 0; i < ModuleColumnNames().size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(ModuleTableName, columnList(), marks.join(u','));
}

// One row's 17 values as the other side should store them.
using RowValues = QVariantList;

// What a copy moves: the module rows, and the price table's rows (std::nullopt when the
// catalogue has no price table yet).
struct CatalogueRows {
    QList<RowValues> modules;
    std::optional<QList<RowValues>> prices;
};

const QString priceColumns = QStringLiteral("类别, 名称, 数值, 重量克");

// The price rows exactly as stored: the price store reads and checks them, a copy only moves.
Result<std::optional<QList<RowValues>>> readPriceRows(QSqlDatabase &db, const QString &failure) {
    if (!db.tables().contains(PriceTableName()))
        return std::optional<QList<RowValues>>();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select %1 from %2 order by 类别, 名称")
                        .arg(priceColumns, PriceTableName())))
        return NoticeText(
            QStringLiteral("%1：%2").arg(failure, ServerErrorText(query.lastError())));
    QList<RowValues> rows;
    while (query.next())
        rows << RowValues{query.value(0), query.value(1), query.value(2), query.value(3)};
    if (query.lastError().isValid())
        return NoticeText(
            QStringLiteral("%1：%2").arg(failure, ServerErrorText(query.lastError())));
    return std::optional<QList<RowValues>>(rows);
}

QString insertPriceSql() {
    return QStringLiteral("insert into %1 (%2) values (?, ?, ?, ?)")
        .arg(PriceTableName(), priceColumns);
}

// A number column of a Varno.dat may hold anything SQLite let in; the server takes only
// numbers. A text that spells a number is that number; anything else stops the push, naming
// the row and column, rather than arriving changed.
Result<QVariant> serverNumber(const QVariant &value, const QString &rowName,
                              const QString &column) {
    if (value.isNull())
        return QVariant(QMetaType::fromType<double>());
    std::optional<double> number;
    if (value.typeId() == QMetaType::QString)
        number = StrictNumber(value.toString());
    else if (value.canConvert<double>() && value.typeId() != QMetaType::QByteArray)
        number = value.toDouble();
    if (!number || !std::isfinite(*number))
        return NoticeText(QStringLiteral("模组“%1”的“%2”不是数字（%3），没有上传。")
                              .arg(rowName, column, value.toString()));
    return QVariant(*number);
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

// A text value of the file as the server should store it.
Result<QVariant> serverText(const QVariant &value, const QString &rowName, qsizetype rowNumber,
                            const QString &column) {
    if (value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    const QByteArray bytes = value.toByteArray();
    if (const auto why = UnstorableBytes(bytes, column == QStringLiteral("显示屏名称")))
        return NoticeText(QStringLiteral("第 %1 行（模组“%2”）的“%3”%4，没有上传。")
                              .arg(rowNumber)
                              .arg(rowName.left(40), column, *why));
    // Kept whole, a leading U+FEFF included.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return QVariant(QString(decoder.decode(bytes)));
}

Result<QList<RowValues>> readFileRows(QSqlDatabase &file) {
    QSqlQuery query(file);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select %2 from %1 order by rowid")
                        .arg(ModuleTableName, fileColumnList())))
        return NoticeText(QStringLiteral("读取数据表「%1」失败：%2")
                              .arg(ModuleTableName, EngineErrorText(query.lastError())));
    QList<RowValues> rows;
    const QStringList &columns = ModuleColumnNames();
    while (query.next()) {
        // Shown in a refusal only, where an invalid byte may well show as U+FFFD.
        const QString rowName = QString::fromUtf8(query.value(0).toByteArray());
        RowValues values;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant value = query.value(i);
            auto stored = IsNumberColumn(columns[i])
                              ? serverNumber(value, rowName, columns[i])
                              : serverText(value, rowName, rows.size() + 1, columns[i]);
            if (!stored)
                return stored.notice();
            values << *stored;
        }
        rows << values;
    }
    if (query.lastError().isValid())
        return NoticeText(QStringLiteral("读取数据表「%1」失败：%2")
                              .arg(ModuleTableName, EngineErrorText(query.lastError())));
    return rows;
}

Result<CatalogueRows> readFileCatalogue(QSqlDatabase &file) {
    auto modules = readFileRows(file);
    if (!modules)
        return modules.notice();
    auto prices = readPriceRows(file, QStringLiteral("读取单价表失败"));
    if (!prices)
        return prices.notice();
    return CatalogueRows{std::move(*modules), std::move(*prices)};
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

Result<QList<RowValues>> readServerRows(QSqlDatabase &server) {
    QSqlQuery query(server);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select %2 from %1 order by row_id")
                        .arg(ModuleTableName, serverColumnList())))
        return NoticeText(
            QStringLiteral("读取模组参数库失败：%1").arg(ServerErrorText(query.lastError())));
    QList<RowValues> rows;
    while (query.next()) {
        RowValues values;
        for (int i = 0; i < ModuleColumnNames().size(); ++i)
            values << query.value(i);
        rows << values;
    }
    if (query.lastError().isValid())
        return NoticeText(
            QStringLiteral("读取模组参数库失败：%1").arg(ServerErrorText(query.lastError())));
    return rows;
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

Result<void> rolledBack(QSqlDatabase &db, const QString &what, const QSqlError &error) {
    db.rollback();
    if (IsPermissionError(error))
        return NoticeText(
            QStringLiteral("没有修改参数表的权限：%1。").arg(ServerMessage::permissionHint));
    return NoticeText(QStringLiteral("%1：%2").arg(what, ServerErrorText(error)));
}

Result<CopiedRows> writeServerRows(QSqlDatabase &server, const CatalogueRows &catalogue,
                                   bool replace, const CopyProgress &progress) {
    const QList<RowValues> &rows = catalogue.modules;
    const QString failure = QStringLiteral("上传失败，模组参数库没有改动");
    if (auto schema = CheckServerSchema(server); !schema)
        return schema.notice();
    if (!server.transaction())
        return NoticeText(
            QStringLiteral("%1：%2").arg(failure, ServerErrorText(server.lastError())));
    QSqlQuery query(server);
    const bool serverHasPrices = server.tables().contains(PriceTableName());
    // Taken first, before anything is read or written: it holds off other writers between the
    // count and the copy, so no desk's row is lost in between, and a desk's save during the
    // push is refused at its lock timeout instead of waiting for the whole push. Readers go on.
    // Another push holding it makes this one give up at the same timeout.
    QStringList locked{ModuleTableName};
    if (serverHasPrices)
        locked << PriceTableName();
    if (!query.exec(QStringLiteral("lock table %1 in exclusive mode").arg(locked.join(u','))))
        return rolledBack(server, failure, query.lastError()).notice();
    if (progress)
        progress(QStringLiteral("已锁定模组参数库：上传完成之前，其他电脑的保存会被拒绝。"));
    if (!query.exec(QStringLiteral("select count(*) from %1").arg(ModuleTableName)) ||
        !query.next())
        return rolledBack(server, failure, query.lastError()).notice();
    const qlonglong present = query.value(0).toLongLong();
    if (present > 0 && !replace) {
        server.rollback();
        return NoticeText(QStringLiteral("模组参数库里已有 %1 行，没有上传（要替换它们请加 "
                                         "--replace）。")
                              .arg(present));
    }
    if (present > 0 && !query.exec(QStringLiteral("delete from %1").arg(ModuleTableName)))
        return rolledBack(server, failure, query.lastError()).notice();
    if (!query.prepare(insertSql()))
        return rolledBack(server, failure, query.lastError()).notice();
    for (const RowValues &row : rows) {
        for (int i = 0; i < row.size(); ++i)
            query.bindValue(i, row[i]);
        if (!query.exec())
            return rolledBack(server, failure, query.lastError()).notice();
    }
    // The server's prices become the file's, in the same transaction as the modules.
    const QList<RowValues> prices = catalogue.prices.value_or(QList<RowValues>());
    if (serverHasPrices && !query.exec(QStringLiteral("delete from %1").arg(PriceTableName())))
        return rolledBack(server, failure, query.lastError()).notice();
    if (!serverHasPrices && !prices.isEmpty() && !query.exec(PriceTableDefinition()))
        return rolledBack(server, failure, query.lastError()).notice();
    if (!prices.isEmpty() && !query.prepare(insertPriceSql()))
        return rolledBack(server, failure, query.lastError()).notice();
    for (const RowValues &row : prices) {
        for (int i = 0; i < row.size(); ++i)
            query.bindValue(i, row[i]);
        if (!query.exec())
            return rolledBack(server, failure, query.lastError()).notice();
    }
    if (!server.commit())
        return rolledBack(server, failure, server.lastError()).notice();
    return CopiedRows{rows.size(), prices.size()};
}

// Builds the file under a temporary name beside the target through the one safe save, which
// renames it over the target only when complete: a full disk or a failed pull keeps the file
// that was there. A pull killed midway leaves its file for the next pull to remove.
Result<CopiedRows> writeFileRows(const CatalogueRows &catalogue, const QString &filePath) {
    const QList<RowValues> &rows = catalogue.modules;
    const QString shown = QDir::toNativeSeparators(filePath);
    const QFileInfo target(filePath);
    if (!target.absoluteDir().exists())
        return NoticeText(QStringLiteral("文件夹「%1」不存在。")
                              .arg(QDir::toNativeSeparators(target.absolutePath())));
    const QString failure = QStringLiteral("无法写入数据文件「%1」").arg(shown);
    const auto write = [&](const QString &partPath) -> Result<void> {
        SqlConnection connection(QStringLiteral("QSQLITE"), QStringLiteral("pull-file"));
        QSqlDatabase &db = connection.database();
        db.setDatabaseName(partPath);
        // A full disk is said as every save says it.
        const auto fail = [&](const QSqlError &error) -> Result<void> {
            if (const int cause = SqliteSystemError(db); IsOutOfSpace(cause))
                return SaveFailure(filePath, cause);
            return NoticeText(QStringLiteral("%1：%2").arg(failure, EngineErrorText(error)));
        };
        if (!db.open())
            return fail(db.lastError());
        QSqlQuery query(db);
        // The safe save syncs the whole file before the rename.
        bool ok = query.exec(QStringLiteral("pragma synchronous = off")) &&
                  query.exec(QStringLiteral("begin immediate"));
        for (const QString &statement : SqliteModuleTableStatements())
            ok = ok && query.exec(statement);
        ok = ok && query.prepare(fileInsertSql());
        for (qsizetype r = 0; ok && r < rows.size(); ++r) {
            for (int i = 0; i < rows[r].size(); ++i)
                query.bindValue(i, rows[r][i]);
            ok = query.exec();
        }
        if (catalogue.prices) {
            ok = ok && query.exec(PriceTableDefinition()) && query.prepare(insertPriceSql());
            for (qsizetype r = 0; ok && r < catalogue.prices->size(); ++r) {
                for (int i = 0; i < catalogue.prices->at(r).size(); ++i)
                    query.bindValue(i, catalogue.prices->at(r)[i]);
                ok = query.exec();
            }
        }
        if (!ok) {
            const QSqlError error =
                query.lastError().isValid() ? query.lastError() : db.lastError();
            query.finish();
            return fail(error);
        }
        query.finish();
        if (!db.commit())
            return fail(db.lastError());
        return {};
    };
    if (auto saved = SaveThrough(filePath, write, TemporaryName::OfThisProcess); !saved)
        return saved.notice();
    return CopiedRows{rows.size(), catalogue.prices ? catalogue.prices->size() : 0};
}

} // namespace

Result<CopiedRows> PushCatalogue(const QString &filePath, const ServerAddress &server, bool replace,
                                 const CopyProgress &progress) {
    Result<CatalogueRows> rows = NoticeText(QString());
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
    if (auto schema = CheckServerSchema(server); !schema)
        return schema.notice();
    // One snapshot: rows another desk changes meanwhile are either all in or all out.
    if (!server.transaction())
        return NoticeText(
            QStringLiteral("读取模组参数库失败：%1").arg(ServerErrorText(server.lastError())));
    QSqlQuery(server).exec(
        QStringLiteral("set transaction isolation level repeatable read, read only"));
    const auto rows = readServerRows(server);
    const auto prices = rows ? readPriceRows(server, QStringLiteral("读取模组参数库失败"))
                             : Result<std::optional<QList<RowValues>>>(rows.notice());
    server.rollback(); // it only read
    if (!prices)
        return prices.notice();
    // A copy with no rows would leave a desk nothing to estimate from.
    if (rows->isEmpty())
        return NoticeText(QStringLiteral("模组参数库里没有模组，没有写文件。"));
    return writeFileRows(CatalogueRows{*rows, *prices}, filePath);
}
