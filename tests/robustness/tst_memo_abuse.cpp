// The memos of checked tables and listings against a table damaged where no memo can see it and
// against memo files that are something else: a memo never carries a change into a damaged
// table, a read it vouched for that fails says the table is damaged, and a memo that is a link,
// a FIFO, a device or huge is neither followed, nor waited on, nor read whole.
#include "AppSettings.h"
#include "CheckedFileMemo.h"
#include "CliTestSupport.h"
#include "FixtureTable.h"
#include "ModuleStore.h"
#include "UserPlaces.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString editorPassword = QStringLiteral("口令 1");
constexpr qint64 pageBytes = 4096;

// Stands the file where a table untouched for an hour stands, so its state may be remembered.
void settle(const QString &path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime));
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites whole pages with bytes no page can hold, and puts the time stamp back to the
// nanosecond: size, time and change counter all say the file is as it was.
void damagePagesInPlace(const QString &path, const QList<qint64> &pages) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    QCOMPARE(::stat(name.constData(), &before), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    for (const qint64 page : pages) {
        QVERIFY(page > 0); // the header stays whole
        QVERIFY(file.seek(page * pageBytes));
        QCOMPARE(file.write(QByteArray(pageBytes, '\xa5')), pageBytes);
    }
    file.close();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
}

// The pages (counted from 0) that hold `bytes`.
QList<qint64> pagesHolding(const QString &path, const QByteArray &bytes) {
    const QByteArray content = readAll(path);
    QList<qint64> pages;
    for (qsizetype at = content.indexOf(bytes); at >= 0; at = content.indexOf(bytes, at + 1))
        if (const qint64 page = at / pageBytes; !pages.contains(page))
            pages << page;
    return pages;
}

QList<ModuleRecord> manyModules(int count) {
    QList<ModuleRecord> rows;
    for (int i = 1; i <= count; ++i)
        rows << FixtureModule(QStringLiteral("室内"), QStringLiteral("全彩"),
                              QStringLiteral("P%1").arg(i), i);
    return rows;
}

// The memos as a separate run of the command line leaves them: this test's process has then
// checked nothing itself, as a program started after that run has not.
void listThroughAnotherProcess(const QString &table, const QString &home) {
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LEDESTIMATE_HOME"), home);
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(LEDESTIMATE_CLI_PATH), {"modules", "--data", table});
    QVERIFY(cli.waitForFinished(30000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    const auto fingerprint = FileFingerprint::of(table);
    QVERIFY(fingerprint);
    QVERIFY(CheckedFileMemo(UserPlacesUnder(home).checkedTableMemo()).remembers(*fingerprint));
}

QStringList listingMemos(const QString &memoFolder) {
    return QDir(memoFolder).entryList({QStringLiteral("listing-*")}, QDir::Files | QDir::System);
}

CatalogueLocation withMemos(const QString &table, const QString &home) {
    CatalogueLocation location = CatalogueLocation::file(table);
    location.cacheFolder = UserPlacesUnder(home).memoFolder();
    return location;
}

} // namespace

class MemoAbuseTest : public QObject {
    Q_OBJECT

private slots:
    void anImportNeverWritesIntoATableDamagedBehindItsMemo();
    void aFailedReadTheMemoVouchedForSaysDamaged();
    void memosThatAreNoPlainFilesAreLeftAlone_data();
    void memosThatAreNoPlainFilesAreLeftAlone();
};

