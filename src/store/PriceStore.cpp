#include "PriceStore.h"

#include "ServerConnection.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <limits>

namespace {

const QString tableName = QStringLiteral("单价表");
const QString createSql =
    QStringLiteral("create table 单价表 (类别 varchar(16) not null, 名称 varchar(200) not null, "
                   "数值 bigint, 重量克 bigint, primary key (类别, 名称))");
const QString selectSql =
    QStringLiteral("select 类别, 名称, 数值, 重量克 from 单价表 order by 类别, 名称");
const QString deleteSql = QStringLiteral("delete from 单价表");
const QString insertSql =
    QStringLiteral("insert into 单价表 (类别, 名称, 数值, 重量克) values (?, ?, ?, ?)");

const QString moduleKind = QStringLiteral("模组");
const QString supplyKind = QStringLiteral("电源");
const QString fixedKind = QStringLiteral("固定");
const QString rateKind = QStringLiteral("费率");
const QString spareRateName = QStringLiteral("备件率");
const QString markupRateName = QStringLiteral("利润率");
const QString taxRateName = QStringLiteral("税率");

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("PriceStore-%1").arg(counter.fetchAndAddRelaxed(1));
}

Notice storeNotice(const QString &text) {
    return NoticeText(text);
}

// A stored value must be a whole number; a real or a text would be a price nobody typed.
std::optional<qint64> wholeValue(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::ULongLong: // how the server's driver hands over a bigint that is not negative
        if (value.toULongLong() > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value.toULongLong());
    default:
        return std::nullopt;
    }
}

QVariant boundWhole(const std::optional<qint64> &value) {
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::LongLong));
}

struct PriceRow {
    QString kind;
    QString name;
    std::optional<qint64> value;
    std::optional<qint64> grams;
};

QList<PriceRow> rowsOf(const PriceList &prices) {
    QList<PriceRow> rows;
    for (auto it = prices.modules.cbegin(); it != prices.modules.cend(); ++it) {
        // A module row with neither a price nor a weight says nothing; it is not stored.
        if (!it->unitPrice && !it->gramsPerModule)
            continue;
        rows.append({moduleKind, it.key(), it->unitPrice, it->gramsPerModule});
    }
    for (auto it = prices.supplies.cbegin(); it != prices.supplies.cend(); ++it)
        rows.append({supplyKind, it.key(), it.value(), std::nullopt});
    for (int i = 0; i < fixedItemCount; ++i)
        if (prices.fixed[i])
            rows.append({fixedKind, FixedItemName(FixedItem(i)), *prices.fixed[i], std::nullopt});
    rows.append({rateKind, spareRateName, prices.spareRate, std::nullopt});
    rows.append({rateKind, markupRateName, prices.markupRate, std::nullopt});
    rows.append({rateKind, taxRateName, prices.taxRate, std::nullopt});
    return rows;
}

// Puts one stored row into the list; false for a row this program never writes.
bool takeRow(PriceList &prices, const PriceRow &row) {
    if ((row.value && *row.value < 0) || (row.grams && *row.grams < 0))
        return false;
    if (row.kind == moduleKind) {
        prices.modules.insert(row.name, ModulePrice{row.value, row.grams});
        return true;
    }
    if (!row.value || row.grams)
        return false;
    const qint64 value = *row.value;
    if (row.kind == supplyKind) {
        prices.supplies.insert(row.name, value);
        return true;
    }
    if (row.kind == fixedKind) {
        for (int i = 0; i < fixedItemCount; ++i)
            if (row.name == FixedItemName(FixedItem(i))) {
                prices.fixed[i] = value;
                return true;
            }
        return false;
    }
    if (row.kind == rateKind) {
        if (row.name == spareRateName)
            prices.spareRate = value;
        else if (row.name == markupRateName)
            prices.markupRate = value;
        else if (row.name == taxRateName)
            prices.taxRate = value;
        else
            return false;
        return true;
    }
    return false;
}

} // namespace

QString PriceTableName() {
    return tableName;
}

