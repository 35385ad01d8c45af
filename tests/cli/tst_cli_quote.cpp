// `quote` and `prices` of the command line, in-process on a temporary table, and the real
// program for the PDF, which it writes through a module loaded for that alone.
#include "AppSettings.h"
#include "CliTestSupport.h"
#include "FixtureTable.h"
#include "ParseNumber.h"
#include "StoreEngine.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The module every test quotes; it is the first fixture module's three parts written as one name,
// and the quote echoes it back as the line's detail.
const QString module = QStringLiteral("室内全彩P10");
// Stored as the editor's password in initTestCase and given as the scripted answer whenever a test
// must pass the password prompt; it mixes non-ASCII characters and a space.
const QString editorPassword = QStringLiteral("口令 1");

// Every row of every table, read beside the program, to show what a command changed.
QStringList tableDump(const QString &path, const QString &table) {
    // Returned as one string per row, columns joined with '|', so two dumps compare as plain
    // lists; on failure a single marker string is returned instead.
    QStringList rows;
    {
        // A named connection keeps this reader apart from any default connection; the inner block
        // ends the database and query objects before the connection is removed, as Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "dump");
        db.setDatabaseName(path);
        if (!db.open())
            return {QStringLiteral("cannot open")};
        QSqlQuery query(db);
        // Ordering by the first two columns makes a dump taken before a command comparable with
        // one taken after, whatever order SQLite returns rows in; the table name is pasted into
        // the SQL, so only the fixed names of these tests go here.
        if (!query.exec(QStringLiteral("select * from %1 order by 1, 2").arg(table)))
            return {QStringLiteral("no table")};
        while (query.next()) {
            QStringList values;
            // Columns are read until value(i) returns an invalid QVariant, which happens once the
            // index passes the last column, so any table's width is handled.
            for (int i = 0; query.value(i).isValid(); ++i)
                values << query.value(i).toString();
            rows << values.join(u'|');
        }
    }
    // Called after the block so that no object still uses the "dump" connection when it is
    // removed.
    QSqlDatabase::removeDatabase("dump");
    return rows;
}

QJsonObject jsonOf(const QString &text) {
    // A run that printed nothing or no JSON object gives an empty object, so the later lookups
    // yield undefined values and the comparisons fail instead of crashing.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

// QtTest runs the slots in declaration order against one shared table and settings file, so later
// slots see the prices earlier ones imported; quoteReadsTheEstimatesFigures expects no prices and
// so must run before the imports.
class CliQuoteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void quoteReadsTheEstimatesFigures();
    void ratesAndSteelFromOptions();
    void asTypedReadsLikeTheWindow_data();
    void asTypedReadsLikeTheWindow();
    void usageFaults_data();
    void usageFaults();
    void moduleIsPricedAsByTheWholeList_data();
    void moduleIsPricedAsByTheWholeList();
    void importSetsPricesInOneGo_data();
    void importSetsPricesInOneGo();
    void importFullLayoutRoundTrips();
    void moduleTableIsNeverWritten();
    void amountBeyondTheLargestIsRefused();
    void realProgramWritesPdfAndWorkbook();
    void realProgramAddsTheSheetPage();
    void programWithoutItsPdfModuleSaysSo();

private:
    // Every in-process run uses environment_: the temporary table, the settings file holding the
    // editor's password, and secrets_ for the prompt.
    CliRunResult run(const QStringList &args) { return RunCliInProcess(args, environment_); }
    // Writes the CSV to one fixed file, rewritten on each call, then runs `prices --import` on it
    // with the password as the only scripted answer.
    CliRunResult importPrices(const QByteArray &csv, const QString &password) {
        QFile file(dir_.filePath(QStringLiteral("prices.csv")));
        // WriteOnly on a QFile truncates, so a longer earlier CSV leaves no tail behind the new
        // one.
        file.open(QIODevice::WriteOnly);
        file.write(csv);
        file.close();
        // The answers are replaced rather than appended, so no answer left over from an earlier
        // run is taken for this prompt.
        secrets_.answers = QStringList{password};
        return run({"prices", "--import", file.fileName()});
    }

    // Holds the table, the settings file, every output file and the PDF-less copy of the program;
    // all of it is deleted when the test object goes.
    QTemporaryDir dir_;
    QString tablePath_;
    ScriptedSecrets secrets_;
    CliEnvironment environment_;
};

