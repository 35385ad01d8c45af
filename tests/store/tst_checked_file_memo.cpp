#include "CheckedFileMemo.h"
#include "FixtureTable.h"
#include "ListingMemo.h"
#include "ModuleStore.h"
#include "SqlConnection.h"
#include "SqliteFileHeader.h"
#include "SqliteRows.h"

#include <QSqlQuery>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace {

const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);

// Stands the file where a table untouched for an hour stands, so its state may be remembered.
void settle(const QString &path, const QDateTime &when = anHourAgo) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Overwrites the file's last page with bytes no page can hold; the size stays the same.
void damageLastPage(const QString &path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 pageBytes = 4096;
    QVERIFY(file.size() >= 3 * pageBytes);
    QVERIFY(file.seek(file.size() - pageBytes));
    QCOMPARE(file.write(QByteArray(pageBytes, '\xa5')), pageBytes);
}

} // namespace

class CheckedFileMemoTest : public QObject {
    Q_OBJECT

private slots:
    void aFileIsRememberedOnlyWhileNothingAboutItMoves_data() {
        QTest::addColumn<QString>("afterRemembering");
        QTest::addColumn<bool>("stillRemembered");
        QTest::newRow("unchanged") << "nothing" << true;
        QTest::newRow("other tables remembered since") << "other tables" << true;
        QTest::newRow("written again later") << "newer time" << false;
        QTest::newRow("a commit moved the change counter") << "counter" << false;
        QTest::newRow("memo file gone") << "memo gone" << false;
        QTest::newRow("memo file garbled") << "memo garbled" << false;
    }
    void aFileIsRememberedOnlyWhileNothingAboutItMoves() {
        QFETCH(QString, afterRemembering);
        QFETCH(bool, stillRemembered);
        QTemporaryDir dir;
        const QString table = CopySeedTable(dir.path());
        QVERIFY(!table.isEmpty());
        settle(table);
        const QString memoPath = dir.filePath(QStringLiteral("cache/checked-tables"));
        const CheckedFileMemo memo(memoPath);
        const auto fingerprint = FileFingerprint::of(table);
        QVERIFY(fingerprint);
        memo.remember(*fingerprint);

        if (afterRemembering == QLatin1String("other tables")) {
            for (int i = 0; i < CheckedFileMemo::rememberedFiles - 1; ++i) {
                const QString other = CopySeedTable(dir.path());
                settle(other);
                memo.remember(*FileFingerprint::of(other));
            }
        } else if (afterRemembering == QLatin1String("newer time")) {
            settle(table, anHourAgo.addSecs(60));
        } else if (afterRemembering == QLatin1String("counter")) {
            QFile file(table);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(24));
            QVERIFY(file.putChar(char(fingerprint->changeCounter + 1)));
            file.close();
            settle(table);
        } else if (afterRemembering == QLatin1String("memo gone")) {
            QVERIFY(QFile::remove(memoPath));
        } else if (afterRemembering == QLatin1String("memo garbled")) {
            QFile file(memoPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\xff\xfe not\ta\tfingerprint\n\n12\n");
        }

        const auto now = FileFingerprint::of(table);
        QVERIFY(now);
        QCOMPARE(memo.remembers(*now), stillRemembered);
    }

