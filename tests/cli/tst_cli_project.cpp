// `project` of the command line, in-process on a temporary table: a project built screen by
// screen, the table moved under it, and its quote in every format with the same 合计.
#include "AppSettings.h"
#include "CliTestSupport.h"
#include "FixtureTable.h"
#include "ProjectFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Both names must match the modules that init() writes into each fresh table.
const QString p10 = QStringLiteral("室内全彩P10");
const QString p16 = QStringLiteral("户外全彩P16");
// initTestCase sets this as the editor password, and init() feeds it as the answer to the price
// import's prompt.
const QString editorPassword = QStringLiteral("口令 1");

// Output that is not a JSON object gives an empty object, so the lookups after it read as missing.
QJsonObject jsonOf(const QString &text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

class CliProjectTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void screensAddedKeepWhatWasTyped();
    void faults_data();
    void faults();
    void movedTableNeedsAChoice();
    void everyFormatHasTheSameTotal();
    void importTakesEveryRowOrNone();
    void valuesBeginningWithDashes_data();
    void valuesBeginningWithDashes();

private:
    // Every run uses environment_, whose dataPath init() replaces before each test.
    CliRunResult run(const QStringList &args) { return RunCliInProcess(args, environment_); }
    // A project of three screens: 主屏, 2 × 侧屏 and 3 × 条屏.
    void makeProject();

    QTemporaryDir dir_;
    QString tablePath_;
    QString projectPath_;
    // Holds the answers handed out when a command asks for a secret. init() refills it before the
    // import.
    ScriptedSecrets secrets_;
    CliEnvironment environment_;
};

void CliProjectTest::initTestCase() {
    // Test mode sends QStandardPaths lookups to test locations, so the in-process runs do not use
    // the user's folders.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
    // The data path is left empty here because init() creates a new table before every test.
    environment_ = {QString(), dir_.filePath("ledestimate.ini"), &secrets_};
    AppSettings settings(environment_.settingsPath);
    // The password must be set before init() runs its first price import, which asks for it.
    QVERIFY(settings.setPassword(GateId::Editor, editorPassword).ok());
}

void CliProjectTest::init() {
    // Every test starts from an unmoved table and no project.
    tablePath_ = CreateFixtureTable(dir_.path(), {FixtureModule("室内", "全彩", "P10", 10),
                                                  FixtureModule("户外", "全彩", "P16", 16)});
    QVERIFY(!tablePath_.isEmpty());
    environment_.dataPath = tablePath_;
    projectPath_ = dir_.filePath(QStringLiteral("体育馆.ledproj"));
    // Removing any old project lets `project new` and the byte comparisons start from nothing.
    QFile::remove(projectPath_);
    QFile prices(dir_.filePath(QStringLiteral("prices.csv")));
    QVERIFY(prices.open(QIODevice::WriteOnly));
    // Two price rows, one for each fixture module, keyed by the module names.
    prices.write(QStringLiteral("%1,123.45,0.5\n%2,321.09,1.25\n").arg(p10, p16).toUtf8());
    prices.close();
    secrets_.answers = QStringList{editorPassword};
    const CliRunResult imported = run({"prices", "--import", prices.fileName()});
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
}

// The three add steps size their screens in three ways: metres, modules and pixels. The last step
// sets the quote number, date, markup and tax.
void CliProjectTest::makeProject() {
    const QList<QStringList> steps{
        {"new", projectPath_, "--customer", "某体育馆", "--project", "主场馆"},
        {"add", projectPath_, "--name", "主屏", "--module", p10, "--metres", "5", "3"},
        {"add", projectPath_, "--name", "侧屏", "--count", "2", "--module", p16, "--modules", "8",
         "4", "--steel-kg", "75.5"},
        {"add", projectPath_, "--name", "条屏", "--count", "3", "--module", p10, "--pixels", "320",
         "32", "--two-phase"},
        {"set", projectPath_, "--number", "Q-100", "--date", "2026-12-13", "--markup", "10",
         "--tax", "13"},
    };
    for (const QStringList &step : steps) {
        const CliRunResult done = run(QStringList{"project"} + step);
        // A failed QVERIFY here returns only from makeProject, so the calling test keeps running
        // after the failure message.
        QVERIFY2(done.exitCode == 0, qPrintable(step.join(u' ') + done.err));
    }
}