void CliQuoteTest::initTestCase() {
    // The quote-number sequence goes to a test folder, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
    tablePath_ = CreateFixtureTable(dir_.path(), {FixtureModule("室内", "全彩", "P10", 10),
                                                  FixtureModule("户外", "全彩", "P16", 16)});
    QVERIFY(!tablePath_.isEmpty());
    // The environment is the table path, the settings path and the address of secrets_, in that
    // order.
    environment_ = {tablePath_, dir_.filePath("ledestimate.ini"), &secrets_};
    AppSettings settings(environment_.settingsPath);
    // The result of setPassword converts to true on success; notice() is only read when it is not
    // ok, as the condition guards.
    const auto stored = settings.setPassword(GateId::Editor, editorPassword);
    QVERIFY2(stored, qPrintable(stored.ok() ? QString() : stored.notice().text));
}

void CliQuoteTest::quoteReadsTheEstimatesFigures() {
    // The same screen options go to estimate and quote, so both describe the same screen and their
    // numbers can be matched.
    const QStringList screen{"--module", module, "--metres", "5", "3", "--card", "NOVA"};
    const CliRunResult estimate =
        run(QStringList{"estimate"} + screen + QStringList{"--format", "json"});
    QCOMPARE(estimate.exitCode, 0);
    // Maps each control name of the estimate's JSON to the text that field shows.
    QHash<QString, QString> fields;
    for (const QJsonValue &field : jsonOf(estimate.out)[QStringLiteral("fields")].toArray())
        fields.insert(field[QStringLiteral("control")].toString(),
                      field[QStringLiteral("text")].toString());

    const CliRunResult quote = run(QStringList{"quote"} + screen + QStringList{"--format", "json"});
    QVERIFY2(quote.exitCode == 0, qPrintable(quote.err));
    const QJsonArray lines = jsonOf(quote.out)[QStringLiteral("lines")].toArray();
    // The quantity of each estimated line is the number its field shows.
    const QList<std::pair<int, QString>> sources = {{0, "Text2(11)"}, {1, "Text2(13)"},
                                                    {2, "Text6(3)"},  {3, "Text6(0)"},
                                                    {4, "Text8(4)"},  {6, "Text2(2)"}};
    for (const auto &[line, control] : sources) {
        QVERIFY2(fields.contains(control), qPrintable(control));
        // The estimate's text is read with ParseNumber, so the quote must take its quantity from
        // the field the way the field's own text reads.
        QCOMPARE(lines[line][QStringLiteral("quantity")].toDouble(),
                 ParseNumber(fields.value(control)));
    }
    // No price list yet: quantities with empty prices and a zero total.
    QVERIFY(lines[0][QStringLiteral("unitPrice")].isNull());
    QCOMPARE(jsonOf(quote.out)[QStringLiteral("totals")][QStringLiteral("total")].toDouble(), 0.0);
    // A quote to the screen uses up no 报价编号; one kept in a file takes the next.
    QVERIFY(
        jsonOf(quote.out)[QStringLiteral("header")][QStringLiteral("number")].toString().isEmpty());
    // Written with -o, this quote is kept in a file and so must receive a number.
    const QString kept = dir_.filePath(QStringLiteral("kept.csv"));
    QCOMPARE(
        run(QStringList{"quote"} + screen + QStringList{"--format", "csv", "-o", kept}).exitCode,
        0);
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The number must follow the 报价编号 label in the CSV as eight digits, a dash and four digits.
    QVERIFY(
        QString::fromUtf8(file.readAll()).contains(QRegularExpression("报价编号,\\d{8}-\\d{4}")));
}

