// Damaged and odd module table files, each opened through every way the program opens one: the
// store itself, the command line and the estimate window's start. Each file either opens, opens
// read-only, or is refused with a clear one-line reason; no file is ever created, and a file the
// program refuses or may not change keeps every byte.

#include "AppSettings.h"
#include "CliTestSupport.h"
#include "FixtureTable.h"
#include "ModuleStore.h"
#include "RecordingSeams.h"
#include "TableFiles.h"
#include "UiContext.h"
#include "WindowDriver.h"
#include "frm_modifydata.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <unistd.h>

enum class Outcome { Opens, OpensReadOnly, Refuses };
Q_DECLARE_METATYPE(Outcome)

namespace {

const QString firstModule = QStringLiteral("室内全彩P4");
const QString lastModule = QStringLiteral("室外全彩P16");
const QStringList fixtureNames{firstModule, QStringLiteral("室内全彩P10"), lastModule};

// One damaged file, made afresh for each way of opening it.
struct DamagedTable {
    QString path;                     // what the program is told to open
    QString folder;                   // everything the case made lives under here
    QStringList names;                // the module list, when it opens
    QString estimable;                // a module an estimate works with, when it opens
    std::unique_ptr<QProcess> holder; // another process holding the file, when locked
    QString lockedFolder;             // a folder made read-only, given back its rights at the end