// The damage sits in pages the import never reads: only the whole-file check before the change
// can find it.
void MemoAbuseTest::anImportNeverWritesIntoATableDamagedBehindItsMemo() {
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString table = CreateFixtureTable(dir.path(), manyModules(3));
    QVERIFY(!table.isEmpty());
    QVERIFY(ExecOnTableFile(table, QStringLiteral("create table 附注 (内容 blob)")));
    QVERIFY(ExecOnTableFile(
        table, QStringLiteral("insert into 附注 with recursive n(i) as (select 1 union all select "
                              "i + 1 from n where i < 12) select randomblob(3000) from n")));
    settle(table);
    listThroughAnotherProcess(table, home);

    const qint64 lastPage = QFileInfo(table).size() / pageBytes - 1;
    damagePagesInPlace(table, {lastPage});
    const QByteArray damaged = readAll(table);
    const auto fingerprint = FileFingerprint::of(table);
    QVERIFY(fingerprint);
    QVERIFY(CheckedFileMemo(UserPlacesUnder(home).checkedTableMemo()).remembers(*fingerprint));

    const QString settingsPath = dir.filePath(QStringLiteral("ledestimate.ini"));
    QVERIFY(AppSettings(settingsPath).setPassword(GateId::Editor, editorPassword));
    const QString prices = dir.filePath(QStringLiteral("prices.csv"));
    {
        QFile file(prices);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("模组名称,单价,重量\n室内全彩P2,120.5,0.45\n");
    }
    ScriptedSecrets secrets;
    secrets.answers = QStringList{editorPassword};
    CliEnvironment environment{table, settingsPath, &secrets};
    environment.cacheFolder = UserPlacesUnder(home).memoFolder();
    const CliRunResult imported =
        RunCliInProcess({"prices", "--import", prices, "--data", table}, environment);
    QCOMPARE(imported.exitCode, 1);
    QVERIFY2(imported.err.contains(QStringLiteral("已损坏")), qPrintable(imported.err));
    QVERIFY(!imported.out.contains(QStringLiteral("已导入")));
    QVERIFY2(readAll(table) == damaged, "the damaged table was written");
    // The memo vouches for it no more: the next start checks it and refuses it.
    QVERIFY(!CheckedFileMemo(UserPlacesUnder(home).checkedTableMemo()).remembers(*fingerprint));
}

// The listing comes from the memo and names rows whose page is damaged: reading such a row is
// no "deleted by someone", and the memos go.
void MemoAbuseTest::aFailedReadTheMemoVouchedForSaysDamaged() {
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString table = CreateFixtureTable(dir.path(), manyModules(400));
    QVERIFY(!table.isEmpty());
    settle(table);
    listThroughAnotherProcess(table, home);
    const QString memoFolder = UserPlacesUnder(home).memoFolder();
    {
        // The windows' listing leaves its memo (the command line's one pass leaves none); this
        // open trusts the other process's check and reads no page itself.
        ModuleStore lister(withMemos(table, home));
        QVERIFY(lister.openStore());
        QVERIFY(lister.listRows(RowOrder::EstimateOrder));
    }
    QVERIFY(!listingMemos(memoFolder).isEmpty());

    const QList<qint64> pages = pagesHolding(table, QStringLiteral("室内全彩P200").toUtf8());
    QVERIFY(!pages.isEmpty());
    damagePagesInPlace(table, pages);

    ModuleStore store(withMemos(table, home));
    QVERIFY2(store.openStore(), "the memo vouched for the file, so its open skips the check");
    auto listed = store.listRows(RowOrder::EstimateOrder);
    QVERIFY(listed);
    QString failure;
    for (listed->moveFirst(); !listed->atEnd() && failure.isEmpty(); listed->moveNext())
        if (const auto row = listed->current(); !row)
            failure = row.notice().text;
    QVERIFY2(!failure.isEmpty(), "every row of a damaged page was read");
    QVERIFY2(failure.contains(QStringLiteral("已损坏")), qPrintable(failure));
    QVERIFY2(!failure.contains(QStringLiteral("删除")), qPrintable(failure));

    QVERIFY(listingMemos(memoFolder).isEmpty());
    const auto fingerprint = FileFingerprint::of(table);
    QVERIFY(fingerprint);
    QVERIFY(!CheckedFileMemo(UserPlacesUnder(home).checkedTableMemo()).remembers(*fingerprint));
    store.closeStore();
    ModuleStore again(withMemos(table, home));
    const auto reopened = again.openStore();
    QVERIFY(!reopened);
    QVERIFY2(reopened.notice().text.contains(QStringLiteral("已损坏")),
             qPrintable(reopened.notice().text));
}