void CliQuoteTest::ratesAndSteelFromOptions() {
    const CliRunResult quote =
        run({"quote", "--module", module, "--modules", "10", "10", "--spare-rate", "0",
             "--steel-kg", "250", "--customer", "客户甲", "--number", "Q-1", "--format", "csv"});
    QVERIFY2(quote.exitCode == 0, qPrintable(quote.err));
    // The CSV starts with a byte order mark, U+FEFF.
    QVERIFY(quote.out.startsWith(QChar(0xFEFF)));
    QVERIFY(quote.out.contains(QStringLiteral("客户,客户甲")));
    QVERIFY(quote.out.contains(QStringLiteral("报价编号,Q-1")));
    // 100 modules without spares; the typed steel without spares.
    QVERIFY2(quote.out.contains(QStringLiteral("单元模组,室内全彩P10,100,0,100,块")),
             qPrintable(quote.out));
    QVERIFY(quote.out.contains(QStringLiteral("钢结构,,250,0,250,公斤")));

    // The same quote in English: the labels change, the figures and the module's name do not.
    const CliRunResult english = run(
        {"quote", "--module", module, "--modules", "10", "10", "--spare-rate", "0", "--steel-kg",
         "250", "--customer", "客户甲", "--number", "Q-1", "--format", "csv", "--language", "en"});
    QVERIFY2(english.exitCode == 0, qPrintable(english.err));
    // The English CSV ends its rows with CRLF, so the title row and the customer row meet at
    // "\r\n".
    QVERIFY(english.out.contains(QStringLiteral("Quotation\r\nCustomer,客户甲")));
    QVERIFY2(english.out.contains(QStringLiteral("LED module,室内全彩P10,100,0,100,pcs")),
             qPrintable(english.out));
    QVERIFY(english.out.contains(QStringLiteral("Steel frame,,250,0,250,kg")));
    // Only the start of the amount in words is checked, since with no prices set the amount itself
    // is not fixed by this test.
    QVERIFY(english.out.contains(QStringLiteral("Amount in words,SAY RMB ")));
}

// --as-typed hands each text to its field unchanged, read as the window reads it, so each pair
// quotes alike; without it the first of each is refused.
void CliQuoteTest::asTypedReadsLikeTheWindow_data() {
    // Each row gives the text as typed at the window and the plain value that text must read as.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("plain");
    // Under --as-typed, "5.0.1" reads as 5.0, as the window reads it.
    QTest::newRow("two points in a size")
        << QStringList{"--metres", "5.0.1", "3"} << QStringList{"--metres", "5.0", "3"};
    // A blank tax field reads as a rate of 0.
    QTest::newRow("blank tax") << QStringList{"--metres", "5", "3", "--tax", " "}
                               << QStringList{"--metres", "5", "3", "--tax", "0"};
    // A unit after the number is dropped, leaving 250.
    QTest::newRow("unit after the steel")
        << QStringList{"--metres", "5", "3", "--steel-kg", "250公斤"}
        << QStringList{"--metres", "5", "3", "--steel-kg", "250"};
}

void CliQuoteTest::asTypedReadsLikeTheWindow() {
    QFETCH(QStringList, typed);
    QFETCH(QStringList, plain);
    // A fixed --number gives both quotes the same header, so the two outputs can be compared byte
    // for byte.
    const QStringList quote{"quote", "--module", module, "--number", "Q-1", "--format", "csv"};
    const CliRunResult replayed = run(quote + QStringList{"--as-typed"} + typed);
    QVERIFY2(replayed.exitCode == 0, qPrintable(replayed.err));
    const CliRunResult strict = run(quote + plain);
    QVERIFY2(strict.exitCode == 0, qPrintable(strict.err));
    QCOMPARE(replayed.out, strict.out);
    // Without --as-typed the typed form is refused with exit code 2, the code these tests give to
    // refusals of an option.
    QCOMPARE(run(quote + typed).exitCode, 2);
}

