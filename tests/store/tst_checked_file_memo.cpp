#include "CheckedFileMemo.h"
#include "FixtureTable.h"
#include "ModuleStore.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
        ModuleStore::rememberCheckedFilesIn(dir.filePath(QStringLiteral("checked-tables")));
        {
            ModuleStore store(table);
            QVERIFY(store.openStore());
        }
        damageLastPage(table);
        {
            ModuleStore store(table);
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
            ModuleStore store(table);
            QVERIFY(store.openStore());
        }
        ModuleStore::rememberCheckedFilesIn({});
    }
};

QTEST_GUILESS_MAIN(CheckedFileMemoTest)
#include "tst_checked_file_memo.moc"