    void noStateIsRememberedThatCouldStillChangeUnseen() {
        QTemporaryDir dir;
        const QString table = CopySeedTable(dir.path());
        QVERIFY(!table.isEmpty());
        const CheckedFileMemo memo(dir.filePath(QStringLiteral("checked-tables")));

        // Just written: the next write may keep the same time stamp.
        const auto fresh = FileFingerprint::of(table);
        QVERIFY(fresh);
        memo.remember(*fresh);
        QVERIFY(!memo.remembers(*fresh));

        // Committed writes in a write-ahead log leave the file itself as it was.
        QFile wal(table + QStringLiteral("-wal"));
        QVERIFY(wal.open(QIODevice::WriteOnly));
        wal.close();
        QVERIFY(!FileFingerprint::of(table));

        QFile notATable(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(notATable.open(QIODevice::WriteOnly));
        notATable.write(QByteArray(100, 'x'));
        notATable.close();
        QVERIFY(!FileFingerprint::of(notATable.fileName()));
    }

    // The store with a memo: a table damaged after its check passed is checked again, because
    // the damage moved its time stamp; only a state that truly is the checked one skips it.
    void theStoreChecksAgainWhateverMovedSinceItsLastCheck() {
        QTemporaryDir dir;
        const QString table = CopySeedTable(dir.path());
        QVERIFY(!table.isEmpty());
        settle(table);
        CatalogueLocation location = CatalogueLocation::file(table);
        location.cacheFolder = dir.path();
        {
            ModuleStore store(location);
            QVERIFY(store.openStore());
        }
        damageLastPage(table);
        {
            ModuleStore store(location);
            const Result<void> opened = store.openStore();
            QVERIFY(!opened);
            QVERIFY2(opened.notice().text.contains(QStringLiteral("损坏")) ||
                         opened.notice().text.contains(QStringLiteral("malformed")),
                     qPrintable(opened.notice().text));
        }
        // The same damage with the time stamp put back is the remembered state, as far as any
        // file system can tell: the page-by-page check is skipped, the table checks still run.
        settle(table);
        {
            ModuleStore store(location);
            QVERIFY(store.openStore());
        }
    }

    // A window opens the table with the whole-file check left for later, on a thread of its own
    // or at the first estimate. Only a check that passed is remembered, with the listing read
    // meanwhile; a damaged table is refused by the check and nothing more is read from it.
    void aCheckLeftForLaterIsRememberedOnlyOncePassed_data() {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("onItsThread");
        QTest::newRow("whole, on its thread") << false << true;
        QTest::newRow("whole, at the first estimate") << false << false;
        QTest::newRow("damaged, on its thread") << true << true;
        QTest::newRow("damaged, at the first estimate") << true << false;
    }
    void aCheckLeftForLaterIsRememberedOnlyOncePassed() {
        QFETCH(bool, damaged);
        QFETCH(bool, onItsThread);
        QTemporaryDir dir;
        const QString table = CopySeedTable(dir.path());
        QVERIFY(!table.isEmpty());
        if (damaged)
            damageLastPage(table);
        settle(table);
        CatalogueLocation location = CatalogueLocation::file(table);
        location.cacheFolder = dir.path();
        const auto fingerprint = FileFingerprint::of(table);
        QVERIFY(fingerprint);
        const CheckedFileMemo memo(dir.filePath(QStringLiteral("checked-tables")));
        const ListingMemo listingMemo(dir.path(), QStringLiteral("estimate"));

        ModuleStore store(location);
        QVERIFY(store.openStoreCheckingPagesLater());
        QVERIFY(!memo.remembers(*fingerprint));
        const bool listed = bool(store.listRows(RowOrder::EstimateOrder));
        QVERIFY(!listingMemo.recall(*fingerprint));
        std::atomic<int> reported = 0;
        if (onItsThread)
            store.startPagesCheck([&] { ++reported; });
        const Result<void> verdict = store.pagesChecked();
        QCOMPARE(reported.load(), onItsThread ? 1 : 0);
        QCOMPARE(bool(verdict), !damaged);
        QCOMPARE(memo.remembers(*fingerprint), !damaged);
        QCOMPARE(listingMemo.recall(*fingerprint).has_value(), !damaged && listed);
        if (!damaged) {
            QVERIFY(listed);
            return;
        }
        QVERIFY2(verdict.notice().text.contains(QStringLiteral("已损坏")),
                 qPrintable(verdict.notice().text));
        QVERIFY(!store.isOpen());
        QVERIFY(!store.listRows(RowOrder::EstimateOrder));
        const Result<void> again = store.pagesChecked();
        QVERIFY(!again);
        QCOMPARE(again.notice().text, verdict.notice().text);
    }

    // Two places ask whether a table keeps a write-ahead log, whose commits leave the file's
    // header alone: the memos' fingerprint and the cursors' cheap state check. Both must
    // answer alike, or one of them trusts a counter that does not move.
    void bothAskersAgreeOnTheWriteAheadLog_data() {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<bool>("counterTrusted");
        QTest::newRow("rollback journal") << "delete" << true;
        QTest::newRow("write-ahead log, in use") << "wal" << false;
        QTest::newRow("write-ahead log, closed") << "wal closed" << false;
    }
    void bothAskersAgreeOnTheWriteAheadLog() {
        QFETCH(QString, journal);
        QFETCH(bool, counterTrusted);
        QTemporaryDir dir;
        const QString table = CopySeedTable(dir.path());
        QVERIFY(!table.isEmpty());
        SqlConnection writer(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        writer->setDatabaseName(table);
        QVERIFY(writer->open());
        QSqlQuery query(writer.database());
        QVERIFY(query.exec(
            QStringLiteral("pragma journal_mode = %1").arg(journal.section(u' ', 0, 0))));
        query.finish();
        // A commit after the switch, so a log in use holds something.
        QVERIFY(query.exec(QStringLiteral("update 单元模组参数表 set 代码 = 代码")));
        if (journal.endsWith(QLatin1String("closed")))
            writer.reset();
        settle(table);

        SqlConnection reader(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        reader->setDatabaseName(table);
        QVERIFY(reader->open());
        QVERIFY(QSqlQuery(QStringLiteral("select count(*) from 单元模组参数表"), reader.database())
                    .next());
        QCOMPARE(SqliteFileHeader::read(table)->writeAheadLog, !counterTrusted);
        QCOMPARE(FileFingerprint::of(table).has_value(), counterTrusted);
        QCOMPARE(RollbackChangeCounter(SqliteHandle(reader.database())).has_value(),
                 counterTrusted);
    }
};

QTEST_GUILESS_MAIN(CheckedFileMemoTest)
#include "tst_checked_file_memo.moc"
