// The listings kept in the per-user cache: a table that stands as it stood when it was last
// listed is listed from there, and no other table, changed table or damaged memo ever is.
#include "FixtureTable.h"
#include "ListingMemo.h"
#include "ModuleStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);

// Stands the file where a table untouched for an hour stands, so its state may be remembered.
void settle(const QString &path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(anHourAgo, QFileDevice::FileModificationTime));
}

void execRaw(const QString &path, const QString &sql) {
    QVERIFY2(ExecOnTableFile(path, sql), qPrintable(sql));
}

// Renames a row to a name of the same length and puts back what `keep` names of the change
// counter ("counter") and the time stamp ("time"): with both, the file's size, time and counter
// say nothing happened, as far as they can; with one, only the other tells.
void renameBehindTheFilesBack(const QString &path, const QStringList &keep) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(100);
    const qint64 size = file.size();
    file.close();
    execRaw(path, QStringLiteral("update %1 set 显示屏名称 = '室外全彩P9' where 显示屏名称 = "
                                 "'室外全彩P8'")
                      .arg(ModuleTableName));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.size(), size);
    if (keep.contains(QLatin1String("counter"))) {
        for (const qint64 offset : {24, 92}) { // the counter, and the version it is valid for
            QVERIFY(file.seek(offset));
            QCOMPARE(file.write(header.mid(offset, 4)), 4);
        }
    }
    file.close();
    if (keep.contains(QLatin1String("time")))
        settle(path);
    else
        QVERIFY(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(anHourAgo.addSecs(60), QFileDevice::FileModificationTime));
}

struct Listed {
    QList<qint64> rowIds;
    QStringList names;
};

// `cacheFolder` empty: the table is listed without a memo.
Listed listed(const QString &table, RowOrder order, const QString &cacheFolder) {
    CatalogueLocation location = CatalogueLocation::file(table);
    location.cacheFolder = cacheFolder;
    ModuleStore store(location);
    const auto opened = store.openStore();
    if (!opened) {
        QTest::qFail(qPrintable(opened.notice().text), __FILE__, __LINE__);
        return {};
    }
    auto cursor = store.listRows(order);
    if (!cursor) {
        QTest::qFail(qPrintable(cursor.notice().text), __FILE__, __LINE__);
        return {};
    }
    Listed seen{{}, cursor->names()};
    for (cursor->moveFirst(); !cursor->atEnd(); cursor->moveNext())
        seen.rowIds << cursor->currentRowId().value_or(-1);
    return seen;
}

} // namespace

