#include "ModuleStore.h"

#include "CheckedFileMemo.h"
#include "DataPlaces.h"
#include "ListingMemo.h"
#include "RecordColumns.h"
#include "ServerModuleTable.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <sqlite3.h>

namespace {

// Rows are listed by row id only; each row is read when a cursor stands on it. The row id comes
// last so rows equal on every key keep the order they were added in.
QString estimateOrderSql() {
    return QStringLiteral("select rowid, 显示屏名称 from %1 order by "
                          "显示类型,显示颜色,点间距,显示屏名称,rowid")
        .arg(ModuleTableName);
}

QString editorOrderSql() {
    return QStringLiteral("select rowid, 显示屏名称 from %1 order by "
                          "显示类型,显示颜色,点间距,规格,显示屏名称,rowid")
        .arg(ModuleTableName);
}

// The name column compares with NOCASE, so "p4" finds "P4"; the first row added comes first.
QString findByNameSql() {
    return QStringLiteral("select rowid, 显示屏名称 from %1 where 显示屏名称 = ? order by rowid")
        .arg(ModuleTableName);
}

QString columnList() {
    return ModuleColumnNames().join(u',');
}

// One statement for a whole run of a cursor's rows; a shorter run binds NULL to the rest. One
// row is read with `rowid = ?`.
QString selectRowsSql(qsizetype rowCount) {
    if (rowCount == 1)
        return QStringLiteral("select rowid, %1 from %2 where rowid = ?")
            .arg(columnList(), ModuleTableName);
    QStringList marks;
    for (qsizetype i = 0; i < rowCount; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("select rowid, %1 from %2 where rowid in (%3)")
        .arg(columnList(), ModuleTableName, marks.join(u','));
}

QString insertRowSql() {
    QStringList marks;
    for (qsizetype i = 0; i < ModuleColumnNames().size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(ModuleTableName, columnList(), marks.join(u','));
}

QString updateRowSql() {
    QStringList assignments;
    for (const auto &column : ModuleColumnNames())
        assignments << column + QStringLiteral(" = ?");
    return QStringLiteral("update %1 set %2 where rowid = ?")
        .arg(ModuleTableName, assignments.join(u','));
}

QString deleteRowSql() {
    return QStringLiteral("delete from %1 where rowid = ?").arg(ModuleTableName);
}

// A refusal is one line on the command line and in a message box, but the engine's texts may
// run over several: its findings on a damaged file, or a name from the file's own schema.
QString oneLine(QString text) {
    for (QChar &c : text)
        if (c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) ||
            c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    return text;
}

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("ModuleStore-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The first number column of the record that holds no number, or the empty text.
QString firstMissingNumber(const ModuleRecord &record) {
    for (const auto &column : RecordColumns())
        if (column.number != nullptr && !(record.*(column.number)).has_value())
            return column.name;
    return {};
}

// A null QString would be stored as NULL; a text column always holds a text, if only "".
QVariant textValue(const QString &text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

void bindRecord(QSqlQuery &query, const ModuleRecord &record) {
    for (const auto &column : RecordColumns()) {
        if (column.number != nullptr)
            query.addBindValue(*(record.*(column.number)));
        else
            query.addBindValue(textValue(record.*(column.text)));
    }
}

Notice readFailure(const QString &text) {
    return NoticeText(QStringLiteral("读取数据表「%1」失败：%2").arg(ModuleTableName, text));
}

// The statement kept in `slot`, prepared on its first use.
Result<sqlite3_stmt *> preparedOnce(SqliteStatement &slot, sqlite3 *handle, const QString &sql) {
    QString error;
    if (!slot)
        slot = PrepareStatement(handle, sql, error);
    if (!slot)
        return readFailure(error);
    return slot.get();
}

QString &checkedFilesMemoPath() {
    static QString memoPath;
    return memoPath;
}

// The listings are kept beside the checked files' memo.
QString listingMemoFolder() {
    const QString &memoPath = checkedFilesMemoPath();
    return memoPath.isEmpty() ? QString() : QFileInfo(memoPath).absolutePath();
}

} // namespace

void ModuleStore::rememberCheckedFilesIn(const QString &memoPath) {
    checkedFilesMemoPath() = memoPath;
}

QString ModuleStore::defaultPath() {
    return LocateDataPlaces(CurrentDataPlaceFacts()).moduleTablePath;
}

ModuleStore::ModuleStore(QString filePath)
    : filePath_(std::move(filePath)), connectionName_(nextConnectionName()) {}

ModuleStore::ModuleStore(const CatalogueLocation &location)
    : filePath_(location.filePath), readOnlyReason_(location.readOnlyReason),
      connectionName_(nextConnectionName()) {
    if (location.isServer)
        server_ = std::make_unique<ServerModuleTable>(location.server);
}

ModuleStore::~ModuleStore() {
    closeStore();
}

Result<void> ModuleStore::openStore() {
    closeStore();
    if (server_)
        return server_->open();
    const QString shownPath = QDir::toNativeSeparators(filePath_);

    // A plain SQLite open creates a missing file silently; the program must never do that.
    const QFileInfo info(filePath_);
    if (info.isDir())
        return NoticeText(QStringLiteral("「%1」是一个文件夹，不是数据文件。").arg(shownPath));
    if (!info.exists() || !info.isFile())
        return NoticeText(QStringLiteral("找不到数据文件「%1」。").arg(shownPath));
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly))
        return NoticeText(
            QStringLiteral("无法读取数据文件「%1」：%2").arg(shownPath, file.errorString()));
    static const QByteArray sqliteHeader("SQLite format 3\0", 16);
    const QByteArray header = file.read(sqliteHeader.size());
    file.close();
    if (header != sqliteHeader)
        return NoticeText(QStringLiteral("数据文件「%1」不是 SQLite 数据库文件。").arg(shownPath));

    // Taken before the open: should another desk write meanwhile, the state checked below is
    // newer than the one remembered, which then simply never matches again.
    const CheckedFileMemo memo(checkedFilesMemoPath());
    const auto fingerprint =
        checkedFilesMemoPath().isEmpty() ? std::nullopt : FileFingerprint::of(filePath_);
    const bool wholeFileKnownGood = fingerprint && memo.remembers(*fingerprint);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        if (!db.isValid()) {
            const QString text = db.lastError().text();
            QSqlDatabase::removeDatabase(connectionName_);
            return NoticeText(QStringLiteral("无法加载 SQLite 数据库驱动：%1").arg(text));
        }
        // mode=rw makes the engine itself refuse to create the file, should it vanish between
        // the check above and this open. A file we may not change opens with mode=ro instead:
        // left to itself the engine would open it for writing and fail on the first change with
        // a text no estimator understands. A folder we may not write to counts too, because the
        // engine keeps its journal beside the file.
        const bool writable = info.isWritable() && QFileInfo(info.absolutePath()).isWritable() &&
                              readOnlyReason_.isEmpty();
        QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
        uri.setQuery(writable ? QStringLiteral("mode=rw") : QStringLiteral("mode=ro"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.open()) {
            const QString text = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName_);
            return NoticeText(
                oneLine(QStringLiteral("无法打开数据文件「%1」：%2").arg(shownPath, text)));
        }
        database_ = db;
        readOnly_ = !writable;
    }

    Result<void> checked = checkTable(shownPath, wholeFileKnownGood);
    if (!checked) {
        closeStore();
        return NoticeText(oneLine(checked.notice().text));
    }
    if (fingerprint && !wholeFileKnownGood)
        memo.remember(*fingerprint);
    keepTablePagesInMemory();
    return checked;
}

void ModuleStore::keepTablePagesInMemory() const {
    // Rows come in list order, scattered over the file's pages: with the engine's small default
    // cache, a walk through a large table read one page from the disk cache for nearly every
    // row. A page is only taken when read, so a small table costs no more than before.
    if (sqlite3 *const handle = SqliteHandle(database_))
        sqlite3_exec(handle, "pragma cache_size = -32768", nullptr, nullptr, nullptr);
}

Result<void> ModuleStore::checkTable(const QString &shownPath, bool wholeFileKnownGood) const {
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    // The whole-file check reads every page: most of the time a start takes on a large table.
    // The cheap checks of the table itself below always run.
    if (!wholeFileKnownGood) {
        if (!query.exec(QStringLiteral("pragma quick_check")))
            return NoticeText(QStringLiteral("数据文件「%1」无法读取：%2")
                                  .arg(shownPath, query.lastError().text()));
        QStringList findings;
        while (query.next())
            findings << query.value(0).toString();
        query.finish();
        if (findings != QStringList{QStringLiteral("ok")})
            return NoticeText(
                QStringLiteral("数据文件「%1」已损坏：%2").arg(shownPath, findings.join(u'；')));
    }

    // A view of that name would pass the column check below and then fail on every change.
    query.prepare(QStringLiteral("select type from sqlite_master where name = ?"));
    query.addBindValue(ModuleTableName);
    if (!query.exec())
        return NoticeText(
            QStringLiteral("数据文件「%1」无法读取：%2").arg(shownPath, query.lastError().text()));
    const QString kind = query.next() ? query.value(0).toString() : QString();
    query.finish();
    if (kind == QLatin1String("view"))
        return NoticeText(QStringLiteral("数据文件「%1」中的「%2」是视图，不是数据表。")
                              .arg(shownPath, ModuleTableName));

    if (!query.exec(QStringLiteral("pragma table_info(%1)").arg(ModuleTableName)))
        return NoticeText(
            QStringLiteral("数据文件「%1」无法读取：%2").arg(shownPath, query.lastError().text()));
    QStringList presentColumns;
    while (query.next())
        presentColumns << query.value(1).toString();
    query.finish();
    if (presentColumns.isEmpty())
        return NoticeText(
            QStringLiteral("数据文件「%1」中没有数据表「%2」。").arg(shownPath, ModuleTableName));
    QStringList missingColumns;
    for (const auto &column : ModuleColumnNames())
        if (!presentColumns.contains(column, Qt::CaseInsensitive))
            missingColumns << column;
    if (!missingColumns.isEmpty())
        return NoticeText(QStringLiteral("数据文件「%1」中的数据表「%2」缺少列：%3")
                              .arg(shownPath, ModuleTableName, missingColumns.join(u'、')));
    return {};
}

void ModuleStore::closeStore() {
    lastRead_.clear();
    if (server_)
        server_->close();
    // Every handle on the connection goes before the connection itself is removed.
    stateStatement_.reset();
    rowsStatement_.reset();
    oneRowStatement_.reset();
    if (database_.isValid())
        database_.close();
    database_ = QSqlDatabase();
    readOnly_ = false;
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

bool ModuleStore::isOpen() const {
    if (server_)
        return server_->isOpen();
    return database_.isOpen();
}

Result<void> ModuleStore::refuseChange(const QString &notDone) const {
    if (!readOnly_)
        return {};
    if (!readOnlyReason_.isEmpty())
        return NoticeText(readOnlyReason_ + u'，' + notDone);
    return NoticeText(QStringLiteral("数据文件「%1」是只读的（文件或所在文件夹不可写），%2")
                          .arg(QDir::toNativeSeparators(filePath_), notDone));
}

Result<RowCursor> ModuleStore::listRows(RowOrder order) const {
    if (server_) {
        auto listing = server_->listRows(order);
        if (!listing)
            return listing.notice();
        return RowCursor(this, std::move(listing->keys), std::move(listing->names));
    }
    static const QString estimateOrder = estimateOrderSql();
    static const QString editorOrder = editorOrderSql();
    const bool editor = order == RowOrder::EditorOrder;
    const ListingMemo memo(listingMemoFolder(),
                           editor ? QStringLiteral("editor") : QStringLiteral("estimate"));
    const auto fingerprint = memo.isEnabled() ? openFileFingerprint() : std::nullopt;
    if (fingerprint)
        if (auto listing = memo.recall(*fingerprint))
            return RowCursor(this, std::move(listing->rowIds), std::move(listing->names));
    Result<RowCursor> listed = readRowIds(editor ? editorOrder : estimateOrder, nullptr);
    if (listed && fingerprint)
        memo.remember(*fingerprint, {listed->rowIds_, listed->names_});
    return listed;
}

Result<RowCursor> ModuleStore::listRowsByColumn(const QString &column, bool descending) const {
    if (!ModuleColumnNames().contains(column))
        return NoticeText(QStringLiteral("模组参数表没有「%1」这一列。").arg(column));
    if (server_) {
        auto listing = server_->listRowsByColumn(column, descending);
        if (!listing)
            return listing.notice();
        return RowCursor(this, std::move(listing->keys), std::move(listing->names));
    }
    // The column comes from the fixed list above, never from typed text.
    const QString sql = QStringLiteral("select rowid, 显示屏名称 from %1 order by \"%2\" %3, "
                                       "显示类型,显示颜色,点间距,显示屏名称,rowid")
                            .arg(ModuleTableName, column,
                                 descending ? QStringLiteral("desc") : QStringLiteral("asc"));
    return readRowIds(sql, nullptr);
}

std::optional<FileFingerprint> ModuleStore::openFileFingerprint() const {
    // Taken before the listing is read, so a commit in between leaves a memo that never
    // matches again rather than one that hides the commit.
    auto fingerprint = FileFingerprint::of(filePath_);
    // The file at the path may have been replaced since this connection opened it; a memo of
    // the new one must not list the rows of the one still open.
    sqlite3 *const handle = SqliteHandle(database_);
    if (!fingerprint || handle == nullptr ||
        RollbackChangeCounter(handle) != fingerprint->changeCounter)
        return std::nullopt;
    return fingerprint;
}

Result<RowCursor> ModuleStore::findByName(const QString &name) const {
    if (server_) {
        auto listing = server_->findByName(name);
        if (!listing)
            return listing.notice();
        return RowCursor(this, std::move(listing->keys), std::move(listing->names));
    }
    static const QString sql = findByNameSql();
    return readRowIds(sql, &name);
}

Result<RowCursor> ModuleStore::readRowIds(const QString &sql, const QString *boundName) const {
    const Result<sqlite3 *> opened = openHandle();
    if (!opened)
        return opened.notice();
    sqlite3 *const handle = *opened;
    QString error;
    // Finalized on every way out: an open statement would block the other connection's writes.
    const SqliteStatement statement = PrepareStatement(handle, sql, error);
    if (!statement)
        return readFailure(error);
    if (boundName != nullptr)
        sqlite3_bind_text16(statement.get(), 1, boundName->utf16(),
                            int(boundName->size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    QList<qint64> rowIds;
    QStringList names;
    int stepCode = SQLITE_ROW;
    while ((stepCode = sqlite3_step(statement.get())) == SQLITE_ROW) {
        rowIds.append(sqlite3_column_int64(statement.get(), 0));
        names.append(ColumnText(statement.get(), 1));
    }
    if (stepCode != SQLITE_DONE)
        return readFailure(QString::fromUtf8(sqlite3_errmsg(handle)));
    return RowCursor(this, std::move(rowIds), std::move(names));
}

Result<ModuleRecord> ModuleStore::readRow(qint64 rowId) const {
    if (server_) {
        auto row = server_->readRow(rowId);
        if (!row)
            return row.notice();
        lastRead_.insert(rowId, {row->version, row->values});
        return std::move(row->values);
    }
    auto record = readStoredRow(rowId);
    if (record)
        rememberRead(rowId, *record);
    return record;
}

void ModuleStore::rememberRead(qint64 rowId, const ModuleRecord &record) const {
    lastRead_.insert(rowId, {0, record});
}

Result<ModuleRecord> ModuleStore::readStoredRow(qint64 rowId) const {
    Result<QList<Result<ModuleRecord>>> rows = readRows({rowId});
    if (!rows)
        return rows.notice();
    return rows->constFirst();
}

Result<sqlite3 *> ModuleStore::openHandle() const {
    if (!isOpen())
        return NoticeText(QStringLiteral("数据文件未打开。"));
    sqlite3 *const handle = SqliteHandle(database_);
    if (handle == nullptr)
        return readFailure(QStringLiteral("数据库驱动不是 SQLite。"));
    return handle;
}

Result<TableState> ModuleStore::tableState() const {
    const Result<sqlite3 *> opened = openHandle();
    if (!opened)
        return opened.notice();
    sqlite3 *const handle = *opened;
    // A cursor asks at every step: the engine's own question below is a read transaction of
    // its own, several system calls a row, most of the time a walk through a large table took.
    if (const auto counter = RollbackChangeCounter(handle))
        return TableState{*counter, true, sqlite3_total_changes64(handle)};
    static const QString sql = QStringLiteral("pragma data_version");
    const Result<sqlite3_stmt *> prepared = preparedOnce(stateStatement_, handle, sql);
    if (!prepared)
        return prepared.notice();
    sqlite3_stmt *const statement = *prepared;
    QString error;
    const bool read = sqlite3_step(statement) == SQLITE_ROW;
    TableState state{sqlite3_column_int64(statement, 0), false, sqlite3_total_changes64(handle)};
    if (!read)
        error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_reset(statement);
    if (!read)
        return readFailure(error);
    return state;
}

Result<QList<Result<ModuleRecord>>> ModuleStore::readRows(const QList<qint64> &rowIds) const {
    const Result<sqlite3 *> opened = openHandle();
    if (!opened)
        return opened.notice();
    sqlite3 *const handle = *opened;
    // One row (a lookup by name, a row read before a change) is read by its rowid alone: the
    // run's statement would first gather all its marks into a temporary index.
    static const QString runSql = selectRowsSql(RowCursor::rowsReadAtOnce);
    static const QString oneRowSql = selectRowsSql(1);
    const bool oneRow = rowIds.size() == 1;
    const int marks = oneRow ? 1 : int(RowCursor::rowsReadAtOnce);
    const Result<sqlite3_stmt *> prepared = oneRow
                                                ? preparedOnce(oneRowStatement_, handle, oneRowSql)
                                                : preparedOnce(rowsStatement_, handle, runSql);
    if (!prepared)
        return prepared.notice();
    sqlite3_stmt *const statement = *prepared;
    QString error;
    for (int mark = 0; mark < marks; ++mark) {
        if (mark < rowIds.size())
            sqlite3_bind_int64(statement, mark + 1, rowIds.at(mark));
        else
            sqlite3_bind_null(statement, mark + 1);
    }
    QHash<qint64, ModuleRecord> found;
    found.reserve(rowIds.size());
    int stepCode = SQLITE_ROW;
    while ((stepCode = sqlite3_step(statement)) == SQLITE_ROW)
        found.insert(sqlite3_column_int64(statement, 0), RecordFromRow(statement, 1));
    if (stepCode != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_reset(statement);
    if (stepCode != SQLITE_DONE)
        return readFailure(error);

    QList<Result<ModuleRecord>> rows;
    rows.reserve(rowIds.size());
    for (const qint64 rowId : rowIds) {
        const auto row = found.constFind(rowId);
        // No row and no error: another connection deleted it after the cursor opened.
        rows.append(row == found.cend()
                        ? Result<ModuleRecord>(NoticeText(StoreRefusal::vanishedRead))
                        : Result<ModuleRecord>(*row));
    }
    return rows;
}

namespace {

// Runs one change in its own transaction: stored whole or not at all. `beforeChange` runs
// inside it, under the write lock (the transaction begins immediate then), so what it checks
// still holds when the change is written; a refusal rolls everything back.
Result<void> runChange(QSqlQuery &query, QSqlDatabase &db, const QString &failure,
                       const QString &vanished,
                       const std::function<Result<void>()> &beforeChange = {},
                       const std::function<void()> &afterChange = {}) {
    if (beforeChange) {
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("begin immediate")))
            return NoticeText(failure.arg(begin.lastError().text()));
        if (auto checked = beforeChange(); !checked) {
            db.rollback();
            return checked;
        }
    } else if (!db.transaction()) {
        return NoticeText(failure.arg(db.lastError().text()));
    }
    if (!query.exec()) {
        const QString text = query.lastError().text();
        query.finish();
        db.rollback();
        return NoticeText(failure.arg(text));
    }
    if (!vanished.isEmpty() && query.numRowsAffected() < 1) {
        query.finish();
        db.rollback();
        return NoticeText(vanished);
    }
    query.finish();
    if (afterChange)
        afterChange();
    if (!db.commit()) {
        const QString text = db.lastError().text();
        db.rollback();
        return NoticeText(failure.arg(text));
    }
    return {};
}

const QString vanishedRow = QStringLiteral("这条记录已不在数据表中（可能已被删除），未保存。");

Notice notANumber(const QString &column) {
    return NoticeText(QStringLiteral("「%1」不是数字，未保存。").arg(column));
}

} // namespace

Result<void> ModuleStore::insertRow(const ModuleRecord &record) {
    if (!isOpen())
        return NoticeText(QStringLiteral("数据文件未打开，未保存。"));
    if (auto refused = refuseChange(QStringLiteral("未保存。")); !refused)
        return refused;
    if (const QString column = firstMissingNumber(record); !column.isEmpty())
        return notANumber(column);
    if (server_)
        return server_->insertRow(record);
    QSqlDatabase db = database_;
    static const QString sql = insertRowSql();
    QSqlQuery query(db);
    if (!query.prepare(sql))
        return NoticeText(QStringLiteral("添加记录失败：%1").arg(query.lastError().text()));
    bindRecord(query, record);
    return runChange(query, db, QStringLiteral("添加记录失败：%1"), {});
}

Result<void> ModuleStore::updateRow(const RowCursor &cursor, const ModuleRecord &record) {
    if (!isOpen())
        return NoticeText(QStringLiteral("数据文件未打开，未保存。"));
    if (auto refused = refuseChange(QStringLiteral("未保存。")); !refused)
        return refused;
    const auto rowId = cursor.currentRowId();
    if (!rowId)
        return NoticeText(QStringLiteral("没有当前记录，未保存。"));
    if (const QString column = firstMissingNumber(record); !column.isEmpty())
        return notANumber(column);
    if (server_)
        return updateServerRow(*rowId, record);
    QSqlDatabase db = database_;
    static const QString sql = updateRowSql();
    QSqlQuery query(db);
    if (!query.prepare(sql))
        return NoticeText(QStringLiteral("修改记录失败：%1").arg(query.lastError().text()));
    bindRecord(query, record);
    query.addBindValue(*rowId);
    const qint64 key = *rowId;
    const auto unchanged = [this, key] {
        return checkUnchangedSinceRead(key, vanishedRow, StoreRefusal::changedByOthers);
    };
    // Read back inside the transaction, so the next save compares with exactly what was stored.
    const auto remember = [this, key] {
        if (auto stored = readStoredRow(key))
            lastRead_.insert(key, {0, *stored});
        else
            lastRead_.remove(key);
    };
    return runChange(query, db, QStringLiteral("修改记录失败：%1"), vanishedRow, unchanged,
                     remember);
}

// On a file there is no row version; the values themselves tell whether another desk saved
// the row after this store read it. A row this store never read has nothing to compare.
Result<void> ModuleStore::checkUnchangedSinceRead(qint64 rowId, const QString &vanished,
                                                  const QString &changed) const {
    const auto shown = lastRead_.constFind(rowId);
    if (shown == lastRead_.constEnd())
        return {};
    const auto now = readStoredRow(rowId);
    if (!now)
        return StoreRefusal::AfterFailedRead(now.notice(), vanished);
    if (*now != shown->values)
        return NoticeText(changed);
    return {};
}

Result<qint64> ModuleStore::versionShown(qint64 key, const QString &vanished) const {
    if (const auto shown = lastRead_.constFind(key); shown != lastRead_.constEnd())
        return shown->version;
    // Never shown by this store, so no other desk's change can be overwritten unseen.
    const auto row = server_->readRow(key);
    if (!row)
        return StoreRefusal::AfterFailedRead(row.notice(), vanished);
    return row->version;
}

Result<void> ModuleStore::updateServerRow(qint64 key, const ModuleRecord &record) {
    const auto version = versionShown(key, vanishedRow);
    if (!version)
        return version.notice();
    auto updated = server_->updateRow(key, *version, record);
    // The server's trigger adds one to the version on every update.
    if (updated)
        lastRead_.insert(key, {*version + 1, record});
    return updated;
}

Result<void> ModuleStore::deleteRow(const RowCursor &cursor) {
    if (!isOpen())
        return NoticeText(QStringLiteral("数据文件未打开，未删除。"));
    if (auto refused = refuseChange(QStringLiteral("未删除。")); !refused)
        return refused;
    const auto rowId = cursor.currentRowId();
    if (!rowId)
        return NoticeText(QStringLiteral("没有当前记录，未删除。"));
    const qint64 key = *rowId;
    Result<void> deleted;
    if (server_) {
        const auto version = versionShown(key, StoreRefusal::vanishedRead);
        deleted = version ? server_->deleteRow(key, *version) : Result<void>(version.notice());
    } else {
        QSqlDatabase db = database_;
        static const QString sql = deleteRowSql();
        QSqlQuery query(db);
        if (!query.prepare(sql))
            return NoticeText(QStringLiteral("删除记录失败：%1").arg(query.lastError().text()));
        query.addBindValue(key);
        const auto unchanged = [this, key] {
            return checkUnchangedSinceRead(key, StoreRefusal::vanishedRead,
                                           StoreRefusal::changedBeforeDelete);
        };
        deleted = runChange(query, db, QStringLiteral("删除记录失败：%1"),
                            StoreRefusal::vanishedRead, unchanged);
    }
    if (deleted)
        lastRead_.remove(key);
    return deleted;
}