QString PriceTableDefinition() {
    return createSql;
}

PriceStore::PriceStore(QString filePath)
    : filePath_(std::move(filePath)), connectionName_(nextConnectionName()) {}

PriceStore::PriceStore(const CatalogueLocation &catalogue)
    : filePath_(catalogue.filePath), readOnlyReason_(catalogue.readOnlyReason),
      connectionName_(nextConnectionName()) {
    if (catalogue.isServer)
        server_ = catalogue.server;
}

PriceStore::~PriceStore() {
    close();
}

Result<void> PriceStore::open() {
    close();
    if (server_) {
        auto db = OpenServerConnection(*server_, connectionName_);
        if (!db)
            return db.notice();
        database_ = *db;
        return {};
    }
    const QString shownPath = QDir::toNativeSeparators(filePath_);
    const QFileInfo info(filePath_);
    if (!info.exists() || !info.isFile())
        return storeNotice(QStringLiteral("找不到数据文件「%1」。").arg(shownPath));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    // mode=rw: the engine itself refuses to create a file that vanished since the check.
    QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!db.open()) {
        const QString reason = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        return storeNotice(QStringLiteral("无法打开数据文件「%1」：%2").arg(shownPath, reason));
    }
    database_ = db;
    return {};
}

void PriceStore::close() {
    if (database_.isValid())
        database_.close();
    database_ = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

Result<PriceList> PriceStore::load() const {
    if (!database_.isOpen())
        return storeNotice(QStringLiteral("数据文件未打开。"));
    PriceList prices;
    if (!database_.tables().contains(tableName))
        return prices;
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    if (!query.exec(selectSql))
        return storeNotice(QStringLiteral("读不出单价表：%1").arg(query.lastError().text()));
    while (query.next()) {
        const QVariant value = query.value(2);
        const QVariant grams = query.value(3);
        const PriceRow row{query.value(0).toString(), query.value(1).toString(),
                           value.isNull() ? std::nullopt : wholeValue(value),
                           grams.isNull() ? std::nullopt : wholeValue(grams)};
        const bool whole = (value.isNull() || row.value) && (grams.isNull() || row.grams);
        if (!whole || !takeRow(prices, row))
            return storeNotice(
                QStringLiteral("单价表中「%1 %2」一行的数值无效。").arg(row.kind, row.name));
    }
    return prices;
}

Result<void> PriceStore::save(const PriceList &prices) {
    if (!database_.isOpen())
        return storeNotice(QStringLiteral("数据文件未打开。"));
    if (!readOnlyReason_.isEmpty())
        return storeNotice(readOnlyReason_ + QStringLiteral("，单价表没有保存。"));
    const auto fail = [this](const QString &what, const QSqlQuery &query) {
        const QString reason = query.lastError().text();
        database_.rollback();
        return storeNotice(QStringLiteral("单价表没有保存（%1）：%2").arg(what, reason));
    };
    if (!database_.transaction())
        return storeNotice(QStringLiteral("单价表没有保存：%1").arg(database_.lastError().text()));
    QSqlQuery query(database_);
    // Checked inside the transaction, so two first saves cannot both create the table.
    if (!database_.tables().contains(tableName) && !query.exec(createSql))
        return fail(QStringLiteral("建表"), query);
    if (!query.exec(deleteSql))
        return fail(QStringLiteral("清除旧单价"), query);
    if (!query.prepare(insertSql))
        return fail(QStringLiteral("写入"), query);
    for (const PriceRow &row : rowsOf(prices)) {
        query.addBindValue(row.kind);
        query.addBindValue(row.name);
        query.addBindValue(boundWhole(row.value));
        query.addBindValue(boundWhole(row.grams));
        if (!query.exec())
            return fail(QStringLiteral("写入「%1」").arg(row.name), query);
    }
    query.finish();
    if (!database_.commit()) {
        const QString reason = database_.lastError().text();
        database_.rollback();
        return storeNotice(QStringLiteral("单价表没有保存：%1").arg(reason));
    }
    return {};
}