void MemoAbuseTest::memosThatAreNoPlainFilesAreLeftAlone_data() {
    QTest::addColumn<QString>("memo");
    QTest::newRow("link to a file of the user's") << "link";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("huge file") << "huge";
}

// Whatever stands under a memo's name, the table is listed from the table itself, at once and
// in little memory, and nothing outside the memo folder changes.
void MemoAbuseTest::memosThatAreNoPlainFilesAreLeftAlone() {
    QFETCH(QString, memo);
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString table = CreateFixtureTable(dir.path(), manyModules(20));
    QVERIFY(!table.isEmpty());
    settle(table);
    // An older version's memo folder, open to others: it is closed to them at the first use.
    const QString memoFolder = UserPlacesUnder(home).memoFolder();
    QVERIFY(QDir().mkpath(memoFolder));
    QVERIFY(QFile::setPermissions(memoFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
    QStringList expected;
    {
        ModuleStore store(withMemos(table, home));
        QVERIFY(store.openStore());
        const auto listed = store.listRows(RowOrder::EstimateOrder);
        QVERIFY(listed);
        expected = listed->names();
    }
    QCOMPARE(QFile::permissions(memoFolder) & 0x0077, QFileDevice::Permissions());
    QStringList memoNames = listingMemos(memoFolder);
    QCOMPARE(memoNames.size(), 1);
    memoNames << QFileInfo(UserPlacesUnder(home).checkedTableMemo()).fileName();

    // The user's own file that a link would have the program overwrite.
    const QString precious = dir.filePath(QStringLiteral("报价.txt"));
    const QByteArray preciousBytes("不可改动的内容\n");
    {
        QFile file(precious);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(preciousBytes);
    }
    for (const QString &name : memoNames) {
        const QString path = QDir(memoFolder).filePath(name);
        QVERIFY(QFile::remove(path));
        const QByteArray encoded = QFile::encodeName(path);
        if (memo == QLatin1String("link"))
            QVERIFY(QFile::link(precious, path));
        else if (memo == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (memo == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
        else {
            // Two gigabytes that take no room on the disk, every byte of them read as zero.
            const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            QVERIFY(fd >= 0);
            QCOMPARE(::ftruncate(fd, 2LL << 30), 0);
            ::close(fd);
        }
    }
    // A commit moves the table on, so the memos are written again after the reading.
    QVERIFY(ExecOnTableFile(
        table, QStringLiteral("update %1 set 代码 = 1 where 点间距 = 3").arg(ModuleTableName)));
    settle(table);

    // What the listing adds to the process's peak: a memo read whole would add its 2 GB, and
    // /dev/zero would not stop at all. The peak itself differs from build to build (sanitizers
    // keep freed memory), so only its growth is bounded, far above what a table of 20 needs.
    const auto peakKilobytes = [] {
        struct rusage usage {};
        return ::getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : -1L;
    };
    const long peakBefore = peakKilobytes();
    QVERIFY(peakBefore > 0);
    for (int run = 0; run < 2; ++run) {
        ModuleStore store(withMemos(table, home));
        QVERIFY(store.openStore());
        const auto listed = store.listRows(RowOrder::EstimateOrder);
        QVERIFY(listed);
        QCOMPARE(listed->names(), expected);
    }
    QCOMPARE(readAll(precious), preciousBytes);
    const long grown = peakKilobytes() - peakBefore;
    QVERIFY2(grown < 1024 * 1024, qPrintable(QStringLiteral("%1 KB more").arg(grown)));
}

QTEST_GUILESS_MAIN(MemoAbuseTest)
#include "tst_memo_abuse.moc"
