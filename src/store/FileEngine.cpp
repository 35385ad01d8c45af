#include "FileEngine.h"

#include "EngineErrorText.h"
#include "ListingMemo.h"
#include "RecordColumns.h"
#include "SenderTable.h"
#include "SqliteFileHeader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <utility>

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

// A walk reads the rows in the listing's order through one statement: the same keys, the same
// tie on rowid, so it meets the rows exactly as a listing of that order would.
QString walkSql(const QString &columns, RowOrder order) {
    return QStringLiteral("select %1 from %2 order by %3")
        .arg(columns, ModuleTableName,
             order == RowOrder::EditorOrder
                 ? QStringLiteral("显示类型,显示颜色,点间距,规格,显示屏名称,rowid")
                 : QStringLiteral("显示类型,显示颜色,点间距,显示屏名称,rowid"));
}

// The name column compares with NOCASE, so "p4" finds "P4"; the first row added comes first.
QString findByNameSql() {
    return QStringLiteral("select rowid, 显示屏名称 from %1 where 显示屏名称 = ? order by rowid")
        .arg(ModuleTableName);
}

QString columnList() {
    return ModuleColumnNames().join(u',');
}

// The same first row with all its values, in one step through the name's index.
QString firstByNameSql() {
    return QStringLiteral("select %1 from %2 where 显示屏名称 = ? order by rowid limit 1")
        .arg(columnList(), ModuleTableName);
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

// The whole-file check: every page read, the file refused as damaged on any finding. It reads
// through the handle it is given, so it runs on the engine's connection and on a thread's own.
Result<void> CheckEveryPage(sqlite3 *handle, const QString &shownPath) {
    const auto unreadable = [&] {
        return NoticeText(oneLine(
            QStringLiteral("数据文件「%1」无法读取：%2").arg(shownPath, EngineErrorText(handle))));
    };
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(handle, "pragma quick_check", -1, &prepared, nullptr) != SQLITE_OK)
        return unreadable();
    const SqliteStatement statement(prepared);
    QStringList findings;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(prepared)) == SQLITE_ROW)
        findings << QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(prepared, 0)));
    if (stepped != SQLITE_DONE)
        return unreadable();
    if (findings != QStringList{QStringLiteral("ok")})
        return NoticeText(oneLine(
            QStringLiteral("数据文件「%1」已损坏：%2").arg(shownPath, findings.join(u'；'))));
    return {};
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

const QString priceSelectSql =
    QStringLiteral("select 类别, 名称, 数值, 重量克 from 单价表 order by 类别, 名称");
const QString priceEntrySql =
    QStringLiteral("select 数值, 重量克 from 单价表 where 类别 = ? and 名称 = ?");
const QString priceInsertSql =
    QStringLiteral("insert into 单价表 (类别, 名称, 数值, 重量克) values (?, ?, ?, ?)");
const QString priceUpdateSql =
    QStringLiteral("update 单价表 set 数值 = ?, 重量克 = ? where 类别 = ? and 名称 = ?");
const QString priceDeleteSql = QStringLiteral("delete from 单价表 where 类别 = ? and 名称 = ?");

QVariant boundWhole(const std::optional<qint64> &value) {
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::LongLong));
}

// A stored price value that is no whole number stays as it is, for the price list to refuse.
std::optional<qint64> storedWhole(const QVariant &value, bool *whole) {
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return value.toLongLong();
    default:
        *whole = false;
        return std::nullopt;
    }
}

const QString notOpen = QStringLiteral("数据文件未打开。");

} // namespace

// A memo says only that some run of the program once found a file whole in the state it still
// seems to be in: size, time and change counter stay as they were when bytes are damaged in
// place. Reading through such a file at worst shows a failed read; writing into it can spread
// the damage. So a change is made only to a file in a state this process itself found whole:
// the one its own check read, or one its own commits made from such a state.
namespace PagesCheckedHere {
namespace {
QMutex mutex;
QHash<QString, std::optional<FileFingerprint>> states;
} // namespace

void record(const QString &absolutePath, const std::optional<FileFingerprint> &state) {
    const QMutexLocker lock(&mutex);
    states.insert(absolutePath, state);
}

// Whether this process has checked the file at all: a read that fails on it is no sign that a
// memo was wrong.
bool checkedOnce(const QString &absolutePath) {
    const QMutexLocker lock(&mutex);
    return states.contains(absolutePath);
}

// Whether the file still is in a state this process found whole. A file whose state cannot be
// told (a write-ahead log beside it) counts as found whole once checked.
bool stillWhole(const QString &absolutePath, const std::optional<FileFingerprint> &state) {
    const QMutexLocker lock(&mutex);
    const auto known = states.constFind(absolutePath);
    return known != states.cend() && *known == state;
}
} // namespace PagesCheckedHere

FileEngine::FileEngine(QString filePath, QString cacheFolder, QString readOnlyReason)
    : filePath_(std::move(filePath)), cacheFolder_(std::move(cacheFolder)),
      readOnlyReason_(std::move(readOnlyReason)) {}

FileEngine::~FileEngine() {
    close();
}