void CliQuoteTest::usageFaults_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    // The text the single line on stderr must contain: the option at issue, or the value or line
    // named in the refusal.
    QTest::addColumn<QString>("named");
    const QStringList screen{"quote", "--module", module, "--metres", "5", "3"};
    // Most rows expect 2 for options refused by their form, and 1 where the refusal comes from the
    // data or the file system.
    QTest::addRow("pdf without a file") << screen + QStringList{"--format", "pdf"} << 2 << "-o";
    QTest::addRow("unknown format") << screen + QStringList{"--format", "doc"} << 2 << "--format";
    QTest::addRow("unknown language")
        << screen + QStringList{"--language", "fr"} << 2 << "--language";
    QTest::addRow("rate with three decimals")
        << screen + QStringList{"--tax", "13.125"} << 2 << "--tax";
    QTest::addRow("negative markup") << screen + QStringList{"--markup", "-5"} << 2 << "--markup";
    // Without --with-plan a negative steel weight exits with 1 and names the steel line; with the
    // sheet page it is refused as an option, with 2 and --steel-kg.
    QTest::addRow("negative steel") << screen + QStringList{"--steel-kg", "-1"} << 1 << "钢结构";
    QTest::addRow("unknown module")
        << QStringList{"quote", "--module", "无此模组", "--metres", "5", "3"} << 1 << "无此模组";
    // The output folder sits under a root folder that does not exist, so the CSV cannot be
    // written.
    QTest::addRow("unwritable folder")
        << screen + QStringList{"--format", "csv", "-o", "/无此文件夹/q.csv"} << 1 << "无此文件夹";
    // The installer's sheet's page: its choices only with --with-plan, and only for a PDF.
    const QStringList pdf{"--format", "pdf", "-o", "/tmp/never-written.pdf", "--number", "Q"};
    QTest::addRow("sheet choice without the sheet")
        << screen + QStringList{"--breaker", "32"} << 2 << "--with-plan";
    // The sheet page is refused for any format but PDF, and the message names "--format pdf".
    QTest::addRow("sheet page in text")
        << screen + QStringList{"--with-plan"} << 2 << "--format pdf";
    QTest::addRow("sheet with a breaker no rating")
        << screen + pdf + QStringList{"--with-plan", "--breaker", "15"} << 2 << "--breaker";
    QTest::addRow("sheet with an unknown sender")
        << screen + pdf + QStringList{"--with-plan", "--sender", "八网口"} << 2 << "八网口";
    QTest::addRow("sheet with negative steel")
        << screen + pdf + QStringList{"--with-plan", "--steel-kg", "-1"} << 2 << "--steel-kg";
}

void CliQuoteTest::usageFaults() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, named);
    const CliRunResult result = run(args);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(named), qPrintable(result.err));
    // Each refusal is exactly one line on stderr.
    QCOMPARE(result.err.count(u'\n'), 1);
}

void CliQuoteTest::moduleIsPricedAsByTheWholeList_data() {
    // The module name is passed to the quote exactly as written in the row.
    QTest::addColumn<QString>("module"); // as typed
    // The expected unit price as compact JSON, which is "null" when the module has no price.
    QTest::addColumn<QString>("unitPrice");
    // Both 室内全彩P10 and 室内全彩p10 are priced; the exact spelling takes its own row, 12050 read as
    // 120.5, since the table keeps prices in hundredths.
    QTest::addRow("exact, another spelling beside it") << "室内全彩P10"
                                                       << "120.5";
    // Typed with a lower-case p, the quote takes the lower-case row, 99900, shown as 999.
    QTest::addRow("the other spelling, typed so") << "室内全彩p10"
                                                  << "999";
    // Only 户外全彩p16 has a row, so typing 户外全彩P16 must still find it: 30000 gives 300.
    QTest::addRow("only another spelling priced") << "户外全彩P16"
                                                  << "300";
    // 户外全彩P20 has no row; the row for 户外全彩P2, whose name is a prefix of it, must not be taken.
    QTest::addRow("no price") << "户外全彩P20"
                              << "null";
}