void CliProjectTest::screensAddedKeepWhatWasTyped() {
    makeProject();
    // With --as-typed the sizes are stored exactly as given, spaces and comma included. The
    // newline in the name comes back as a space.
    QVERIFY(run({"project", "add", projectPath_, "--name", "角屏\n二号", "--module", p10,
                 "--metres", " 2 ", "1,5", "--as-typed"})
                .exitCode == 0);
    const auto project = LoadProjectFile(projectPath_);
    QVERIFY(project.ok());
    QCOMPARE(project->screens.size(), 4);
    QCOMPARE(project->header.customer, QStringLiteral("某体育馆"));
    QCOMPARE(project->header.number, QStringLiteral("Q-100"));
    // The markup rate is stored as the typed text "10", not as a number.
    QCOMPARE(project->rates.markupRate, std::optional<QString>(QStringLiteral("10")));
    QCOMPARE(project->screens[1].count, 2);
    QCOMPARE(project->screens[1].steelKilograms, QStringLiteral("75.5"));
    // The second screen was added with --modules, so its size mode records that.
    QCOMPARE(project->screens[1].inputs.sizeMode, SizeMode::ByModules);
    QVERIFY(project->screens[2].inputs.twoPhase);
    QCOMPARE(project->screens[3].name, QStringLiteral("角屏 二号"));
    QCOMPARE(project->screens[3].inputs.across, QStringLiteral(" 2 "));
    QCOMPARE(project->screens[3].inputs.down, QStringLiteral("1,5"));
    // The project file stores the module row itself, so the quote can later be checked against the
    // table.
    QCOMPARE(project->screens[0].module.显示屏名称, p10);

    const CliRunResult list = run({"project", "list", projectPath_});
    QVERIFY2(list.exitCode == 0, qPrintable(list.err));
    // The listing has five lines, one more than the four screens.
    QCOMPARE(list.out.count(u'\n'), 5);
    QVERIFY(list.out.contains(QStringLiteral("条屏")));
    const CliRunResult show = run({"project", "show", projectPath_, "--format", "json"});
    QVERIFY2(show.exitCode == 0, qPrintable(show.err));
    const QJsonArray screens = jsonOf(show.out)[QStringLiteral("screens")].toArray();
    QCOMPARE(screens.size(), 4);
    QCOMPARE(screens[2][QStringLiteral("count")].toInt(), 3);
    // Each screen in `show` JSON carries a non-empty list of fields.
    QVERIFY(!screens[0][QStringLiteral("fields")].toArray().isEmpty());
}

// Each row gives the arguments, the expected exit code and a fragment of the error. Usage faults
// exit 2; the other failures exit 1.
void CliProjectTest::faults_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    // A folder that does not exist, so `new` fails with exit 1.
    const QString missing = QStringLiteral("/nonexistent/folder/p.ledproj");
    QTest::newRow("no subcommand") << QStringList{"project"} << 2 << "子命令";
    QTest::newRow("unknown subcommand") << QStringList{"project", "open"} << 2 << "open";
    QTest::newRow("new into a missing folder")
        << QStringList{"project", "new", missing} << 1 << "不存在";
    QTest::newRow("add without a name")
        << QStringList{"project", "add", "P", "--module", p10, "--metres", "5", "3"} << 2
        << "--name";
    // A name of 65 characters is refused, and the message names the 64 limit.
    QTest::newRow("name too long")
        << QStringList{"project",  "add", "P",        "--name", QString(65, u'屏'),
                       "--module", p10,   "--metres", "5",      "3"}
        << 2 << "64";
    QTest::newRow("count zero") << QStringList{"project", "add",      "P", "--name",
                                               "a",       "--count",  "0", "--module",
                                               p10,       "--metres", "5", "3"}
                                << 2 << "1 到 9999";
    QTest::newRow("unknown module")
        << QStringList{"project",  "add",      "P",        "--name", "a",
                       "--module", "无此模组", "--metres", "5",      "3"}
        << 1 << "无此模组";
    QTest::newRow("rate not a percentage")
        << QStringList{"project", "set", "P", "--tax", "百分之三"} << 2 << "--tax";
    QTest::newRow("quote to pdf without a file")
        << QStringList{"project", "quote", "P", "--format", "pdf"} << 2 << "-o";
    // An unknown --use value exits with 1, not with the usage code 2.
    QTest::newRow("unknown choice")
        << QStringList{"project", "list", "P", "--use", "both"} << 1 << "--use";
}

