#pragma once

#include "CatalogueLocation.h"
#include "ModuleRecord.h"
#include "ModuleStore.h"
#include "Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

// The module table on a PostgreSQL server, with the store's operations: the same two orders
// and case-insensitive lookup as Varno.dat, rows addressed by their generated key, and each
// change refused when the row's version is no longer the one the desk read (another desk
// changed it meanwhile). One object is one connection.
class ServerModuleTable {
public:
    // Row keys and names in list order: what a keyset cursor holds from its opening.
    struct Listing {
        QList<qint64> keys;
        QStringList names;
    };
    // One row as read, with the version an update must still find.
    struct Row {
        ModuleRecord values;
        qint64 version = 0;
    };

    explicit ServerModuleTable(ServerAddress server);
    ~ServerModuleTable();
    ServerModuleTable(const ServerModuleTable &) = delete;
    ServerModuleTable &operator=(const ServerModuleTable &) = delete;

    // Connects within the address's timeout and refuses a database without the catalogue.
    Result<void> open();
    void close();
    bool isOpen() const;

    Result<Listing> listRows(RowOrder order) const;
    // `column` is one of ModuleColumnNames(); the caller checks it.
    Result<Listing> listRowsByColumn(const QString &column, bool descending) const;
    // Rows whose name equals `name` ignoring the case of Latin letters only, oldest first.
    Result<Listing> findByName(const QString &name) const;
    // A row deleted meanwhile is refused with the vanished-row message.
    Result<Row> readRow(qint64 key) const;

    Result<void> insertRow(const ModuleRecord &record);
    // Each overwrites or deletes the row only if it still has `readVersion`.
    Result<void> updateRow(qint64 key, qint64 readVersion, const ModuleRecord &record);
    Result<void> deleteRow(qint64 key, qint64 readVersion);

private:
    struct RowRefusals;
    Result<void> change(const QString &sql, const QVariantList &values, const QString &failure,
                        qint64 key, const RowRefusals *refusals);

    ServerAddress server_;
    QString connectionName_;
    QSqlDatabase database_;
};

// Refused changes, worded alike on either catalogue.
namespace StoreRefusal {
inline const QString vanishedRead = QStringLiteral("这条记录已不在数据表中（可能已被删除）。");
inline const QString vanishedRow =
    QStringLiteral("这条记录已不在数据表中（可能已被删除），未保存。");
inline const QString changedByOthers = QStringLiteral(
    "这条记录在您打开之后已被别人修改，未保存。请重新打开参数设置，看过最新的数据后再改。");
inline const QString changedBeforeDelete =
    QStringLiteral("这条记录在您打开之后已被别人修改，未删除。请重新打开参数设置，"
                   "看过最新的数据后再决定是否删除。");
inline const QString noWriteRight = QStringLiteral("没有修改参数表的权限");

// A change's refusal after reading its row failed: `vanished` when the row is gone, else the
// read's own reason.
inline Notice AfterFailedRead(const Notice &readFailure, const QString &vanished) {
    return NoticeText(readFailure.text == vanishedRead ? vanished : readFailure.text);
}
} // namespace StoreRefusal