// The quote reads only its module's price; among names that differ in Latin case, and with no
// price at all, it prices the module as the whole list would.
void CliQuoteTest::moduleIsPricedAsByTheWholeList() {
    QFETCH(QString, module);
    QFETCH(QString, unitPrice);
    QTemporaryDir dir;
    const QString table =
        CreateFixtureTable(dir.path(), {FixtureModule("室内", "全彩", "P10", 10),
                                        FixtureModule("户外", "全彩", "P16", 16),
                                        FixtureModule("户外", "全彩", "P20", 20)});
    QVERIFY(!table.isEmpty());
    // The fresh fixture table has no 单价表 until this definition creates it.
    QVERIFY(ExecOnTableFile(table, PriceTableDefinition()));
    QVERIFY(
        ExecOnTableFile(table, QStringLiteral("insert into 单价表 values ('模组', '室内全彩P10', "
                                              "12050, 450), ('模组', '室内全彩p10', 99900, 1), "
                                              "('模组', '户外全彩p16', 30000, null), "
                                              "('模组', '户外全彩P2', 1, 1), ('电源', '5V40A', "
                                              "3500, null)")));
    // A table and settings file of its own keep these prices out of the shared table; the settings
    // hold no password, and quoting asks for none.
    const CliEnvironment environment{table, dir.filePath("ledestimate.ini"), &secrets_};
    const CliRunResult quote = RunCliInProcess(
        {"quote", "--module", module, "--modules", "10", "10", "--format", "json"}, environment);
    QVERIFY2(quote.exitCode == 0, qPrintable(quote.err));
    const QJsonObject line = jsonOf(quote.out)[QStringLiteral("lines")].toArray()[0].toObject();
    QCOMPARE(line[QStringLiteral("detail")].toString(), module);
    // QJsonDocument serialises only arrays and objects, so the price is wrapped in a one-element
    // array and compared as "[120.5]" or "[null]".
    QCOMPARE(QString::fromUtf8(QJsonDocument(QJsonArray{line[QStringLiteral("unitPrice")]})
                                   .toJson(QJsonDocument::Compact)),
             QStringLiteral("[%1]").arg(unitPrice));
}

void CliQuoteTest::importSetsPricesInOneGo_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("named");
    // A header row, the lower-case spelling 室内全彩p10, and an empty weight for 户外全彩P16.
    const QByteArray good = "module,单价,重量\n室内全彩p10,120.5,0.45\n户外全彩P16,300,\n";
    QTest::addRow("wrong password") << good << "guess" << 1 << "密码";
    // The header counts as row 1, so the price with three decimals, 3.001, is on row 3.
    QTest::addRow("bad price in row 3")
        << QByteArray("module,单价,重量\n室内全彩P10,99,1\n户外全彩P16,3.001,1\n") << editorPassword
        << 1 << "第 3 行";
    // Without a header the unknown module is row 1.
    QTest::addRow("unknown module in row 1")
        << QByteArray("没有的模组,1,1\n") << editorPassword << 1 << "第 1 行";
    QTest::addRow("two columns") << QByteArray("室内全彩P10,1\n") << editorPassword << 1 << "三列";
    // These bytes are not valid UTF-8; the file is refused before any row is read.
    QTest::addRow("not UTF-8") << QByteArray("\xca\xd2\xc4\xda\xc8\xab\xb2\xcaP10,1,1\n")
                               << editorPassword << 1 << "文件不是 UTF-8 编码";
    // Rows 1 and 3 differ only in the case of the p, so both name one module, and the message
    // gives it in the table's spelling.
    QTest::addRow("module named twice")
        << QByteArray("室内全彩P10,1,1\n户外全彩P16,2,\n室内全彩p10,2,1\n") << editorPassword << 1
        << "第 1 行和第 3 行都是模组“室内全彩P10”";
    // The four-column layout: category, name, price, weight; 配件 is not a category, so row 2 is
    // refused.
    QTest::addRow("unknown category")
        << QByteArray("类别,名称,单价,重量\n配件,螺丝,1,\n") << editorPassword << 1 << "第 2 行";
    QTest::addRow("rate beyond a thousand percent")
        << QByteArray("费率,税率,1300,\n") << editorPassword << 1 << "第 1 行";
    // 10000000000000 is larger than 9999999999999.99, the largest amount, which the message names.
    QTest::addRow("price beyond the largest amount")
        << QByteArray("电源,5V40A,10000000000000,\n") << editorPassword << 1 << "9999999999999.99";
    QTest::addRow("a line over 1 MB")
        << QByteArray("室内全彩P10,1,1\n") + QByteArray(1100 * 1024, '9') + "\n"
        << editorPassword << 1 << "第 2 行超过 1 MB";
    // Last among the rows, so each refused file meets the unchanged table and the shared table
    // ends up with these prices for the tests after it.
    QTest::addRow("good file") << good << editorPassword << 0 << "";
}

