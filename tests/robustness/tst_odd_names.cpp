// Odd and hostile module names through every way a name reaches the table: the command line's
// --module, a batch file fed to the real program as bytes, and the editor's add path. A name
// finds exactly the row of that name or no module at all, and the table stays as it was.

#include "AppSettings.h"
#include "CliOptions.h"
#include "CliTestSupport.h"
#include "CsvText.h"
#include "FixtureTable.h"
#include "ModuleStore.h"
#include "RecordingSeams.h"
#include "TableFiles.h"
#include "UiContext.h"
#include "WindowDriver.h"
#include "frm_Varnob.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString type = QStringLiteral("室内");
const QString colour = QStringLiteral("全彩");

// Rows whose designation is one of the odd texts are 250 mm wide, the others 320 mm: an
// estimate of 5 m then shows 5 for the odd row and 5.12 for any other, so a name that reached
// the wrong row shows.
ModuleRecord row(const QString &designation, double width) {
    ModuleRecord record = FixtureModule(type, colour, designation, 4);
    record.宽度 = width;
    return record;
}

QList<ModuleRecord> readTable(const QString &path) {
    ModuleStore store(path);
    QList<ModuleRecord> rows;
    const auto listed = store.openStore() ? store.listRows(RowOrder::EditorOrder)
                                          : Result<RowCursor>(NoticeText(QStringLiteral("未打开")));
    if (!listed) {
        qWarning("%s", qPrintable(listed.notice().text));
        return rows;
    }
    for (RowCursor cursor = *listed; !cursor.atEnd(); cursor.moveNext()) {
        const auto row = cursor.current();
        if (!row) {
            qWarning("%s", qPrintable(row.notice().text));
            return rows;
        }
        rows << *row;
    }
    return rows;
}

// The one data row of a CSV result, by column name.
QHash<QString, QString> onlyResultRow(const QString &csv) {
    const auto rows = ParseCsv(csv);
    QHash<QString, QString> result;
    if (!rows || rows->size() != 2)
        return result;
    for (qsizetype c = 0; c < rows->at(0).size(); ++c)
        result.insert(rows->at(0).at(c), rows->at(1).value(c));
    return result;
}

} // namespace

class OddNamesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString tablePath;
    QList<ModuleRecord> tableBefore;

private slots:
    void init();
    void oddName_data();
    void oddName();
};

void OddNamesTest::init() {
    QVERIFY(dir.isValid());
    if (!tablePath.isEmpty())
        QFile::remove(tablePath);
    // The designations the table holds besides the plain P4 and P10.
    tablePath = CreateFixtureTable(dir.path(), {row("P4", 320), row("P10", 320), row("P4'", 250),
                                                row("'; DROP TABLE 单元模组参数表; --", 250),
                                                row(QString(100000, u'W'), 250),
                                                row(QStringLiteral("P4\u200F"), 250)});
    QVERIFY(!tablePath.isEmpty());
    tableBefore = readTable(tablePath);
    QCOMPARE(tableBefore.size(), 6);
}

void OddNamesTest::oddName_data() {
    QTest::addColumn<QByteArray>("designation"); // as bytes, so it can be invalid UTF-8
    QTest::addColumn<bool>("stored");            // whether the table has a row of that name

    QTest::newRow("single quote, stored") << QByteArray("P4'") << true;
    QTest::newRow("double quote") << QByteArray("P\"4") << false;
    QTest::newRow("DROP TABLE, stored") << QByteArray("'; DROP TABLE 单元模组参数表; --") << true;
    QTest::newRow("DELETE after a quote")
        << QByteArray("x'); DELETE FROM 单元模组参数表; --") << false;
    // LIKE would take these for wildcards and find P4.
    QTest::newRow("percent") << QByteArray("%") << false;
    QTest::newRow("underscore") << QByteArray("P_") << false;
    QTest::newRow("100k characters, stored") << QByteArray(100000, 'W') << true;
    // A name cut at the NUL would find P4.
    QTest::newRow("NUL") << QByteArray("P4\0x", 4) << false;
    QTest::newRow("invalid UTF-8") << QByteArray("P4\xff\xfe") << false;
    QTest::newRow("right-to-left override") << QByteArray("\u202EP4") << false;
    QTest::newRow("right-to-left mark, stored") << QByteArray("P4\u200F") << true;
}