    ~DamagedTable() {
        if (holder) {
            holder->closeWriteChannel();
            holder->waitForFinished(5000);
        }
        if (!lockedFolder.isEmpty())
            QFile::setPermissions(lockedFolder,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QString fixtureTable(const QString &folder) {
    return CreateFixtureTable(folder, {FixtureModule("室内", "全彩", "P4", 4),
                                       FixtureModule("室内", "全彩", "P10", 10),
                                       FixtureModule("室外", "全彩", "P16", 16)});
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites the root page of the editor's index with bytes no page can hold: damage that no
// read of the start or of an estimate meets, which only the whole-file check finds.
void overwriteEditorIndex(const QString &path) {
    const int page = QueryOnFile(path, QStringLiteral("select rootpage from sqlite_master where "
                                                      "name = '单元模组参数表_编辑顺序'"))
                         .value(0)
                         .toInt();
    QVERIFY(page > 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 pageBytes = 4096;
    QVERIFY(file.seek((page - 1) * pageBytes));
    QCOMPARE(file.write(QByteArray(pageBytes, '\xa5')), pageBytes);
}

// A table caught in the middle of a large change: the file as the engine had written it so far
// and the journal that undoes it, as a crash leaves them. A small page cache makes the engine
// write changed pages into the file before the commit, so only a rollback gives the table back.
void leaveJournalBehind(const QString &scratch, const QString &path) {
    const QString original = fixtureTable(scratch);
    QVERIFY(!original.isEmpty());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "midway");
        db.setDatabaseName(original);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("pragma cache_size = 10"));
        QVERIFY(query.exec("begin"));
        QVERIFY(query.exec("update 单元模组参数表 set 显示屏名称 = 'x' || 显示屏名称"));
        QVERIFY(query.prepare("insert into 单元模组参数表 (显示屏名称, 接口类型) values (?, ?)"));
        for (int i = 0; i < 2000; ++i) {
            query.addBindValue(QStringLiteral("filler-%1").arg(i));
            query.addBindValue(QString(500, u'x'));
            QVERIFY(query.exec());
        }
        QVERIFY(QFile::exists(original + "-journal"));
        writeFile(path, readFile(original));
        writeFile(path + "-journal", readFile(original + "-journal"));
        QVERIFY(QSqlQuery(db).exec("rollback"));
    }
    QSqlDatabase::removeDatabase("midway");
    // Without its journal the file would hold the half-done change.
    QVERIFY(readFile(path) != readFile(original));
}

void holdExclusively(DamagedTable &table) {
    table.holder = std::make_unique<QProcess>();
    table.holder->start(QStringLiteral(LEDESTIMATE_TABLE_WRITER), {"hold", table.path});
    QVERIFY(table.holder->waitForStarted());
    QVERIFY(table.holder->waitForReadyRead(10000));
    QCOMPARE(table.holder->readLine().trimmed(), QByteArray("held"));
}

std::unique_ptr<DamagedTable> makeDamage(const QString &damage, const QString &folder) {
    auto table = std::make_unique<DamagedTable>();
    table->folder = folder;
    table->path = QDir(folder).filePath("Varno.dat");
    table->names = fixtureNames;
    table->estimable = firstModule;
    const QString scratch = folder + "-scratch";
    QDir().mkpath(scratch);

    const auto fixtureAt = [&](const QString &path) {
        const QString made = fixtureTable(scratch);
        if (made.isEmpty() || !QFile::rename(made, path))
            qWarning("fixture table not made at %s", qPrintable(path));
    };
    const auto alter = [&](const QStringList &statements) {
        fixtureAt(table->path);
        if (!ExecOnFile(table->path, statements))
            qWarning("damage %s not made", qPrintable(damage));
    };

    if (damage == "missing") {
    } else if (damage == "directory") {
        QDir().mkpath(table->path);
    } else if (damage == "zero length") {
        writeFile(table->path, {});
    } else if (damage == "random bytes") {
        QByteArray bytes(8192, '\0');
        QRandomGenerator random(12);
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        writeFile(table->path, bytes);
    } else if (damage == "header only" || damage == "cut short") {
        const QByteArray whole = readFile(fixtureTable(scratch));
        writeFile(table->path, whole.left(damage == "header only" ? 100 : whole.size() / 2));
    } else if (damage == "another SQLite file") {
        ExecOnFile(table->path, {"create table 报价 (金额 integer)"});
    } else if (damage == "empty table") {
        alter({"delete from 单元模组参数表"});
        table->names.clear();
        table->estimable.clear();
    } else if (damage == "renamed column") {
        alter({"alter table 单元模组参数表 rename column 宽度 to 模组宽度"});
    } else if (damage == "dropped column") {
        alter({"alter table 单元模组参数表 drop column 代码"});
    } else if (damage == "view in place of the table") {
        alter({"alter table 单元模组参数表 rename to 旧表",
               "create view 单元模组参数表 as select * from 旧表"});
    } else if (damage == "text in number columns") {
        alter({"update 单元模组参数表 set 宽度 = 'abc', 最大功率 = '' where 点间距 = 16"});
    } else if (damage == "NULL names") {
        alter({"update 单元模组参数表 set 显示屏名称 = NULL where 点间距 = 16"});
        table->names.last().clear();
    } else if (damage == "read-only file") {
        fixtureAt(table->path);
        QFile::setPermissions(table->path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    } else if (damage == "read-only folder") {
        table->path = QDir(folder).filePath("readonly/Varno.dat");
        QDir().mkpath(QDir(folder).filePath("readonly"));
        fixtureAt(table->path);
        table->lockedFolder = QDir(folder).filePath("readonly");
        QFile::setPermissions(table->lockedFolder, QFile::ReadOwner | QFile::ExeOwner);
    } else if (damage == "WAL mode") {
        alter({"pragma journal_mode = wal"});
    } else if (damage == "dangling symlink") {
        QFile::link(QDir(folder).filePath("gone.dat"), table->path);
    } else if (damage == "leftover journal") {
        leaveJournalBehind(scratch, table->path);
    } else if (damage == "an index page overwritten") {
        fixtureAt(table->path);
        overwriteEditorIndex(table->path);
    } else if (damage == "locked by another process") {
        fixtureAt(table->path);
        holdExclusively(*table);
    } else {
        qFatal("no such damage: %s", qPrintable(damage));
    }
    return table;
}

// A refusal is one line: it goes into one message box or one line on standard error.
void verifyReason(const QString &text, const QString &reason) {
    QVERIFY2(!text.trimmed().isEmpty(), "no reason given");
    QVERIFY2(!text.trimmed().contains(u'\n'), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
}

void throughStore(const DamagedTable &table, Outcome expected, const QString &reason) {
    ModuleStore store(table.path);
    const auto opened = store.openStore();
    if (expected == Outcome::Refuses) {
        QVERIFY2(!opened, "opened a file it should refuse");
        verifyReason(opened.notice().text, reason);
        return;
    }
    QVERIFY2(opened, qPrintable(opened ? QString() : opened.notice().text));
    QCOMPARE(store.isReadOnly(), expected == Outcome::OpensReadOnly);
    const auto listed = store.listRows(RowOrder::EstimateOrder);
    QVERIFY2(listed, qPrintable(listed ? QString() : listed.notice().text));
    const RowCursor &rows = *listed;
    QCOMPARE(rows.names(), table.names);
    if (expected != Outcome::OpensReadOnly)
        return;
    const auto inserted = store.insertRow(FixtureModule("室内", "全彩", "P5", 5));
    QVERIFY(!inserted);
    QVERIFY2(inserted.notice().text.contains("只读"), qPrintable(inserted.notice().text));
    const auto updated = store.updateRow(rows, FixtureModule("室内", "全彩", "P5", 5));
    QVERIFY(!updated);
    QVERIFY2(updated.notice().text.contains("只读"), qPrintable(updated.notice().text));
    const auto deleted = store.deleteRow(rows);
    QVERIFY(!deleted);
    QVERIFY2(deleted.notice().text.contains("只读"), qPrintable(deleted.notice().text));
}

void throughCommandLine(const DamagedTable &table, Outcome expected, const QString &reason,
                        const QString &settingsPath) {
    const CliEnvironment environment{table.path, settingsPath};
    const CliRunResult modules = RunCliInProcess({"modules"}, environment);
    const CliRunResult estimate = RunCliInProcess(
        {"estimate", "--module", table.estimable, "--metres", "5", "3"}, environment);
    if (expected == Outcome::Refuses) {
        QCOMPARE(modules.exitCode, 1);
        verifyReason(modules.err, reason);
        QVERIFY(modules.out.isEmpty());
        QCOMPARE(estimate.exitCode, 1);
        verifyReason(estimate.err, reason);
        return;
    }
    QCOMPARE(modules.exitCode, 0);
    const QString listed = table.names.isEmpty() ? QString() : table.names.join(u'\n') + u'\n';
    QCOMPARE(modules.out, listed);
    if (!table.estimable.isEmpty())
        QVERIFY2(estimate.exitCode == 0, qPrintable(estimate.err));
}

void throughWindowStart(const DamagedTable &table, Outcome expected, const QString &reason,
                        const QString &settingsPath) {
    AppSettings settings(settingsPath);
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;
    frm_modifydata window(
        UiContext{prompts, processEnd, opener, settings, CatalogueLocation::file(table.path)});
    const bool loaded = window.load();
    if (expected == Outcome::Refuses) {
        // Damage that only the whole-file check finds: the check runs beside the window from
        // its first paint on, and its refusal comes by itself.
        if (loaded) {
            QVERIFY(processEnd.exitCodes.isEmpty());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTRY_VERIFY(!processEnd.exitCodes.isEmpty());
        }
        QCOMPARE(processEnd.exitCodes, QList<int>{1});
        QCOMPARE(prompts.shown.size(), 1);
        verifyReason(prompts.shown[0].text, reason);
        return;
    }
    QVERIFY2(loaded, qPrintable(prompts.texts().join(u'\n')));
    QVERIFY(processEnd.exitCodes.isEmpty());
    auto *picker = window.findChild<QComboBox *>("Combo1");
    QVERIFY(picker);
    QStringList listed;
    for (int i = 0; i < picker->count(); ++i)
        listed << picker->itemText(i);
    QCOMPARE(listed, table.names);
    if (table.estimable.isEmpty())
        return;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowDriver driver(&window);
    QVERIFY(driver.pick(QStringLiteral("Combo1"), table.estimable));
    QVERIFY(driver.type(QStringLiteral("Text1(1)"), QStringLiteral("5")));
    QVERIFY(driver.type(QStringLiteral("Text1(2)"), QStringLiteral("3")));
    QVERIFY(driver.click(QStringLiteral("Command1")));
    QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    QCOMPARE(driver.text(QStringLiteral("Text2(0)")), QStringLiteral("5.12"));
}

} // namespace

class DamagedTablesTest : public QObject {
    Q_OBJECT

private slots:
    void damagedTable_data();
    void damagedTable();
    void aPressBeforeTheCheckEndsWaitsForIt();
};

void DamagedTablesTest::damagedTable_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<Outcome>("expected");
    QTest::addColumn<QString>("reason"); // what a refusal must say, beside the engine's text

    const auto refuses = [](const char *damage, const char *reason) {
        QTest::newRow(damage) << QString(damage) << Outcome::Refuses << QString::fromUtf8(reason);
    };
    const auto opens = [](const char *damage, Outcome outcome = Outcome::Opens) {
        QTest::newRow(damage) << QString(damage) << outcome << QString();
    };
    refuses("missing", "找不到");
    refuses("directory", "文件夹");
    refuses("zero length", "不是 SQLite");
    refuses("random bytes", "不是 SQLite");
    refuses("header only", "Varno.dat");
    refuses("cut short", "Varno.dat");
    refuses("another SQLite file", "没有数据表");
    opens("empty table");
    refuses("renamed column", "宽度");
    refuses("dropped column", "代码");
    refuses("view in place of the table", "视图");
    // A value that is no number reads as none: each estimate with that module names the value,
    // and every other module stays usable.
    opens("text in number columns");
    opens("NULL names");
    opens("read-only file", Outcome::OpensReadOnly);
    opens("read-only folder", Outcome::OpensReadOnly);
    opens("WAL mode");
    refuses("dangling symlink", "找不到");
    // The engine rolls the journal back: the table as it was before the interrupted change.
    opens("leftover journal");
    refuses("locked by another process", "正被另一个程序使用");
    refuses("an index page overwritten", "已损坏");
}

// The window paints before the whole-file check has read the table; a "确定" that comes before
// its verdict waits for it, and on a damaged table estimates nothing.
void DamagedTablesTest::aPressBeforeTheCheckEndsWaitsForIt() {
    QTemporaryDir dir;
    const QString table = fixtureTable(dir.path());
    overwriteEditorIndex(table);
    AppSettings settings(dir.filePath("ledestimate.ini"));
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;
    frm_modifydata window(
        UiContext{prompts, processEnd, opener, settings, CatalogueLocation::file(table)});
    QVERIFY2(window.load(), qPrintable(prompts.texts().join(u'\n')));
    window.findChild<QLineEdit *>("Text1(1)")->setText("5");
    window.findChild<QLineEdit *>("Text1(2)")->setText("3");
    for (int press = 0; press < 2; ++press)
        window.findChild<QPushButton *>("Command1")->click();
    QCOMPARE(processEnd.exitCodes, QList<int>{1});
    QCOMPARE(prompts.shown.size(), 1);
    verifyReason(prompts.shown[0].text, QStringLiteral("已损坏"));
    QCOMPARE(window.findChild<QLineEdit *>("Text2(0)")->text(), QString());
}

void DamagedTablesTest::damagedTable() {
    QFETCH(QString, damage);
    QFETCH(Outcome, expected);
    QFETCH(QString, reason);

    if (expected == Outcome::OpensReadOnly && geteuid() == 0) {
        // Permission bits do not bind root, so root would rightly open these files for writing.
        // The row runs again as an ordinary user, who makes the files for itself.
        const QString runuser = QStandardPaths::findExecutable("runuser", {"/usr/sbin", "/sbin"});
        if (runuser.isEmpty() || !QFile::exists("/etc/passwd") ||
            !readFile("/etc/passwd").contains("\nnobody:"))
            QSKIP("root ignores file permissions and there is no runuser/nobody to run this "
                  "row as an ordinary user");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", "/tmp");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const QString row =
            QStringLiteral("damagedTable:") + QString::fromUtf8(QTest::currentDataTag());
        child.start(runuser, {"-u", "nobody", "--", QCoreApplication::applicationFilePath(), row});
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(output));
        QVERIFY2(output.contains("PASS   : DamagedTablesTest::damagedTable(" +
                                 QString::fromUtf8(QTest::currentDataTag())),
                 qPrintable(output));
        return;
    }

    QTemporaryDir settingsDir;
    const QString settingsPath = settingsDir.filePath("ledestimate.ini");
    enum Front { Store, CommandLine, WindowStart };
    for (const Front front : {Store, CommandLine, WindowStart}) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath("case");
        QVERIFY(QDir().mkpath(folder));
        const auto table = makeDamage(damage, folder);
        QVERIFY(!QTest::currentTestFailed());
        const QMap<QString, QByteArray> before = FolderContents(folder);

        switch (front) {
        case Store:
            throughStore(*table, expected, reason);
            break;
        case CommandLine:
            throughCommandLine(*table, expected, reason, settingsPath);
            break;
        case WindowStart:
            throughWindowStart(*table, expected, reason, settingsPath);
            break;
        }
        if (QTest::currentTestFailed()) {
            qWarning("failed through front %d", int(front));
            return;
        }

        const QMap<QString, QByteArray> after = FolderContents(folder);
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            QVERIFY2(before.contains(it.key()), qPrintable("created: " + it.key()));
        if (expected != Outcome::Opens)
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                QVERIFY2(after.value(it.key()) == it.value(), qPrintable("changed: " + it.key()));
    }
}

QTEST_MAIN(DamagedTablesTest)
#include "tst_damaged_tables.moc"