void CliQuoteTest::importSetsPricesInOneGo() {
    QFETCH(QByteArray, csv);
    QFETCH(QString, password);
    QFETCH(int, exitCode);
    QFETCH(QString, named);
    // Taken before the import so a refusal can be shown to leave 单价表 row for row as it was.
    const QStringList before = tableDump(tablePath_, QStringLiteral("单价表"));
    const CliRunResult result = importPrices(csv, password);
    QCOMPARE(result.exitCode, exitCode);
    if (exitCode != 0) {
        QVERIFY2(result.err.contains(named), qPrintable(result.err));
        QVERIFY2(!result.err.contains(QStringLiteral("。；")), qPrintable(result.err));
        // A refused file changes nothing, even when its earlier rows were good, as in the row 3
        // case.
        QCOMPARE(tableDump(tablePath_, QStringLiteral("单价表")), before);
        return;
    }
    // Stored under the table's own spelling of the name, and quoted from there.
    const CliRunResult listed = run({"prices", "--format", "csv"});
    // Prices are listed with two decimals; the lower-case p10 of the file is stored under the
    // table's 室内全彩P10.
    QVERIFY(listed.out.contains(QStringLiteral("模组,室内全彩P10,120.50,0.45")));
    // An empty weight stays empty and is not written as zero.
    QVERIFY(listed.out.contains(QStringLiteral("模组,户外全彩P16,300.00,\n")));
    // --modules 10 10 at the default spare rate gives 103 modules: the 100 placed and 3 spares.
    const CliRunResult quote = run({"quote", "--module", module, "--modules", "10", "10",
                                    "--number", "Q-2", "--format", "json"});
    const QJsonObject totals = jsonOf(quote.out)[QStringLiteral("totals")].toObject();
    // 103 modules × 120.50 and 103 × 0.45 kg.
    QCOMPARE(totals[QStringLiteral("subtotal")].toDouble(), 12411.5);
    QCOMPARE(totals[QStringLiteral("totalWeightKg")].toDouble(), 46.35);
}

void CliQuoteTest::importFullLayoutRoundTrips() {
    // The header the help names is accepted.
    QCOMPARE(importPrices("模组名称,单价,重量\n室内全彩P10,120.5,0.45\n", editorPassword).exitCode,
             0);

    // What the export writes, edited in a spreadsheet: every kind of price and a rate.
    QString exported = run({"prices", "--format", "csv"}).out;
    QVERIFY2(exported.startsWith(QStringLiteral("类别,名称,单价,重量\n")), qPrintable(exported));
    QVERIFY(exported.contains(QStringLiteral("固定,运输,,\n")));
    // Transport has no price yet; it gets one written with two decimals, as the export writes
    // prices, so the exact comparison below can hold.
    exported.replace(QStringLiteral("固定,运输,,\n"), QStringLiteral("固定,运输,500.00,\n"));
    // Whatever tax rate is stored becomes 13, a rate written with no decimals.
    exported.replace(QRegularExpression(QStringLiteral("费率,税率,[0-9.]*,\n")),
                     QStringLiteral("费率,税率,13,\n"));
    // A power supply price goes just before 固定,接收卡, the place the export must list it for the
    // exported text to come back unchanged.
    exported.replace(QStringLiteral("固定,接收卡,"),
                     QStringLiteral("电源,5V40A,35.50,\n固定,接收卡,"));
    const CliRunResult imported = importPrices(exported.toUtf8(), editorPassword);
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
    // Everything imported is listed back exactly as edited: the same rows, the same order, the
    // same formatting.
    QCOMPARE(run({"prices", "--format", "csv"}).out, exported);

    // Exported again and imported unchanged, nothing moves.
    QCOMPARE(importPrices(exported.toUtf8(), editorPassword).exitCode, 0);
    QCOMPARE(run({"prices", "--format", "csv"}).out, exported);
    const QJsonObject totals =
        jsonOf(run({"quote", "--module", module, "--modules", "10", "10", "--format", "json"})
                   .out)[QStringLiteral("totals")]
            .toObject();
    // The quote takes the tax rate from the imported price list.
    QCOMPARE(totals[QStringLiteral("taxRatePercent")].toDouble(), 13.0);
}