QString FileEngine::checkedFilesMemoPath() const {
    return cacheFolder_.isEmpty() ? QString()
                                  : QDir(cacheFolder_).filePath(QStringLiteral("checked-tables"));
}

Result<void> FileEngine::open() {
    return openFile(true);
}

Result<void> FileEngine::openCheckingPagesLater() {
    return openFile(false);
}

Result<void> FileEngine::openFile(bool pagesCheckNow) {
    close();
    pagesRefusal_.reset();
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
    const bool signed_ = SqliteFileHeader::hasSignature(file.read(SqliteFileHeader::bytesNeeded));
    file.close();
    if (!signed_)
        return NoticeText(QStringLiteral("数据文件「%1」不是 SQLite 数据库文件。").arg(shownPath));

    // Taken before the open: should another desk write meanwhile, the state checked below is
    // newer than the one remembered, which then simply never matches again.
    const CheckedFileMemo memo(checkedFilesMemoPath());
    const auto fingerprint = cacheFolder_.isEmpty() ? std::nullopt : FileFingerprint::of(filePath_);
    const bool wholeFileKnownGood = fingerprint && memo.remembers(*fingerprint);
    const bool pagesCheckLater = !pagesCheckNow && !wholeFileKnownGood;
    const auto stateBefore =
        fingerprint || !pagesCheckLater ? fingerprint : FileFingerprint::of(filePath_);

    connection_ = SqlConnection(QStringLiteral("QSQLITE"), QStringLiteral("file"));
    QSqlDatabase &db = connection_.database();
    if (!db.isValid()) {
        const QString text = db.lastError().text();
        connection_.reset();
        return NoticeText(QStringLiteral("无法加载 SQLite 数据库驱动：%1").arg(text));
    }
    // mode=rw makes the engine itself refuse to create the file, should it vanish between the
    // check above and this open. A file we may not change opens with mode=ro instead: left to
    // itself the engine would open it for writing and fail on the first change with a text no
    // estimator understands. A folder we may not write to counts too, because the engine keeps
    // its journal beside the file.
    const bool writable = info.isWritable() && QFileInfo(info.absolutePath()).isWritable() &&
                          readOnlyReason_.isEmpty();
    QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
    uri.setQuery(writable ? QStringLiteral("mode=rw") : QStringLiteral("mode=ro"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!db.open()) {
        const QString text = EngineErrorText(db.lastError());
        connection_.reset();
        return NoticeText(
            oneLine(QStringLiteral("无法打开数据文件「%1」：%2").arg(shownPath, text)));
    }
    readOnly_ = !writable;

    Result<void> checked = checkTable(shownPath, wholeFileKnownGood || pagesCheckLater);
    if (!checked) {
        close();
        return NoticeText(oneLine(checked.notice().text));
    }
    if (pagesCheckLater) {
        pagesCheckLeft_ = true;
        stateBeforeOpen_ = stateBefore;
        memoFingerprint_ = fingerprint;
    } else if (fingerprint && !wholeFileKnownGood) {
        memo.remember(*fingerprint);
    }
    keepTablePagesInMemory();
    if (!readOnly_)
        syncFolderOnCommit();
    return checked;
}

void FileEngine::syncFolderOnCommit() const {
    // A commit ends when the journal beside the table is deleted. Without a sync of the folder
    // after that, a power cut can bring the journal back, and the next open rolls back a change
    // that was reported as saved. The engine's EXTRA level adds that sync; it costs one more
    // fsync per save, within the noise of the ones a save already makes.
    if (sqlite3 *const handle = SqliteHandle(connection_.database()))
        sqlite3_exec(handle, "pragma synchronous = extra", nullptr, nullptr, nullptr);
}

void FileEngine::keepTablePagesInMemory() const {
    // Rows come in list order, scattered over the file's pages: with the engine's small default
    // cache, a walk through a large table read one page from the disk cache for nearly every
    // row. A page is only taken when read, so a small table costs no more than before.
    if (sqlite3 *const handle = SqliteHandle(connection_.database()))
        sqlite3_exec(handle, "pragma cache_size = -32768", nullptr, nullptr, nullptr);
}

Result<void> FileEngine::checkPages() const {
    sqlite3 *const handle = SqliteHandle(connection_.database());
    if (handle == nullptr)
        return readFailure(QStringLiteral("数据库驱动不是 SQLite。"));
    if (auto whole = CheckEveryPage(handle, QDir::toNativeSeparators(filePath_)); !whole)
        return whole;
    PagesCheckedHere::record(QFileInfo(filePath_).absoluteFilePath(), stateThroughHandle());
    return {};
}

void FileEngine::startPagesCheck(std::function<void()> whenDone) {
    if (!pagesCheckLeft_ || pagesCheckThread_) {
        if (whenDone)
            whenDone();
        return;
    }
    // Only values that stay as they are go to the thread: the engine may read and change the
    // file meanwhile. The engine waits for the thread before it goes.
    pagesCheckThread_ = std::make_unique<PagesCheckThread>(
        filePath_, QDir::toNativeSeparators(filePath_), CheckEveryPage,
        [this, state = stateBeforeOpen_, memoFingerprint = memoFingerprint_,
         listings = std::exchange(heldListings_, {}),
         whenDone = std::move(whenDone)](const Result<void> &verdict) {
            if (verdict)
                keepPassedCheck(state, memoFingerprint, listings);
            else
                forgetMemos();
            if (whenDone)
                whenDone();
        });
}

Result<void> FileEngine::pagesChecked() {
    if (pagesRefusal_)
        return *pagesRefusal_;
    if (!pagesCheckLeft_)
        return {};
    Result<void> verdict;
    if (pagesCheckThread_) {
        verdict = pagesCheckThread_->verdict();
    } else {
        verdict = checkPages();
        if (verdict)
            keepPassedCheck(stateBeforeOpen_, memoFingerprint_, heldListings_);
        else
            forgetMemos();
    }
    pagesCheckThread_.reset();
    pagesCheckLeft_ = false;
    heldListings_.clear();
    if (!verdict) {
        // Nothing more is read from a damaged file, as when the check refuses it at the open.
        pagesRefusal_ = NoticeText(oneLine(verdict.notice().text));
        close();
        return *pagesRefusal_;
    }
    return {};
}

void FileEngine::keepPassedCheck(const std::optional<FileFingerprint> &state,
                                 const std::optional<FileFingerprint> &memoFingerprint,
                                 const QList<HeldListing> &listings) const {
    // The check read the file at its path: should that be another file by now, or the same
    // one changed, what it found says nothing of the state the engine opened.
    if (FileFingerprint::of(filePath_) != state)
        return;
    PagesCheckedHere::record(QFileInfo(filePath_).absoluteFilePath(), state);
    if (memoFingerprint)
        CheckedFileMemo(checkedFilesMemoPath()).remember(*memoFingerprint);
    for (const HeldListing &held : listings)
        ListingMemo(cacheFolder_, held.orderName).remember(held.fingerprint, held.listing);
}

std::optional<FileFingerprint> FileEngine::stateThroughHandle() const {
    sqlite3 *const handle = SqliteHandle(connection_.database());
    const auto counter = handle == nullptr ? std::nullopt : RollbackChangeCounter(handle);
    if (!counter)
        return std::nullopt;
    const QFileInfo info(filePath_);
    return FileFingerprint{info.absoluteFilePath(), info.size(),
                           info.lastModified().toMSecsSinceEpoch(), *counter};
}

Result<void> FileEngine::checkTable(const QString &shownPath, bool pagesCheckDone) const {
    // The whole-file check reads every page: most of the time a start takes on a large table.
    // The cheap checks of the table itself below always run.
    if (!pagesCheckDone)
        if (auto whole = checkPages(); !whole)
            return whole;
    QSqlQuery query(connection_.database());
    query.setForwardOnly(true);

    // A view of that name would pass the column check below and then fail on every change.
    // A file another program holds fails already here, while the engine reads its schema.
    const bool prepared =
        query.prepare(QStringLiteral("select type from sqlite_master where name = ?"));
    if (prepared)
        query.addBindValue(ModuleTableName);
    if (!prepared || !query.exec())
        return NoticeText(QStringLiteral("数据文件「%1」无法读取：%2")
                              .arg(shownPath, EngineErrorText(query.lastError())));
    const QString kind = query.next() ? query.value(0).toString() : QString();
    query.finish();
    if (kind == QLatin1String("view"))
        return NoticeText(QStringLiteral("数据文件「%1」中的「%2」是视图，不是数据表。")
                              .arg(shownPath, ModuleTableName));

    if (!query.exec(QStringLiteral("pragma table_info(%1)").arg(ModuleTableName)))
        return NoticeText(QStringLiteral("数据文件「%1」无法读取：%2")
                              .arg(shownPath, EngineErrorText(query.lastError())));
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

void FileEngine::close() {
    // A check still running is stopped: nothing it found would be kept.
    pagesCheckThread_.reset();
    pagesCheckLeft_ = false;
    stateBeforeOpen_.reset();
    memoFingerprint_.reset();
    heldListings_.clear();
    // Every handle on the connection goes before the connection itself is removed.
    stateStatement_.reset();
    rowsStatement_.reset();
    oneRowStatement_.reset();
    byNameStatement_.reset();
    firstByNameStatement_.reset();
    connection_.reset();
    readOnly_ = false;
}

bool FileEngine::isOpen() const {
    return connection_.isOpen();
}

QString FileEngine::readOnlyText(const QString &notDone) const {
    if (!readOnly_)
        return {};
    if (!readOnlyReason_.isEmpty())
        return readOnlyReason_ + u'，' + notDone;
    return QStringLiteral("数据文件「%1」是只读的（文件或所在文件夹不可写），%2")
        .arg(QDir::toNativeSeparators(filePath_), notDone);
}

Result<Listing> FileEngine::listRows(RowOrder order) const {
    static const QString estimateOrder = estimateOrderSql();
    static const QString editorOrder = editorOrderSql();
    const bool editor = order == RowOrder::EditorOrder;
    const ListingMemo memo(cacheFolder_,
                           editor ? QStringLiteral("editor") : QStringLiteral("estimate"));
    const auto fingerprint = memo.isEnabled() ? openFileFingerprint() : std::nullopt;
    if (fingerprint)
        if (auto listing = memo.recall(*fingerprint))
            return std::move(*listing);
    Result<Listing> listed = readListing(editor ? editorOrder : estimateOrder);
    if (listed && fingerprint) {
        // A state whose whole-file check is still to come is remembered only once it passes;
        // one read while the check runs is not remembered at all.
        if (!pagesCheckLeft_)
            memo.remember(*fingerprint, *listed);
        else if (!pagesCheckThread_)
            heldListings_.append({editor ? QStringLiteral("editor") : QStringLiteral("estimate"),
                                  *fingerprint, *listed});
    }
    return listed;
}

std::optional<FileFingerprint> FileEngine::openFileFingerprint() const {
    // Taken before the listing is read, so a commit in between leaves a memo that never
    // matches again rather than one that hides the commit.
    auto fingerprint = FileFingerprint::of(filePath_);
    // The file at the path may have been replaced since this connection opened it; a memo of
    // the new one must not list the rows of the one still open.
    sqlite3 *const handle = SqliteHandle(connection_.database());
    if (!fingerprint || handle == nullptr ||
        RollbackChangeCounter(handle) != fingerprint->changeCounter)
        return std::nullopt;
    return fingerprint;
}

Result<Listing> FileEngine::listRowsByColumn(const QString &column, bool descending) const {
    // The column comes from the fixed list of columns, never from typed text.
    const QString sql = QStringLiteral("select rowid, 显示屏名称 from %1 order by \"%2\" %3, "
                                       "显示类型,显示颜色,点间距,显示屏名称,rowid")
                            .arg(ModuleTableName, column,
                                 descending ? QStringLiteral("desc") : QStringLiteral("asc"));
    return readListing(sql);
}

Result<Listing> FileEngine::findByName(const QString &name) const {
    // A batch or an import looks up a name for each of its rows: the statement is prepared once.
    static const QString sql = findByNameSql();
    const Result<sqlite3 *> opened = openHandle();
    if (!opened)
        return opened.notice();
    const Result<sqlite3_stmt *> prepared = preparedOnce(byNameStatement_, *opened, sql);
    if (!prepared)
        return prepared.notice();
    sqlite3_bind_text16(*prepared, 1, name.utf16(), int(name.size() * sizeof(char16_t)),
                        SQLITE_TRANSIENT);
    return stepListing(*opened, *prepared);
}

Result<std::optional<ModuleRecord>> FileEngine::firstByName(const QString &name) const {
    // A batch looks up each name it meets: one prepared step, no listing, no second read.
    static const QString sql = firstByNameSql();
    const Result<sqlite3 *> opened = openHandle();
    if (!opened)
        return opened.notice();
    const Result<sqlite3_stmt *> prepared = preparedOnce(firstByNameStatement_, *opened, sql);
    if (!prepared)
        return prepared.notice();
    sqlite3_stmt *const statement = *prepared;
    // In the file's own encoding: bound as UTF-16, SQLite converts the name at every step.
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    const int stepCode = sqlite3_step(statement);
    std::optional<ModuleRecord> first;
    if (stepCode == SQLITE_ROW)
        first = RecordFromRow(statement, 0);
    const QString error =
        stepCode == SQLITE_ROW || stepCode == SQLITE_DONE ? QString() : EngineErrorText(*opened);
    // Reset on every way out: a statement left open would block the other connection's writes.
    sqlite3_reset(statement);
    if (!error.isEmpty()) {
        if (auto whole = checkAfterFailedRead(); !whole)
            return whole.notice();
        return readFailure(error);
    }
    return first;
}

Result<Listing> FileEngine::readListing(const QString &sql) const {
    const Result<sqlite3 *> opened = openHandle();
    if (!opened)
        return opened.notice();
    QString error;
    const SqliteStatement statement = PrepareStatement(*opened, sql, error);
    if (!statement)
        return readFailure(error);
    return stepListing(*opened, statement.get());
}

Result<Listing> FileEngine::stepListing(sqlite3 *handle, sqlite3_stmt *statement) const {
    Listing listing;
    int stepCode = SQLITE_ROW;
    while ((stepCode = sqlite3_step(statement)) == SQLITE_ROW) {
        listing.rowIds.append(sqlite3_column_int64(statement, 0));
        listing.names.append(ColumnText(statement, 1));
    }
    const QString error = stepCode == SQLITE_DONE ? QString() : EngineErrorText(handle);
    // Reset on every way out: a statement left open would block the other connection's writes.
    sqlite3_reset(statement);
    if (stepCode != SQLITE_DONE) {
        if (auto whole = checkAfterFailedRead(); !whole)
            return whole.notice();
        return readFailure(error);
    }
    return listing;
}

Result<void> FileEngine::walkRows(RowOrder order,
                                  const std::function<bool(const ModuleRecord &)> &row) const {
    static const QString estimateOrder = walkSql(columnList(), RowOrder::EstimateOrder);
    static const QString editorOrder = walkSql(columnList(), RowOrder::EditorOrder);
    return walkStatement(order == RowOrder::EditorOrder ? editorOrder : estimateOrder,
                         [&](sqlite3_stmt *statement) { return row(RecordFromRow(statement, 0)); });
}

Result<void> FileEngine::walkNames(RowOrder order,
                                   const std::function<bool(const QString &)> &name) const {
    static const QString estimateOrder =
        walkSql(QStringLiteral("显示屏名称"), RowOrder::EstimateOrder);
    static const QString editorOrder = walkSql(QStringLiteral("显示屏名称"), RowOrder::EditorOrder);
    return walkStatement(order == RowOrder::EditorOrder ? editorOrder : estimateOrder,
                         [&](sqlite3_stmt *statement) { return name(ColumnText(statement, 0)); });
}

Result<void> FileEngine::walkStatement(const QString &sql,
                                       const std::function<bool(sqlite3_stmt *)> &each) const {
    const Result<sqlite3 *> opened = openHandle();
    if (!opened)
        return opened.notice();
    QString error;
    // A pass meets each row once, in an index's order: the page cache kept for the windows,
    // which come back to the same rows, would only fill with pages this pass is done with.
    // It runs with a small cache, and the windows' cache is back when it ends.
    sqlite3_exec(*opened, "pragma cache_size = -2048", nullptr, nullptr, nullptr);
    const auto restoreCache = qScopeGuard([this] { keepTablePagesInMemory(); });
    // Prepared for the one pass and finalized after it. One statement is one snapshot of the
    // file, however long the pass; it holds the read lock only while it runs.
    const SqliteStatement statement = PrepareStatement(*opened, sql, error);
    if (!statement)
        return readFailure(error);
    int stepCode = SQLITE_ROW;
    while ((stepCode = sqlite3_step(statement.get())) == SQLITE_ROW)
        if (!each(statement.get()))
            return {};
    if (stepCode == SQLITE_DONE)
        return {};
    error = EngineErrorText(*opened);
    // Ended before the check, which reads the whole file on its own.
    sqlite3_reset(statement.get());
    if (auto whole = checkAfterFailedRead(); !whole)
        return whole.notice();
    return readFailure(error);
}

Result<sqlite3 *> FileEngine::openHandle() const {
    if (!isOpen())
        return NoticeText(notOpen);
    sqlite3 *const handle = SqliteHandle(connection_.database());
    if (handle == nullptr)
        return readFailure(QStringLiteral("数据库驱动不是 SQLite。"));
    return handle;
}

Result<std::optional<TableState>> FileEngine::tableState() const {
    const Result<sqlite3 *> opened = openHandle();
    if (!opened)
        return opened.notice();
    sqlite3 *const handle = *opened;
    // A cursor asks at every step: the engine's own question below is a read transaction of
    // its own, several system calls a row, most of the time a walk through a large table took.
    if (const auto counter = RollbackChangeCounter(handle))
        return std::optional<TableState>(
            TableState{*counter, true, sqlite3_total_changes64(handle)});
    static const QString sql = QStringLiteral("pragma data_version");
    const Result<sqlite3_stmt *> prepared = preparedOnce(stateStatement_, handle, sql);
    if (!prepared)
        return prepared.notice();
    sqlite3_stmt *const statement = *prepared;
    QString error;
    const bool read = sqlite3_step(statement) == SQLITE_ROW;
    TableState state{sqlite3_column_int64(statement, 0), false, sqlite3_total_changes64(handle)};
    if (!read)
        error = EngineErrorText(handle);
    sqlite3_reset(statement);
    if (!read)
        return readFailure(error);
    return std::optional<TableState>(state);
}

Result<QList<Result<StoredRow>>> FileEngine::readRows(const QList<qint64> &rowIds) const {
    const Result<sqlite3 *> opened = openHandle();
    if (!opened)
        return opened.notice();
    sqlite3 *const handle = *opened;
    // One row (a lookup by name, a row read before a change) is read by its rowid alone: the
    // run's statement would first gather all its marks into a temporary index.
    static const QString runSql = selectRowsSql(rowsReadAtOnce_);
    static const QString oneRowSql = selectRowsSql(1);
    const bool oneRow = rowIds.size() == 1;
    const int marks = oneRow ? 1 : int(rowsReadAtOnce_);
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
        error = EngineErrorText(handle);
    sqlite3_reset(statement);
    if (stepCode != SQLITE_DONE) {
        if (auto whole = checkAfterFailedRead(); !whole)
            return whole.notice();
        return readFailure(error);
    }
    const bool allFound = std::all_of(rowIds.cbegin(), rowIds.cend(),
                                      [&](qint64 rowId) { return found.contains(rowId); });
    if (!allFound)
        if (auto whole = checkAfterFailedRead(); !whole)
            return whole.notice();

    QList<Result<StoredRow>> rows;
    rows.reserve(rowIds.size());
    for (const qint64 rowId : rowIds) {
        const auto row = found.constFind(rowId);
        // No row and no error: another connection deleted it after the cursor opened.
        rows.append(row == found.cend() ? Result<StoredRow>(NoticeText(StoreRefusal::vanishedRead))
                                        : Result<StoredRow>(StoredRow{*row, 0}));
    }
    return rows;
}

Result<StoredRow> FileEngine::readOneRow(qint64 rowId) const {
    Result<QList<Result<StoredRow>>> rows = readRows({rowId});
    if (!rows)
        return rows.notice();
    return rows->constFirst();
}

Result<void> FileEngine::beginWrite(const QString &failure) {
    QSqlQuery begin(connection_.database());
    if (!begin.exec(QStringLiteral("begin immediate")))
        return NoticeText(failure.arg(EngineErrorText(begin.lastError())));
    // Under the write lock, so no other desk changes the file between the check and the change.
    if (!PagesCheckedHere::stillWhole(QFileInfo(filePath_).absoluteFilePath(),
                                      stateThroughHandle())) {
        if (auto whole = checkPages(); !whole) {
            rollback();
            forgetMemos();
            return whole;
        }
    }
    return {};
}

void FileEngine::forgetMemos() const {
    if (cacheFolder_.isEmpty())
        return;
    const QString path = QFileInfo(filePath_).absoluteFilePath();
    CheckedFileMemo(checkedFilesMemoPath()).forget(path);
    ListingMemo::forget(cacheFolder_, path);
}

Result<void> FileEngine::checkAfterFailedRead() const {
    if (PagesCheckedHere::checkedOnce(QFileInfo(filePath_).absoluteFilePath()))
        return {};
    // Only a memo spared this file its check: a row listed but not found, or a page that
    // cannot be read, may be damage that the file's size, time and counter do not show.
    forgetMemos();
    return checkPages();
}

void FileEngine::rollback() {
    connection_.database().rollback();
}

Result<void> FileEngine::commit(const QString &failure) {
    if (!connection_.database().commit()) {
        const QString text = EngineErrorText(connection_.database().lastError());
        rollback();
        return NoticeText(failure.arg(text));
    }
    // The change began on a state found whole (beginWrite made sure), under the write lock.
    PagesCheckedHere::record(QFileInfo(filePath_).absoluteFilePath(), stateThroughHandle());
    return {};
}

// On a file there is no row version; the values themselves tell whether another desk saved
// the row after this desk read it.
Result<void> FileEngine::checkUnchanged(qint64 rowId, const std::optional<StoredRow> &shown,
                                        const QString &vanished, const QString &changed) const {
    if (!shown)
        return {};
    const auto now = readOneRow(rowId);
    if (!now)
        return StoreRefusal::AfterFailedRead(now.notice(), vanished);
    if (now->values != shown->values)
        return NoticeText(changed);
    return {};
}

namespace {

// Runs a prepared change inside the open transaction; rolls back on failure. A change of a
// row that affected none found its row gone: `vanished`.
Result<void> runPrepared(QSqlQuery &query, QSqlDatabase &db, const QString &failure,
                         const QString &vanished) {
    if (!query.exec()) {
        const QString text = EngineErrorText(query.lastError());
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
    return {};
}

} // namespace

Result<void> FileEngine::insertRow(const ModuleRecord &record) {
    if (!isOpen())
        return NoticeText(QStringLiteral("数据文件未打开，未保存。"));
    const QString failure = QStringLiteral("添加记录失败：%1");
    static const QString sql = insertRowSql();
    QSqlQuery query(connection_.database());
    if (!query.prepare(sql))
        return NoticeText(failure.arg(EngineErrorText(query.lastError())));
    bindRecord(query, record);
    if (auto begun = beginWrite(failure); !begun)
        return begun;
    if (auto done = runPrepared(query, connection_.database(), failure, {}); !done)
        return done;
    return commit(failure);
}

Result<StoredRow> FileEngine::updateRow(qint64 rowId, const std::optional<StoredRow> &shown,
                                        const ModuleRecord &record) {
    if (!isOpen())
        return NoticeText(QStringLiteral("数据文件未打开，未保存。"));
    const QString failure = QStringLiteral("修改记录失败：%1");
    static const QString sql = updateRowSql();
    QSqlQuery query(connection_.database());
    if (!query.prepare(sql))
        return NoticeText(failure.arg(EngineErrorText(query.lastError())));
    bindRecord(query, record);
    query.addBindValue(rowId);
    if (auto begun = beginWrite(failure); !begun)
        return begun.notice();
    if (auto unchanged =
            checkUnchanged(rowId, shown, StoreRefusal::vanishedRow, StoreRefusal::changedByOthers);
        !unchanged) {
        rollback();
        return unchanged.notice();
    }
    if (auto done = runPrepared(query, connection_.database(), failure, StoreRefusal::vanishedRow);
        !done)
        return done.notice();
    // Read back inside the transaction, so the next save compares with exactly what was stored.
    Result<StoredRow> stored = readOneRow(rowId);
    if (auto committed = commit(failure); !committed)
        return committed.notice();
    return stored ? stored : Result<StoredRow>(StoredRow{record, 0});
}

Result<void> FileEngine::deleteRow(qint64 rowId, const std::optional<StoredRow> &shown) {
    if (!isOpen())
        return NoticeText(QStringLiteral("数据文件未打开，未删除。"));
    const QString failure = QStringLiteral("删除记录失败：%1");
    static const QString sql = deleteRowSql();
    QSqlQuery query(connection_.database());
    if (!query.prepare(sql))
        return NoticeText(failure.arg(EngineErrorText(query.lastError())));
    query.addBindValue(rowId);
    if (auto begun = beginWrite(failure); !begun)
        return begun;
    if (auto unchanged = checkUnchanged(rowId, shown, StoreRefusal::vanishedRead,
                                        StoreRefusal::changedBeforeDelete);
        !unchanged) {
        rollback();
        return unchanged;
    }
    if (auto done = runPrepared(query, connection_.database(), failure, StoreRefusal::vanishedRead);
        !done)
        return done;
    return commit(failure);
}

Result<std::optional<QList<PriceEntry>>> FileEngine::readPrices() const {
    if (!isOpen())
        return NoticeText(notOpen);
    if (!connection_.database().tables().contains(PriceTableName()))
        return std::optional<QList<PriceEntry>>();
    QSqlQuery query(connection_.database());
    query.setForwardOnly(true);
    if (!query.exec(priceSelectSql))
        return NoticeText(
            QStringLiteral("读不出单价表：%1").arg(EngineErrorText(query.lastError())));
    QList<PriceEntry> entries;
    while (query.next()) {
        bool whole = true;
        PriceEntry entry{query.value(0).toString(), query.value(1).toString(),
                         storedWhole(query.value(2), &whole), storedWhole(query.value(3), &whole),
                         0};
        if (!whole)
            return NoticeText(
                QStringLiteral("单价表中「%1 %2」一行的数值无效。").arg(entry.kind, entry.name));
        entries << entry;
    }
    return std::optional<QList<PriceEntry>>(entries);
}

Result<std::optional<QList<PriceEntry>>>
FileEngine::readPricesFor(const QStringList &moduleNames) const {
    if (!isOpen())
        return NoticeText(notOpen);
    const QSqlDatabase &db = connection_.database();
    if (!db.tables().contains(PriceTableName()))
        return std::optional<QList<PriceEntry>>();
    const QString failure = QStringLiteral("读不出单价表：%1");
    const QString moduleKind = ModulePriceKind();
    QList<PriceEntry> entries;
    // Reads the rows of a statement whose first columns are 名称, 数值, 重量克, or 类别 before
    // them when `kind` is empty.
    const auto take = [&](QSqlQuery &query, const QString &kind) -> Result<void> {
        if (!query.exec())
            return NoticeText(failure.arg(EngineErrorText(query.lastError())));
        const int first = kind.isEmpty() ? 1 : 0;
        while (query.next()) {
            bool whole = true;
            PriceEntry entry{kind.isEmpty() ? query.value(0).toString() : kind,
                             query.value(first).toString(),
                             storedWhole(query.value(first + 1), &whole),
                             storedWhole(query.value(first + 2), &whole), 0};
            if (!whole)
                return NoticeText(QStringLiteral("单价表中「%1 %2」一行的数值无效。")
                                      .arg(entry.kind, entry.name));
            entries << entry;
        }
        query.finish();
        return {};
    };
    // The other kinds lie on either side of the modules in the key: two ranges of it.
    const auto otherKinds = [&](const char *comparison) -> Result<void> {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.prepare(QStringLiteral("select 类别, 名称, 数值, 重量克 from 单价表 where 类别 "
                                          "%1 ? order by 类别, 名称")
                               .arg(QLatin1String(comparison))))
            return NoticeText(failure.arg(EngineErrorText(query.lastError())));
        query.addBindValue(moduleKind);
        return take(query, QString());
    };
    if (auto below = otherKinds("<"); !below)
        return below.notice();

    QSqlQuery exact(db), range(db);
    exact.setForwardOnly(true);
    range.setForwardOnly(true);
    if (!exact.prepare(
            QStringLiteral("select 名称, 数值, 重量克 from 单价表 where 类别 = ? and 名称 = ?")))
        return NoticeText(failure.arg(EngineErrorText(exact.lastError())));
    const auto exactly = [&](const QString &name) {
        exact.addBindValue(moduleKind);
        exact.addBindValue(name);
        return take(exact, moduleKind);
    };
    QStringList modules = moduleNames;
    modules.removeDuplicates();
    for (const QString &name : modules) {
        const qsizetype had = entries.size();
        if (auto found = exactly(name); !found)
            return found.notice();
        if (entries.size() > had)
            continue;
        // No entry of exactly this name: every spelling that differs only in Latin case, each
        // through the key while there are few.
        constexpr qsizetype mostSpellings = 64;
        if (const auto spellings = LatinCaseSpellings(name, mostSpellings)) {
            for (qsizetype i = 1; i < spellings->size(); ++i)
                if (auto found = exactly(spellings->at(i)); !found)
                    return found.notice();
            continue;
        }
        // A name with many Latin letters: the rows that begin with a spelling of its start,
        // up to its sixth letter, compared whole as the module table compares names.
        qsizetype end = 0;
        for (int letters = 0; letters < 6; ++end)
            if (name[end].isLetter() && name[end].unicode() < 0x80)
                ++letters;
        if (range.lastQuery().isEmpty() &&
            !range.prepare(QStringLiteral("select 名称, 数值, 重量克 from 单价表 where 类别 = ? "
                                          "and 名称 >= ? and 名称 < ? and 名称 = ? collate "
                                          "nocase order by 名称")))
            return NoticeText(failure.arg(EngineErrorText(range.lastError())));
        const QStringList starts = *LatinCaseSpellings(name.left(end), mostSpellings);
        for (const QString &start : starts) {
            QString past = start;
            past.back() = QChar(past.back().unicode() + 1); // a Latin letter: one byte higher
            range.addBindValue(moduleKind);
            range.addBindValue(start);
            range.addBindValue(past);
            range.addBindValue(name);
            if (auto found = take(range, moduleKind); !found)
                return found.notice();
        }
    }

    if (auto above = otherKinds(">"); !above)
        return above.notice();
    return std::optional<QList<PriceEntry>>(entries);
}

Result<PriceSaveOutcome> FileEngine::savePrices(const QList<PriceEntryChange> &changes) {
    if (!isOpen())
        return NoticeText(notOpen);
    QSqlDatabase &db = connection_.database();
    const auto fail = [this](const QString &what, const QSqlQuery &query) {
        const QString reason = EngineErrorText(query.lastError());
        rollback();
        return NoticeText(QStringLiteral("单价表没有保存（%1）：%2").arg(what, reason));
    };
    const QString failure = QStringLiteral("单价表没有保存：%1");
    if (auto begun = beginWrite(failure); !begun)
        return begun.notice();
    QSqlQuery query(db);
    // Checked under the write lock, so two first saves cannot both create the table.
    if (!db.tables().contains(PriceTableName()) && !query.exec(PriceTableDefinition()))
        return fail(QStringLiteral("建表"), query);
    // Each statement is prepared once for the whole save: an import changes every entry, and
    // preparing per entry cost more than the entries' own reads and writes.
    QSqlQuery read(db), insert(db), update(db), remove(db);
    const auto prepared = [](QSqlQuery &statement, const QString &sql) {
        return statement.lastQuery() == sql || statement.prepare(sql);
    };
    PriceSaveOutcome outcome;
    for (const PriceEntryChange &change : changes) {
        if (!prepared(read, priceEntrySql))
            return fail(QStringLiteral("读取「%1」").arg(change.name), read);
        read.addBindValue(change.kind);
        read.addBindValue(change.name);
        if (!read.exec())
            return fail(QStringLiteral("读取「%1」").arg(change.name), read);
        std::optional<PriceEntry> stored;
        if (read.next()) {
            bool whole = true;
            stored = PriceEntry{change.kind, change.name, storedWhole(read.value(0), &whole),
                                storedWhole(read.value(1), &whole), 0};
        }
        read.finish();
        const auto same = [&](const std::optional<PriceEntry> &entry) {
            return entry.has_value() == stored.has_value() &&
                   (!entry || entry->sameValues(*stored));
        };
        if (!same(change.read)) {
            // Another desk got there first; no harm done when it stored just what this one
            // wants.
            (same(change.wanted) ? outcome.applied : outcome.refused) << change;
            continue;
        }
        QSqlQuery &write = !change.wanted ? remove : stored ? update : insert;
        const QString &sql = !change.wanted ? priceDeleteSql
                             : stored       ? priceUpdateSql
                                            : priceInsertSql;
        if (!prepared(write, sql))
            return fail(change.wanted ? QStringLiteral("写入「%1」").arg(change.name)
                                      : QStringLiteral("清除「%1」").arg(change.name),
                        write);
        if (change.wanted) {
            if (!stored) {
                write.addBindValue(change.kind);
                write.addBindValue(change.name);
            }
            write.addBindValue(boundWhole(change.wanted->value));
            write.addBindValue(boundWhole(change.wanted->grams));
            if (stored) {
                write.addBindValue(change.kind);
                write.addBindValue(change.name);
            }
        } else {
            write.addBindValue(change.kind);
            write.addBindValue(change.name);
        }
        if (!write.exec())
            return fail(QStringLiteral("写入「%1」").arg(change.name), write);
        write.finish();
        outcome.applied << change;
    }
    if (auto committed = commit(failure); !committed)
        return committed.notice();
    return outcome;
}

namespace {

Notice fileFailure(const QString &what, const QSqlError &error) {
    return NoticeText(QStringLiteral("%1：%2").arg(what, EngineErrorText(error)));
}

} // namespace

Result<std::optional<QList<SenderRow>>> FileEngine::readSenders() const {
    if (!isOpen())
        return NoticeText(notOpen);
    return ReadSenderTable(connection_.database(), fileFailure);
}

Result<void> FileEngine::replaceSenders(const QList<SenderRow> &senders) {
    if (!isOpen())
        return NoticeText(notOpen);
    const QString failure = QStringLiteral("发送器表没有保存：%1");
    if (auto begun = beginWrite(failure); !begun)
        return begun;
    if (auto written = WriteSenderTable(connection_.database(), senders, fileFailure); !written) {
        rollback();
        return written;
    }
    return commit(failure);
}