// A refusal must leave the project file byte for byte as it was, and give a single-line message.
void CliProjectTest::faults() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    makeProject();
    const QByteArray before = [&] {
        QFile file(projectPath_);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // The anchored pattern replaces only an argument that is exactly "P". "project" and the option
    // names stay as they are.
    args.replaceInStrings(QRegularExpression(QStringLiteral("^P$")), projectPath_);
    const CliRunResult result = run(args);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(says), qPrintable(result.err));
    QCOMPARE(result.err.count(u'\n'), 1);
    QFile file(projectPath_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// The table is changed under the saved project. The P10 row has its 最大功率 doubled, and the P16 row
// is deleted.
void CliProjectTest::movedTableNeedsAChoice() {
    makeProject();
    QVERIFY(ExecOnTableFile(tablePath_, QStringLiteral("update 单元模组参数表 set 最大功率 = "
                                                       "最大功率 * 2 where 显示屏名称 = '%1'")
                                            .arg(p10)));
    QVERIFY(ExecOnTableFile(
        tablePath_, QStringLiteral("delete from 单元模组参数表 where 显示屏名称 = '%1'").arg(p16)));

    // Without --use, the quote refuses with exit 1. It lists each change against its screen and
    // prints nothing to standard output.
    const CliRunResult unchosen = run({"project", "quote", projectPath_, "--format", "json"});
    QCOMPARE(unchosen.exitCode, 1);
    QVERIFY2(unchosen.err.contains(QStringLiteral("主屏：最大功率")), qPrintable(unchosen.err));
    QVERIFY(unchosen.err.contains(QStringLiteral("侧屏：模组已不在参数表中")));
    QVERIFY(unchosen.out.isEmpty());

    const CliRunResult saved =
        run({"project", "quote", projectPath_, "--format", "json", "--use", "saved"});
    QVERIFY2(saved.exitCode == 0, qPrintable(saved.err));
    const CliRunResult table =
        run({"project", "quote", projectPath_, "--format", "json", "--use", "table"});
    QVERIFY2(table.exitCode == 0, qPrintable(table.err));
    // With the saved values the gone module is still quoted; with the table it is left out.
    QCOMPARE(jsonOf(saved.out)[QStringLiteral("screens")].toArray().size(), 3);
    QCOMPARE(jsonOf(table.out)[QStringLiteral("screens")].toArray().size(), 2);
    // Warnings are joined with '|' so one contains() check covers the whole list.
    QVERIFY(jsonOf(table.out)[QStringLiteral("warnings")]
                .toVariant()
                .toStringList()
                .join(u'|')
                .contains(QStringLiteral("侧屏：模组已不在参数表中")));
    // `show` with the saved values marks the screen whose module is gone.
    const CliRunResult show = run({"project", "show", projectPath_, "--use", "saved"});
    QVERIFY(show.out.contains(QStringLiteral("侧屏 × 2（模组已不在参数表中）")));
}

void CliProjectTest::everyFormatHasTheSameTotal() {
    makeProject();
    const CliRunResult json = run({"project", "quote", projectPath_, "--format", "json"});
    QVERIFY2(json.exitCode == 0, qPrintable(json.err));
    const double total =
        jsonOf(json.out)[QStringLiteral("totals")][QStringLiteral("total")].toDouble();
    QVERIFY(total > 0);
    // The JSON total as text with two decimals, for example 1234.5 gives "1234.50". Every other
    // format must show this same string.
    const QString fen = QString::number(total, 'f', 2);

    const CliRunResult csv = run({"project", "quote", projectPath_, "--format", "csv"});
    QVERIFY(csv.exitCode == 0);
    // CSV lines end in CRLF. The last line carrying the 合计 label must hold the total.
    const QStringList totals =
        csv.out.split(QStringLiteral("\r\n")).filter(QStringLiteral("合计（元）"));
    QCOMPARE(totals.last(), QStringLiteral("合计（元）,") + fen);

    const CliRunResult text = run({"project", "quote", projectPath_});
    QVERIFY(text.out.contains(QStringLiteral("合计（元）：")));

    const QString book = dir_.filePath(QStringLiteral("工程报价.xlsx"));
    const CliRunResult xlsx =
        run({"project", "quote", projectPath_, "--format", "xlsx", "-o", book});
    QVERIFY2(xlsx.exitCode == 0, qPrintable(xlsx.err));
    // openpyxl reads what a spreadsheet stores: the sheet names, the summary's formulas, and
    // the values stored beside them.
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {"-c",
         "import sys, openpyxl\n"
         "f = openpyxl.load_workbook(sys.argv[1])\n"
         "v = openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
         "print('|'.join(f.sheetnames))\n"
         "s = f['汇总']; d = v['汇总']\n"
         "for row in s.iter_rows():\n"
         "    for c in row:\n"
         "        if isinstance(c.value, str) and c.value.startswith(\"='\"): print(c.value)\n"
         "        if c.value == '合计（元）': print('total', '%.2f' % d.cell(c.row, c.column + "
         "1).value)\n",
         book});
    QVERIFY(python.waitForFinished(60000));
    const QString read = QString::fromUtf8(python.readAllStandardOutput());
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QStringList lines = read.split(u'\n', Qt::SkipEmptyParts);
    // The summary sheet comes first, then one sheet per screen, named by its number and name.
    QCOMPARE(lines.value(0), QStringLiteral("汇总|1 主屏|2 侧屏|3 条屏"));
    QVERIFY2(lines.value(1).startsWith(QStringLiteral("='1 主屏'!I")), qPrintable(read));
    QVERIFY(lines.value(3).startsWith(QStringLiteral("='3 条屏'!I")));
    // The value stored beside the 合计 label must equal the JSON total to the cent.
    QCOMPARE(lines.last(), QStringLiteral("total ") + fen);

    // The PDF from the real program, which loads its PDF writer for it.
    const QString pdf = dir_.filePath(QStringLiteral("工程报价.pdf"));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The separate program gets its own home directory inside the temporary one. It also receives
    // the table and settings by option, since it does not see environment_.
    env.insert(QStringLiteral("LEDESTIMATE_HOME"), dir_.filePath(QStringLiteral("home")));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(LEDESTIMATE_CLI_PATH),
                  {"project", "quote", projectPath_, "--format", "pdf", "-o", pdf, "--data",
                   tablePath_, "--settings", environment_.settingsPath});
    QVERIFY(program.waitForFinished(60000));
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    QVERIFY(pdftotext.waitForFinished(60000));
    const QString pdfText = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // One 本屏小计 for each of the three screens.
    QCOMPARE(pdfText.count(QStringLiteral("本屏小计")), 3);
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("合计（元）\\s+([0-9,]+\\.[0-9]{2})")).match(pdfText);
    QVERIFY2(shown.hasMatch(), qPrintable(pdfText));
    QCOMPARE(shown.captured(1).remove(u','), fen);
}