void CliQuoteTest::amountBeyondTheLargestIsRefused() {
    // A price just under one hundred million per module is accepted by itself.
    QCOMPARE(importPrices("室内全彩P10,99999999.99,\n", editorPassword).exitCode, 0);
    const CliRunResult result = run(
        {"quote", "--module", module, "--modules", "32767", "32767", "--cabinet", "320", "160"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("9,999,999,999,999.99")), qPrintable(result.err));
    // A refused quote prints no partial output.
    QVERIFY(result.out.isEmpty());
    // Restores the price and weight set by the good import, for the tests after this one.
    QCOMPARE(importPrices("室内全彩P10,120.5,0.45\n", editorPassword).exitCode, 0);
}

void CliQuoteTest::moduleTableIsNeverWritten() {
    const QStringList before = tableDump(tablePath_, QStringLiteral("单元模组参数表"));
    // A non-empty dump makes the comparison below mean something.
    QVERIFY(!before.isEmpty());
    // Both a quote and a price import run against the table; neither may touch the module table.
    QCOMPARE(run({"quote", "--module", module, "--metres", "5", "3", "--number", "Q"}).exitCode, 0);
    QCOMPARE(importPrices("室内全彩P10,1,1\n", editorPassword).exitCode, 0);
    QCOMPARE(tableDump(tablePath_, QStringLiteral("单元模组参数表")), before);
}

void CliQuoteTest::realProgramWritesPdfAndWorkbook() {
    // The built program runs as a child process, once per format.
    for (const QString &format : {QStringLiteral("pdf"), QStringLiteral("xlsx")}) {
        const QString output = dir_.filePath(QStringLiteral("报价单.") + format);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QStandardPaths test mode is set only in this process; the child's data location is moved
        // into the temporary folder through XDG_DATA_HOME instead.
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(LEDESTIMATE_CLI_PATH),
                      {"quote", "--module", module, "--metres", "5", "3", "--data", tablePath_,
                       "--settings", environment_.settingsPath, "--format", format, "-o", output});
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        // More than 1000 bytes is a rough sign that a full document was written, not an empty
        // file.
        QVERIFY(QFileInfo(output).size() > 1000);
    }
    QProcess text;
    // pdftotext writes the PDF's text layer to stdout when given "-" as the output.
    text.start(QStringLiteral("pdftotext"), {dir_.filePath(QStringLiteral("报价单.pdf")), "-"});
    QVERIFY(text.waitForFinished(60000));
    // Qt maps glyphs that CJK fonts share with the Kangxi radicals to the radicals in the
    // PDF's text layer; compatibility normalisation reads them back as the ideographs shown.
    const QString pdf =
        QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    QVERIFY2(pdf.contains(QStringLiteral("合计")) && pdf.contains(module) &&
                 pdf.contains(QStringLiteral("单元模组")),
             qPrintable(pdf));
}

