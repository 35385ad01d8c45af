#include "SenderStore.h"

#include "ServerConnection.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

namespace {

const QString tableName = QStringLiteral("发送器表");
const QString createSql =
    QStringLiteral("create table 发送器表 (名称 varchar(200) not null primary "
                   "key, 网口数 bigint not null, 带载像素上限 bigint not null)");
const QString selectSql =
    QStringLiteral("select 名称, 网口数, 带载像素上限 from 发送器表 order by 网口数, 名称");
const QString deleteSql = QStringLiteral("delete from 发送器表");
const QString insertSql =
    QStringLiteral("insert into 发送器表 (名称, 网口数, 带载像素上限) values (?, ?, ?)");

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("SenderStore-%1").arg(counter.fetchAndAddRelaxed(1));
}

std::optional<qint64> wholeValue(const QVariant &value) {
    bool ok = false;
    const qint64 whole = value.toLongLong(&ok);
    if (!ok || value.isNull())
        return std::nullopt;
    return whole;
}

Result<void> checkList(const QList<SenderModel> &senders) {
    if (senders.isEmpty())
        return NoticeText(QStringLiteral("发送器表至少要有一行，没有保存。"));
    QSet<QString> names;
    for (const SenderModel &sender : senders) {
        const QString name = sender.name.trimmed();
        if (name.isEmpty())
            return NoticeText(QStringLiteral("发送器的名称不能为空，没有保存。"));
        if (names.contains(name.toLower()))
            return NoticeText(QStringLiteral("发送器“%1”重复，没有保存。").arg(name));
        names.insert(name.toLower());
        if (sender.ports < 1 || sender.ports > 1000 || sender.pixelLimit < 1)
            return NoticeText(
                QStringLiteral("发送器“%1”的网口数和带载像素上限都应至少是 1，没有保存。")
                    .arg(name));
    }
    return {};
}

} // namespace

const QList<SenderModel> &GenericSenders() {
    static const QList<SenderModel> senders{
        {QStringLiteral("双网口发送器"), 2, 1300000},
        {QStringLiteral("四网口发送器"), 4, 2300000},
    };
    return senders;
}

std::optional<SenderModel> FindSender(const QList<SenderModel> &senders, const QString &name) {
    for (const SenderModel &sender : senders)
        if (sender.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return sender;
    return std::nullopt;
}

QString SenderTableName() {
    return tableName;
}

QString SenderTableDefinition() {
    return createSql;
}

SenderStore::SenderStore(QString filePath)
    : filePath_(std::move(filePath)), connectionName_(nextConnectionName()) {}

SenderStore::SenderStore(const CatalogueLocation &catalogue)
    : filePath_(catalogue.filePath), readOnlyReason_(catalogue.readOnlyReason),
      connectionName_(nextConnectionName()) {
    if (catalogue.isServer)
        server_ = catalogue.server;
}

SenderStore::~SenderStore() {
    close();
}

Result<void> SenderStore::open() {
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
        return NoticeText(QStringLiteral("找不到数据文件「%1」。").arg(shownPath));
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
        return NoticeText(QStringLiteral("无法打开数据文件「%1」：%2").arg(shownPath, reason));
    }
    database_ = db;
    return {};
}

void SenderStore::close() {
    if (database_.isValid())
        database_.close();
    database_ = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

Result<QList<SenderModel>> SenderStore::load() const {
    if (!database_.isOpen())
        return NoticeText(QStringLiteral("数据文件未打开。"));
    if (!database_.tables().contains(tableName))
        return GenericSenders();
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    if (!query.exec(selectSql))
        return NoticeText(QStringLiteral("读不出发送器表：%1").arg(query.lastError().text()));
    QList<SenderModel> senders;
    while (query.next()) {
        const QString name = query.value(0).toString();
        const auto ports = wholeValue(query.value(1));
        const auto limit = wholeValue(query.value(2));
        if (!ports || !limit || *ports < 1 || *ports > 1000 || *limit < 1)
            return NoticeText(QStringLiteral("发送器表中「%1」一行的数值无效。").arg(name));
        senders.append(SenderModel{name, int(*ports), *limit});
    }
    if (senders.isEmpty())
        return GenericSenders();
    return senders;
}

Result<void> SenderStore::save(const QList<SenderModel> &senders) {
    if (!database_.isOpen())
        return NoticeText(QStringLiteral("数据文件未打开。"));
    if (!readOnlyReason_.isEmpty())
        return NoticeText(readOnlyReason_ + QStringLiteral("，发送器表没有保存。"));
    if (auto checked = checkList(senders); !checked)
        return checked;
    const auto fail = [this](const QString &what, const QSqlQuery &query) {
        const QString reason = query.lastError().text();
        database_.rollback();
        return NoticeText(QStringLiteral("发送器表没有保存（%1）：%2").arg(what, reason));
    };
    if (!database_.transaction())
        return NoticeText(QStringLiteral("发送器表没有保存：%1").arg(database_.lastError().text()));
    QSqlQuery query(database_);
    // Checked inside the transaction, so two first saves cannot both create the table.
    if (!database_.tables().contains(tableName) && !query.exec(createSql))
        return fail(QStringLiteral("建表"), query);
    if (!query.exec(deleteSql))
        return fail(QStringLiteral("清除旧行"), query);
    if (!query.prepare(insertSql))
        return fail(QStringLiteral("写入"), query);
    for (const SenderModel &sender : senders) {
        query.addBindValue(sender.name.trimmed());
        query.addBindValue(qint64(sender.ports));
        query.addBindValue(sender.pixelLimit);
        if (!query.exec())
            return fail(QStringLiteral("写入「%1」").arg(sender.name), query);
    }
    query.finish();
    if (!database_.commit()) {
        const QString reason = database_.lastError().text();
        database_.rollback();
        return NoticeText(QStringLiteral("发送器表没有保存：%1").arg(reason));
    }
    return {};
}