void OddNamesTest::oddName() {
    QFETCH(QByteArray, designation);
    QFETCH(bool, stored);
    const QString odd = QString::fromUtf8(designation);
    const QString name = type + colour + odd;
    const QString noSuchModule = QStringLiteral("没有名为“%1”的模组").arg(name);
    QTemporaryDir settingsDir;
    const QString settingsPath = settingsDir.filePath("ledestimate.ini");

    // --module, in-process so the name arrives exactly, NUL included.
    const CliRunResult estimate =
        RunCliInProcess({"estimate", "--module", name, "--metres", "5", "3", "--format", "csv"},
                        CliEnvironment{tablePath, settingsPath});
    if (stored) {
        QVERIFY2(estimate.exitCode == 0, qPrintable(estimate.err.left(300)));
        QCOMPARE(onlyResultRow(estimate.out).value("displayLength"), QStringLiteral("5"));
    } else {
        QCOMPARE(estimate.exitCode, 1);
        // On standard error the name's control characters are escaped, so the line stays one.
        const QString shownName = QStringLiteral("没有名为“%1”的模组").arg(EscapedForOneLine(name));
        QVERIFY2(estimate.err.contains(shownName), qPrintable(estimate.err.left(300)));
    }
    QCOMPARE(readTable(tablePath), tableBefore);

    // A batch, as bytes on the real program's standard input.
    QProcess cli;
    cli.start(QStringLiteral(LEDESTIMATE_CLI_PATH), {"batch", "-", "--data", tablePath});
    QVERIFY(cli.waitForStarted());
    QByteArray cell =
        "\"" + QByteArray(type.toUtf8() + colour.toUtf8() + designation).replace("\"", "\"\"") +
        "\"";
    cli.write("module,metres\n" + cell + ",5 3\n");
    cli.closeWriteChannel();
    QVERIFY(cli.waitForFinished(30000));
    const QHash<QString, QString> batchRow =
        onlyResultRow(QString::fromUtf8(cli.readAllStandardOutput()));
    if (stored) {
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(batchRow.value("displayLength"), QStringLiteral("5"));
        QVERIFY(batchRow.value("error").isEmpty());
    } else {
        QCOMPARE(cli.exitCode(), 1);
        // The batch's cells write control and format characters as escapes.
        QString escaped;
        for (const QChar c : noSuchModule)
            escaped += (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                           ? QStringLiteral("\\u{%1}")
                                 .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                 .toUpper()
                                 .replace(QStringLiteral("\\U{"), QStringLiteral("\\u{"))
                           : QString(c);
        QCOMPARE(batchRow.value("error"), escaped);
    }
    QCOMPARE(readTable(tablePath), tableBefore);

    // The editor's add path: the text as the designation field keeps it, saved as a new row or
    // refused as a duplicate of exactly that name.
    AppSettings settings(settingsPath);
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;
    {
        AddingFlag adding;
        frm_Varnob editor(
            UiContext{prompts, processEnd, opener, settings, CatalogueLocation::file(tablePath)},
            adding);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        WindowDriver driver(&editor);
        QVERIFY(driver.click(QStringLiteral("cmdAdd")));
        QVERIFY(driver.type(QStringLiteral("Combo3(2)"), type));
        QVERIFY(driver.type(QStringLiteral("Combo3(3)"), colour));
        QVERIFY(driver.paste(QStringLiteral("Combo3(1)"), odd));
        QVERIFY(driver.type(QStringLiteral("Text3(0)"), QStringLiteral("4")));
        // A field keeps at most 32767 characters; the name is made of what it kept.
        const QString kept = driver.text(QStringLiteral("Combo3(1)"));
        const QString savedName = type + colour + kept;
        const bool duplicate = stored && kept == odd;
        QVERIFY(driver.click(QStringLiteral("cmdSave")));
        if (savedName.toUtf8().size() > 2000 || savedName.contains(QChar(0))) {
            // A name the team catalogue cannot store (a NUL, or longer than it can index) is
            // refused on every engine.
            QVERIFY(!prompts.texts().isEmpty());
            QCOMPARE(readTable(tablePath), tableBefore);
            return;
        }
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        const QList<ModuleRecord> after = readTable(tablePath);
        if (duplicate) {
            QCOMPARE(
                prompts.texts(),
                QStringList{savedName + QStringLiteral(" 已经存在，请设置《代码》数值进行分类")});
            QCOMPARE(after, tableBefore);
        } else {
            QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.texts().join(u'\n').left(300)));
            QCOMPARE(after.size(), tableBefore.size() + 1);
            qsizetype added = 0;
            for (const ModuleRecord &record : after)
                if (!tableBefore.contains(record)) {
                    QCOMPARE(record.显示屏名称, savedName);
                    QCOMPARE(record.规格, kept);
                    ++added;
                }
            QCOMPARE(added, 1);
        }
    }
    QCOMPARE(QueryOnFile(tablePath, "pragma integrity_check"), QStringList{"ok"});
}

QTEST_MAIN(OddNamesTest)
#include "tst_odd_names.moc"