// An import with one bad row must add nothing. A clean file must add every row.
void CliProjectTest::importTakesEveryRowOrNone() {
    QVERIFY(run({"project", "new", projectPath_}).exitCode == 0);
    const QString batch = dir_.filePath(QStringLiteral("screens.csv"));
    const auto write = [&](const QString &text) {
        QFile file(batch);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    };
    write(QStringLiteral("name,count,module,metres\n主屏,1,%1,5 3\n侧屏,2,%2,2 1\n坏屏,1,%1,x 1\n")
              .arg(p10, p16));
    const CliRunResult refused = run({"project", "import", projectPath_, batch});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("第 4 行")), qPrintable(refused.err));
    QCOMPARE(LoadProjectFile(projectPath_)->screens.size(), 0);

    // Standard CSV quoting: doubled quotes become one quote, and the trailing space inside the
    // quotes is kept in the name.
    write(QStringLiteral("name,count,module,metres\n主屏,1,%1,5 3\n\"侧屏 \"\"B\"\"\",2,%2,2 1\n")
              .arg(p10, p16));
    const CliRunResult imported = run({"project", "import", projectPath_, batch});
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
    const auto project = LoadProjectFile(projectPath_);
    QCOMPARE(project->screens.size(), 2);
    QCOMPARE(project->screens[1].name, QStringLiteral("侧屏 \"B\""));
    QCOMPARE(project->screens[1].count, 2);
}

// Each row gives a command, its exit code and a fragment of the error. Values glued on with '='
// are taken whole, even when they start with dashes.
void CliProjectTest::valuesBeginningWithDashes_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    QTest::newRow("one value each")
        << QStringList{"estimate", "--module", p10, "--metres=--3", "--metres=5", "--as-typed"} << 0
        << "";
    QTest::newRow("a comma stays in its value")
        << QStringList{"estimate", "--module", p10, "--metres=1,5", "--metres=2", "--as-typed"} << 0
        << "";
    // Without --as-typed, "--3" is parsed strictly, refused with exit 2, and named in the message.
    QTest::newRow("strict check still applies")
        << QStringList{"estimate", "--module", p10, "--metres=--3", "--metres=5"} << 2 << "--3";
    // One value for the two-value option is too few, and three are too many.
    QTest::newRow("too few") << QStringList{"estimate", "--module", p10, "--metres=5"} << 2
                             << "两个值";
    QTest::newRow("too many") << QStringList{"estimate",   "--module",   p10,
                                             "--metres=5", "--metres=3", "--metres=1"}
                              << 2 << "只能给一次";
    // The malformed power passes when kept as typed and is refused when checked strictly.
    QTest::newRow("cable as typed")
        << QStringList{"cable", "--power", "1.5.5", "--as-typed"} << 0 << "";
    QTest::newRow("cable strict") << QStringList{"cable", "--power", "1.5.5"} << 2 << "1.5.5";
}

void CliProjectTest::valuesBeginningWithDashes() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    const CliRunResult result = run(args);
    QCOMPARE(result.exitCode, exitCode);
    // For the rows expecting success, says is empty. QString::contains of an empty string is true,
    // so any error text passes.
    QVERIFY2(result.err.contains(says), qPrintable(result.err));
}

QTEST_GUILESS_MAIN(CliProjectTest)
#include "tst_cli_project.moc"
