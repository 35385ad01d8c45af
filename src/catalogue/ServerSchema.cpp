#include "ServerSchema.h"

#include "ModuleRecord.h"
#include "PriceStore.h"
#include "SenderTable.h"
#include "ServerConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QString columnDefinitions() {
    QStringList definitions;
    for (const auto &column : ModuleColumnNames())
        definitions << column + (IsNumberColumn(column) ? QStringLiteral(" double precision")
                                                        : QStringLiteral(" text collate \"C\""));
    return definitions.join(QStringLiteral(",\n    "));
}

// Version 2: the price table's entries carry a row version of their own, raised by the server
// on every update like the module rows', so a price save can tell another desk's change.
QStringList priceVersionStatements() {
    return {
        QStringLiteral("alter table %1 add column row_version bigint not null default 1")
            .arg(PriceTableName()),
        QStringLiteral("create function %1_next_version() returns trigger "
                       "language plpgsql as $$ begin new.row_version := old.row_version + 1; "
                       "return new; end $$")
            .arg(PriceTableName()),
        QStringLiteral("create trigger %1_row_version before update on %1 "
                       "for each row execute function %1_next_version()")
            .arg(PriceTableName()),
    };
}

QStringList schemaStatements() {
    return QStringList{
               QStringLiteral("create table %1 (\n"
                              "    row_id bigint generated always as identity primary key,\n"
                              "    row_version bigint not null default 1,\n    %2\n)")
                   .arg(ModuleTableName, columnDefinitions()),
               // Raised by the server itself, so a change made with any tool counts as a change.
               QStringLiteral(
                   "create function %1_next_version() returns trigger "
                   "language plpgsql as $$ begin new.row_version := old.row_version + 1; "
                   "return new; end $$")
                   .arg(ModuleTableName),
               QStringLiteral("create trigger %1_row_version before update on %1 "
                              "for each row execute function %1_next_version()")
                   .arg(ModuleTableName),
               // The two list orders and the lookup by name, each with the same expression the
               // queries use, so the server reads in index order instead of sorting. SQLite puts
               // missing values first; so do these.
               QStringLiteral("create index %1_预算顺序 on %1 "
                              "(显示类型 nulls first, 显示颜色 nulls first, 点间距 nulls first, "
                              "lower(显示屏名称) collate \"C\" nulls first, row_id)")
                   .arg(ModuleTableName),
               QStringLiteral("create index %1_编辑顺序 on %1 "
                              "(显示类型 nulls first, 显示颜色 nulls first, 点间距 nulls first, "
                              "规格 nulls first, "
                              "lower(显示屏名称) collate \"C\" nulls first, row_id)")
                   .arg(ModuleTableName),
               QStringLiteral("create index %1_显示屏名称 on %1 "
                              "(lower(显示屏名称) collate \"C\")")
                   .arg(ModuleTableName),
               // Made here rather than by the first price or sender save, which the editor's role
               // may not do.
               PriceTableDefinition(),
               SenderTableDefinition(),
               QStringLiteral("create table catalogue_schema (version integer not null)"),
               QStringLiteral("insert into catalogue_schema (version) values (%1)")
                   .arg(ServerSchemaVersion),
           } +
           priceVersionStatements();
}

Result<void> failed(const QString &what, const QSqlError &error) {
    return NoticeText(QStringLiteral("%1：%2").arg(what, ServerErrorText(error)));
}

// Runs the statements in one transaction: all of them or none.
Result<void> runInOneTransaction(QSqlDatabase &db, const QStringList &statements,
                                 const QString &failure) {
    QSqlQuery query(db);
    if (!BeginServerTransaction(db, ServerTransaction::Write))
        return failed(failure, db.lastError());
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            const QSqlError error = query.lastError();
            query.finish();
            db.rollback();
            return failed(failure, error);
        }
    }
    query.finish();
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        return failed(failure, error);
    }
    return {};
}

} // namespace

Result<void> CreateServerSchema(QSqlDatabase &db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("show server_encoding")) || !query.next())
        return failed(QStringLiteral("无法读取数据库的编码"), query.lastError());
    if (query.value(0).toString() != QLatin1String("UTF8"))
        return NoticeText(QStringLiteral("数据库的编码是 %1，模组参数库需要 UTF8 编码的数据库。")
                              .arg(query.value(0).toString()));
    // Any relation outside the system schemas means the database is in use for something.
    if (!query.exec(QStringLiteral(
            "select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
            "where n.nspname not in ('pg_catalog', 'information_schema') "
            "and n.nspname not like 'pg\\_toast%' and c.relkind in ('r', 'v', 'm', 'S', 'f', "
            "'p')")) ||
        !query.next())
        return failed(QStringLiteral("无法读取数据库的内容"), query.lastError());
    if (query.value(0).toLongLong() != 0)
        return NoticeText(
            QStringLiteral("数据库不是空的（已有 %1 个表、视图或序列），未建立模组参数库。")
                .arg(query.value(0).toLongLong()));
    query.finish();

    return runInOneTransaction(db, schemaStatements(), QStringLiteral("建立模组参数库失败"));
}

Result<int> UpgradeServerSchema(QSqlDatabase &db) {
    const QString failure = QStringLiteral("升级模组参数库失败，没有改动");
    const auto version = CheckServerSchema(db);
    if (!version)
        return version.notice();
    if (*version >= ServerSchemaVersion)
        return *version;
    // Of two upgrades at once, the second waits for the lock and then fails on the column the
    // first added, changing nothing.
    QStringList statements{
        QStringLiteral("lock table catalogue_schema in exclusive mode"),
    };
    statements << priceVersionStatements();
    statements
        << QStringLiteral("update catalogue_schema set version = %1").arg(ServerSchemaVersion);
    if (auto upgraded = runInOneTransaction(db, statements, failure); !upgraded)
        return upgraded.notice();
    return *version;
}
