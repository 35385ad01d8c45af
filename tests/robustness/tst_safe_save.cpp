// Every file writer of the program meets a full disk, a read-only folder and a missing folder:
// the save is refused with a clear message, the older file stays byte for byte, and no
// temporary file is left behind.
#include "CatalogueCopy.h"
#include "CheckedFileMemo.h"
#include "DiskTrouble.h"
#include "FixtureCatalogue.h"
#include "QuoteNumber.h"
#include "QuotePdf.h"
#include "QuoteText.h"
#include "QuoteWorkbook.h"
#include "SafeSave.h"
#include "ServerCopy.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/stat.h>

namespace {

Quote sampleQuote() {
    QuoteRequest request;
    request.texts = {
        {QStringLiteral("Combo1"), QStringLiteral("室内全彩P4")},
        {QStringLiteral("Text2(0)"), QStringLiteral("2.56")},
        {QStringLiteral("Text2(1)"), QStringLiteral("0.96")},
        {QStringLiteral("Text2(2)"), QStringLiteral("2.4576")},
        {QStringLiteral("Text2(11)"), QStringLiteral("1000")},
        {QStringLiteral("Text2(12)"), QStringLiteral("5V40A")},
        {QStringLiteral("Text2(13)"), QStringLiteral("90")},
        {QStringLiteral("Text2(15)"), QStringLiteral("20.2")},
        {QStringLiteral("Text2(16)"), QStringLiteral("4")},
        {QStringLiteral("Text6(0)"), QStringLiteral("2")},
    };
    request.prices.modules.insert(QStringLiteral("室内全彩P4"), ModulePrice{12050, 450});
    request.header = {QStringLiteral("深圳某某公司"), QStringLiteral("大堂屏"),
                      QStringLiteral("2026-12-13"), QStringLiteral("20261213-0007"),
                      QStringLiteral("某某光电")};
    auto quote = BuildQuote(request);
    // A refused sample quote stops the whole run through qFatal, since every quote-based writer
    // row shares this one quote.
    if (!quote)
        qFatal("sample quote refused");
    return *quote;
}

// A writer of the program, aimed at a folder: the file it writes there, and the save itself.
struct Writer {
    // The name planted with the old bytes before the trouble starts, and the prefix searched for
    // leftovers afterwards.
    QString fileName;
    // `scratch` holds what a writer reads, written before the trouble starts.
    std::function<Result<void>(const QString &folder, const QString &scratch)> save;
    // Writers that make their own folder (the per-user files) succeed where it is missing.
    bool makesItsFolder = false;
};

// Gives an empty array when the file cannot be opened, so a target that was never written compares
// unequal to the planted old bytes.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file with a database header, standing long enough unchanged for its memo to be written.
void writeSettledTable(const QString &folder) {
    QFile file(folder + QStringLiteral("/Varno.dat"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A 16-byte header whose explicit length keeps the literal's final NUL, padded with zeros to
    // 512 bytes in all.
    file.write(QByteArray("SQLite format 3\0", 16) + QByteArray(512 - 16, '\0'));
    QVERIFY(file.flush());
    // Setting the modification time a minute back makes the table count as standing unchanged long
    // enough for its memo.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                             QFileDevice::FileModificationTime));
}

// The shipped table on the test server, put there once before any trouble starts.
ServerAddress testCatalogue() {
    // Function-local statics create the folder and the server fixture once, on the first catalogue
    // writer built, and keep them for the whole run.
    static QTemporaryDir dir;
    static const FixtureCatalogue catalogue(FixtureCatalogue::Kind::Server, dir.path());
    return catalogue.location().server;
}

Writer writer(const QString &kind) {
    // Built once on the first call; as a static local, the lambdas below use it without capturing
    // it.
    static const Quote quote = sampleQuote();
    if (kind == u"csv")
        return {QStringLiteral("报价.csv"), [](const QString &folder, const QString &) {
                    return SaveBytes(folder + QStringLiteral("/报价.csv"), QuoteCsv(quote));
                }};
    if (kind == u"xlsx")
        return {QStringLiteral("报价.xlsx"), [](const QString &folder, const QString &) {
                    return SaveQuoteWorkbook(quote, folder + QStringLiteral("/报价.xlsx"));
                }};
    if (kind == u"pdf")
        return {QStringLiteral("报价.pdf"), [](const QString &folder, const QString &) {
                    return SaveQuotePdf(quote, folder + QStringLiteral("/报价.pdf"));
                }};
    if (kind == u"quote number")
        return {QStringLiteral("quote-sequence.txt"),
                [](const QString &folder, const QString &) -> Result<void> {
                    // A fixed date keeps the number taken independent of the day the test runs;
                    // the scratch folder goes unused here.
                    const auto number = TakeQuoteNumber(folder, QDate(2026, 12, 13));
                    if (!number)
                        return number.notice();
                    return {};
                },
                true};
    if (kind == u"pulled catalogue")
        return {QStringLiteral("pulled.dat"),
                [server = testCatalogue()](const QString &folder, const QString &) -> Result<void> {
                    const auto pulled =
                        PullCatalogue(server, folder + QStringLiteral("/pulled.dat"));
                    if (!pulled)
                        return pulled.notice();
                    return {};
                }};
    if (kind == u"offline copy")
        return {QStringLiteral("copy.dat"),
                [server = testCatalogue()](const QString &folder, const QString &) {
                    return RefreshServerCopy(server, folder + QStringLiteral("/copy.dat"));
                },
                true};
    // The memo swallows its failures: a memo not written is only a slower next open.
    return {QStringLiteral("checked-tables"),
            [](const QString &folder, const QString &scratch) -> Result<void> {
                // The fingerprint is read from the scratch root, outside the troubled folder, so
                // only the memo write meets the trouble.
                const auto fingerprint =
                    FileFingerprint::of(scratch + QStringLiteral("/Varno.dat"));
                if (!fingerprint)
                    return NoticeText(QStringLiteral("no fingerprint"));
                // The outcome of remember is dropped; this writer reports success whenever the
                // fingerprint could be taken.
                CheckedFileMemo(folder + QStringLiteral("/checked-tables")).remember(*fingerprint);
                return {};
            },
            true};
}

// For 报价.csv this lists files matching ".报价.csv.*" and "报价.csv.part-*"; QDir::Hidden is needed for
// the dot-prefixed names to be listed on Unix.
QStringList leftovers(const QString &folder, const QString &fileName) {
    return QDir(folder).entryList(
        {u'.' + fileName + QStringLiteral(".*"), fileName + QStringLiteral(".part-*")},
        QDir::Files | QDir::Hidden);
}

} // namespace

class SafeSaveTest : public QObject {
    Q_OBJECT

private slots:
    void troubleKeepsTheOldFile_data();
    void troubleKeepsTheOldFile();
    void newFilesFollowTheUmask();
};

void SafeSaveTest::troubleKeepsTheOldFile_data() {
    QTest::addColumn<QString>("writerKind");
    QTest::addColumn<DiskTrouble::Kind>("trouble");
    using Kind = DiskTrouble::Kind;
    const std::pair<Kind, const char *> troubles[] = {
        {Kind::FullDisk, "full disk"},
        {Kind::FileSizeLimit, "file-size limit"},
        {Kind::ReadOnlyFolder, "read-only folder"},
        {Kind::MissingFolder, "missing folder"},
    };
    // Seven writer kinds times four troubles give 28 rows named like "csv, full disk"; "memo"
    // matches none of the branches in writer and so gets the memo writer.
    for (const char *kind :
         {"csv", "xlsx", "pdf", "quote number", "memo", "pulled catalogue", "offline copy"})
        for (const auto &[trouble, name] : troubles)
            QTest::addRow("%s, %s", kind, name) << QString::fromLatin1(kind) << trouble;
}

void SafeSaveTest::troubleKeepsTheOldFile() {
    QFETCH(QString, writerKind);
    QFETCH(DiskTrouble::Kind, trouble);
    // Built before any trouble, so the catalogue server fixture already exists when the disk
    // misbehaves.
    const Writer save = writer(writerKind);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString base = scratch.filePath(QStringLiteral("place"));
    QVERIFY(QDir().mkpath(base));

    // The writers aim at disk.folder(), not at base; for a missing folder it names a path that
    // must still be absent afterwards.
    DiskTrouble disk(trouble, base);
    const QString target = disk.folder() + u'/' + save.fileName;
    const QByteArray old("41\n");
    // Old bytes are planted only where the folder exists; a missing folder has nothing to keep.
    if (trouble != DiskTrouble::Kind::MissingFolder) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    writeSettledTable(scratch.path());
    // begin returns a reason when this trouble cannot be staged on the machine, and the row is
    // then skipped rather than failed.
    if (const QString why = disk.begin(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const Result<void> saved = save.save(disk.folder(), scratch.path());
    // Ended before any check, so a failing QVERIFY cannot return with the trouble still in place.
    disk.end();

    if (trouble == DiskTrouble::Kind::MissingFolder) {
        if (save.makesItsFolder) {
            // The ternary keeps notice() from being called on a successful result.
            QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.notice().text));
            QVERIFY(!readAll(target).isEmpty());
        } else {
            QVERIFY(!saved.ok());
            QVERIFY2(saved.notice().text.contains(QStringLiteral("不存在")),
                     qPrintable(saved.notice().text));
            // A writer that does not make its own folder must not create it either.
            QVERIFY(!QFileInfo::exists(disk.folder()));
        }
        return;
    }
    // The memo's writer says nothing; what counts is the old memo still there. The quote number
    // may already fail at its lock file.
    if (writerKind != u"memo") {
        QVERIFY(!saved.ok());
        const bool full =
            trouble == DiskTrouble::Kind::FullDisk || trouble == DiskTrouble::Kind::FileSizeLimit;
        // The exact text pins both the native-separator form of the target path and the statement
        // that the old file is untouched.
        if (full && !save.makesItsFolder)
            QVERIFY2(saved.notice().text.contains(
                         QStringLiteral("磁盘空间不足，「%1」没有保存；原有的文件未改动。")
                             .arg(QDir::toNativeSeparators(target))),
                     qPrintable(saved.notice().text));
    }
    // Holds for every writer, the memo included: the old bytes survive unchanged and no temporary
    // sibling remains.
    QCOMPARE(readAll(target), old);
    QCOMPARE(leftovers(disk.folder(), save.fileName), QStringList());
}

void SafeSaveTest::newFilesFollowTheUmask() {
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("new.csv"));
    // umask is set around this one save only, and the previous mask is restored at once.
    const mode_t before = ::umask(022);
    const Result<void> saved = SaveBytes(path, "a,b\n");
    ::umask(before);
    QVERIFY(saved.ok());
    // The 0x7777 mask keeps only the permission bits; 0666 with umask 022 gives 0644, read and
    // write for the owner and read for group and others. The User bits mirror the owner's because
    // the test process owns the file.
    QCOMPARE(QFileInfo(path).permissions() & 0x7777,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // A replaced file keeps what its owner chose.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The second save replaces the file, and the owner-only mode set just above must carry over
    // instead of returning to 0644.
    QVERIFY(SaveBytes(path, "c,d\n").ok());
    QCOMPARE(QFileInfo(path).permissions() & 0x7777,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser);
}

QTEST_MAIN(SafeSaveTest)
#include "tst_safe_save.moc"