// --with-plan adds the installer's sheet as a second, landscape page, drawn with the choices
// given; without it the PDF stays one page.
void CliQuoteTest::realProgramAddsTheSheetPage() {
    // Writes one PDF through the real program with the given extra options; on a timeout or
    // failure it only logs stderr, and the page checks below then fail.
    const auto write = [this](const QStringList &extra, const QString &name) {
        const QString output = dir_.filePath(name);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(LEDESTIMATE_CLI_PATH),
                      QStringList{"quote", "--module", module, "--metres", "5", "3", "--data",
                                  tablePath_, "--number", "Q", "--format", "pdf", "-o", output} +
                          extra);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            qWarning("%s", process.readAllStandardError().constData());
        return output;
    };
    // Returns pdfinfo's report, which has a "Pages:" line.
    const auto pages = [](const QString &pdf) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished(60000);
        return QString::fromUtf8(info.readAllStandardOutput());
    };
    // -f and -l set to the same number extract a single page's text.
    const auto pageText = [](const QString &pdf, const char *page) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {"-f", page, "-l", page, pdf, "-"});
        text.waitForFinished(60000);
        return QString::fromUtf8(text.readAllStandardOutput())
            .normalized(QString::NormalizationForm_KC);
    };
    const QString alone = write({}, QStringLiteral("无配置.pdf"));
    // Without --with-plan the PDF has exactly one page.
    QVERIFY2(pages(alone).contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(pages(alone)));

    const QString both = write({"--with-plan", "--breaker", "32", "--pattern", "columns"},
                               QStringLiteral("附配置.pdf"));
    const QString info = pages(both);
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));
    QVERIFY2(pageText(both, "1").contains(QStringLiteral("合计")), qPrintable(pageText(both, "1")));
    const QString sheet = pageText(both, "2");
    // The sheet page shows a legend and the 32 A breaker chosen with --breaker.
    QVERIFY2(sheet.contains(QStringLiteral("图例")) && sheet.contains(QStringLiteral("× 32 A")),
             qPrintable(sheet));
    // The second page lies sideways: wider than high.
    QProcess size;
    // Limited to page 2, pdfinfo prints that page's width and height in points.
    size.start(QStringLiteral("pdfinfo"), {"-f", "2", "-l", "2", both});
    QVERIFY(size.waitForFinished(60000));
    const auto match = QRegularExpression(QStringLiteral("Page +2 size: +([0-9.]+) x ([0-9.]+)"))
                           .match(QString::fromUtf8(size.readAllStandardOutput()));
    QVERIFY(match.hasMatch());
    // The first capture is the width, the second the height.
    QVERIFY(match.captured(1).toDouble() > match.captured(2).toDouble());
}

// A program copied away from its PDF module still writes the workbook, and a PDF fails with a
// message naming the module and where it was looked for, leaving no file behind.
void CliQuoteTest::programWithoutItsPdfModuleSaysSo() {
    // A folder holding only the copied program, so nothing else sits beside it.
    const QString folder = dir_.filePath(QStringLiteral("alone"));
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/ledestimate-cli");
    // QFile::copy does not overwrite, so any earlier copy is removed first.
    QFile::remove(program);
    QVERIFY(QFile::copy(QStringLiteral(LEDESTIMATE_CLI_PATH), program));
    // The workbook comes first, to show the copied program still works where no PDF module is
    // needed.
    for (const QString &format : {QStringLiteral("xlsx"), QStringLiteral("pdf")}) {
        const QString output = dir_.filePath(QStringLiteral("无模块.") + format);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        process.setProcessEnvironment(env);
        process.start(program, {"quote", "--module", module, "--metres", "5", "3", "--data",
                                tablePath_, "--number", "Q", "--format", format, "-o", output});
        QVERIFY(process.waitForFinished(60000));
        const QString error = QString::fromUtf8(process.readAllStandardError());
        if (format == QLatin1String("xlsx")) {
            QVERIFY2(process.exitCode() == 0, qPrintable(error));
            QVERIFY(QFileInfo(output).size() > 1000);
        } else {
            QCOMPARE(process.exitCode(), 1);
            QVERIFY2(
                error.contains(QStringLiteral("找不到写 PDF 的模块 ledestimate-quote-pdf.so")) &&
                    error.contains(folder),
                qPrintable(error));
            // A refused PDF leaves no file, not even an empty one.
            QVERIFY(!QFileInfo::exists(output));
        }
    }
    // In-process, a program given no PDF writer refuses the same way.
    const CliRunResult inProcess =
        run({"quote", "--module", module, "--metres", "5", "3", "--number", "Q", "--format", "pdf",
             "-o", dir_.filePath(QStringLiteral("无写者.pdf"))});
    QCOMPARE(inProcess.exitCode, 1);
    QVERIFY2(inProcess.err.contains(QStringLiteral("此程序不能写 PDF 文件")),
             qPrintable(inProcess.err));
}

QTEST_GUILESS_MAIN(CliQuoteTest)
#include "tst_cli_quote.moc"