class ListingMemoTest : public QObject {
    Q_OBJECT

private slots:
    void aTableIsListedFromItsMemoOnlyWhileItStandsAsItWas_data() {
        QTest::addColumn<QString>("tableChange");
        QTest::addColumn<QString>("memoDamage");
        QTest::addColumn<bool>("listedFromMemo");
        QTest::newRow("unchanged as far as the file tells") << "behind its back"
                                                            << "" << true;
        QTest::newRow("another program changed the table") << "committed"
                                                           << "" << false;
        // Each of the two alone must be enough: a size kept and one of them put back.
        QTest::newRow("only the time stamp moved") << "time moved"
                                                   << "" << false;
        QTest::newRow("only the change counter moved") << "counter moved"
                                                       << "" << false;
        QTest::newRow("memo cut short") << "behind its back"
                                        << "cut short" << false;
        QTest::newRow("memo garbled in a name") << "behind its back"
                                                << "garbled" << false;
        QTest::newRow("memo's row count garbled") << "behind its back"
                                                  << "row count" << false;
    }
    void aTableIsListedFromItsMemoOnlyWhileItStandsAsItWas() {
        QFETCH(QString, tableChange);
        QFETCH(QString, memoDamage);
        QFETCH(bool, listedFromMemo);
        QTemporaryDir dir;
        const auto module = [](const char *type, const char *designation, double pitch) {
            return FixtureModule(QString::fromUtf8(type), QStringLiteral("全彩"),
                                 QString::fromUtf8(designation), pitch);
        };
        // Added out of order, so row ids and list order differ.
        const QString table =
            CreateFixtureTable(dir.path(), {module("室外", "P8", 8), module("室内", "P4", 4),
                                            module("室外", "P10", 10), module("室内", "P2.5", 2.5),
                                            module("半室外", "P6", 6)});
        QVERIFY(!table.isEmpty());
        settle(table);
        const QDir cache(dir.filePath(QStringLiteral("cache")));
        const RowOrder orders[] = {RowOrder::EstimateOrder, RowOrder::EditorOrder};
        QList<Listed> before;
        for (const RowOrder order : orders)
            before << listed(table, order, cache.path());

        if (tableChange == QLatin1String("behind its back"))
            renameBehindTheFilesBack(table, {"counter", "time"});
        else if (tableChange == QLatin1String("time moved"))
            renameBehindTheFilesBack(table, {"counter"});
        else if (tableChange == QLatin1String("counter moved"))
            renameBehindTheFilesBack(table, {"time"});
        else
            execRaw(table, QStringLiteral("update %1 set 显示屏名称 = '室外全彩P9' where "
                                          "显示屏名称 = '室外全彩P8'")
                               .arg(ModuleTableName));
        const QStringList memos =
            cache.entryList({QStringLiteral("listing-*")}, QDir::Files, QDir::Name);
        QCOMPARE(memos.size(), 2);
        for (const QString &name : memos) {
            QFile memo(cache.filePath(name));
            QVERIFY(memo.open(QIODevice::ReadWrite));
            if (memoDamage == QLatin1String("cut short")) {
                QVERIFY(memo.resize(memo.size() / 2));
            } else if (memoDamage == QLatin1String("row count")) {
                // Past the memo's mark and version: a count no memo can hold.
                QVERIFY(memo.seek(12));
                QCOMPARE(memo.write(QByteArray(4, '\xff')), 4);
            } else if (memoDamage == QLatin1String("garbled")) {
                // The last name's last character becomes another one.
                QVERIFY(memo.seek(memo.size() - 2));
                QVERIFY(memo.putChar('x'));
            }
        }

        for (int i = 0; i < int(std::size(orders)); ++i) {
            const Listed fromTable = listed(table, orders[i], {});
            const Listed now = listed(table, orders[i], cache.path());
            if (listedFromMemo) // the table truly lists otherwise now
                QVERIFY(before[i].names != fromTable.names);
            const Listed &expected = listedFromMemo ? before[i] : fromTable;
            QCOMPARE(now.names, expected.names);
            QCOMPARE(now.rowIds, expected.rowIds);
        }
    }

    // Tables tried once do not fill the cache: the oldest listings go, the newest stays.
    void onlyTheNewestListingsAreKept() {
        QTemporaryDir dir;
        const ListingMemo memo(dir.path(), QStringLiteral("estimate"));
        const Listing listing{{1, 2}, {QStringLiteral("室内全彩P4"), QStringLiteral("室外全彩P8")}};
        const int written = ListingMemo::rememberedListings + 5;
        FileFingerprint fingerprint;
        for (int i = 0; i < written; ++i) {
            fingerprint = {dir.filePath(QStringLiteral("表%1.dat").arg(i)), 4096,
                           anHourAgo.toMSecsSinceEpoch(), quint32(i)};
            memo.remember(fingerprint, listing);
        }
        const QStringList memos =
            QDir(dir.path()).entryList({QStringLiteral("listing-*")}, QDir::Files);
        QCOMPARE(memos.size(), ListingMemo::rememberedListings);
        const auto recalled = memo.recall(fingerprint);
        QVERIFY(recalled);
        QCOMPARE(recalled->names, listing.names);
    }
};

QTEST_GUILESS_MAIN(ListingMemoTest)
#include "tst_listing_memo.moc"
