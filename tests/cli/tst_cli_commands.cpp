/*
 * Drives the command-line estimator in process over a five-module fixture table and checks its
 * text, JSON and CSV output against the window's field layout from EstimateWindowFields. Helpers
 * turn JSON and CSV output back into texts keyed by control or by column name, and nameOf and
 * controlOf map between the two. initTestCase builds the table once. Every slot then shares its
 * directory, settings file, table path and scripted password reader through environment_, so a
 * password changed in setPassword stays changed for the slots after it.
 */
#include "AppSettings.h"
#include "BatchColumns.h"
#include "CliTestSupport.h"
#include "CsvText.h"
#include "EstimateForm.h"
#include "EstimateOptions.h"
#include "FixtureTable.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using Texts = QHash<QString, QString>;
// Registers the control-to-text map so it can serve as a column type in the data-driven tests.
Q_DECLARE_METATYPE(Texts)

namespace {

// Name of the first fixture row, used by the worked example and by most estimates.
const QString workedModule = QStringLiteral("室内全彩P10");

// The worked example: a 320 x 160 mm module at pitch 10, border 10, 12 modules a supply, 5V40A,
// asked for 5 m x 3 m. The power, current, cable and card figures follow from the same chain.
Texts workedExampleTexts() {
    // Traced from the module: 5 m over 320 mm gives 16 modules across, and 3 m over 160 mm gives
    // 19 down. The display is then 5.12 x 3.04 m (15.5648 m²), and with a 10 mm border on each
    // side 5.14 x 3.06 m (15.7284 m²). At pitch 10 that is 512 x 304 pixels and 304 modules; 304
    // over 12 a supply is 25.3, hence 26 supplies.
    return {
        {"Combo2", workedModule}, {"Text2(0)", "5.12"},   {"Text2(1)", "3.04"},
        {"Text2(2)", "15.5648"},  {"Text2(3)", "5.14"},   {"Text2(4)", "3.06"},
        {"Text2(5)", "15.7284"},  {"Text2(6)", "512"},    {"Text2(7)", "304"},
        {"Text2(8)", "155648"},   {"Text2(9)", "16"},     {"Text2(10)", "19"},
        {"Text2(11)", "304"},     {"Text2(12)", "5V40A"}, {"Text2(13)", "26"},
        {"Text3", "200"},         {"Text2(14)", "5.2"},   {"Text2(15)", "8.77868265737477"},
        {"Text2(16)", "2.5"},     {"Text5(0)", "320"},    {"Text5(1)", "160"},
        {"Text5(2)", "4"},        {"Text2(17)", "12"},    {"Text8(4)", "0"},
        {"Text6(0)", "1"},        {"Text6(1)", "4"},      {"Text6(2)", "3"},
        {"Text6(3)", "12"},
    };
}

// SHA-256 of the file's bytes, or an empty array when the file cannot be opened;
// tableIsNeverWritten rules the empty case out before comparing.
QByteArray fileHash(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Field texts by control from the JSON output, checking each entry's description on the way.
// The cableSection entry's flag comes as "true", "false" or "null".
Texts textsFromJson(const QString &json, QList<QJsonObject> *messages = nullptr,
                    QString *cableOverLimit = nullptr) {
    // A parse failure gives an empty object, so entries is empty and the size check below returns
    // an empty map.
    const QJsonObject root = QJsonDocument::fromJson(json.toUtf8()).object();
    Texts texts;
    const QList<FieldInfo> &fields = EstimateWindowFields();
    const QJsonArray entries = root.value("fields").toArray();
    // Any drift in count, order, name, control, label or unit returns an empty map. Callers catch
    // this with isEmpty or with failing compares, instead of reading texts from a misplaced entry.
    if (entries.size() != fields.size())
        return {};
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries[i].toObject();
        if (entry.value("name").toString() != fields[i].name ||
            entry.value("control").toString() != fields[i].control ||
            entry.value("label").toString() != fields[i].label ||
            entry.value("unit").toString() != fields[i].unit)
            return {};
        texts.insert(fields[i].control, entry.value("text").toString());
        // Read for every entry but reported only for cableSection. A JSON null stays distinct from
        // false, and an absent key gives "missing", so a test expecting true or false fails on
        // either.
        const QJsonValue flag = entry.value("cableOverLimit");
        if (fields[i].name == "cableSection" && cableOverLimit)
            *cableOverLimit = flag.isBool()   ? (flag.toBool() ? "true" : "false")
                              : flag.isNull() ? "null"
                                              : "missing";
    }
    // Messages are collected in their given order, and only when the caller asks for them.
    if (messages)
        for (const auto &message : root.value("messages").toArray())
            *messages << message.toObject();
    return texts;
}

// A CSV result as one map per data row, by column name.
QList<QHash<QString, QString>> rowsFromCsv(const QString &csv) {
    // The first parsed row is the header; a parse failure or empty input gives no records. Short
    // rows get empty text for their missing columns through value(c), and cells past the header
    // are dropped, so any column can be read by name without bounds checks.
    const auto rows = ParseCsv(csv);
    QList<QHash<QString, QString>> records;
    if (!rows || rows->isEmpty())
        return records;
    const QStringList header = rows->first();
    for (qsizetype i = 1; i < rows->size(); ++i) {
        QHash<QString, QString> record;
        for (qsizetype c = 0; c < header.size(); ++c)
            record.insert(header[c], rows->at(i).value(c));
        records << record;
    }
    return records;
}

// Maps a field name to its control through EstimateWindowFields, and nameOf below does the
// reverse. An unknown key gives empty text, which then matches no column or control.
QString controlOf(const QString &fieldName) {
    for (const auto &field : EstimateWindowFields())
        if (field.name == fieldName)
            return field.control;
    return {};
}

QString nameOf(const QString &control) {
    for (const auto &field : EstimateWindowFields())
        if (field.control == control)
            return field.name;
    return {};
}

} // namespace

class CliCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void workedExampleAsText();
    void workedExampleAsJson();
    void sizeModes_data();
    void sizeModes();
    void edgingAndBackCover_data();
    void edgingAndBackCover();
    void typedTotalPowerAndCableLimit_data();
    void typedTotalPowerAndCableLimit();
    void cardPanel_data();
    void cardPanel();
    void estimateAsCsvMatchesJson();

    void refusedEstimates_data();
    void refusedEstimates();
    void asTypedReadsLikeTheWindow_data();
    void asTypedReadsLikeTheWindow();
    void usageErrors_data();
    void usageErrors();
    void brokenTable_data();
    void brokenTable();
    void helpForEveryCommand_data();
    void helpForEveryCommand();

    void modulesInBothOrders();
    void modulesAsJsonHoldEveryColumn();

    void batchGoesOnPastBadRows();
    void batchFromStandardInputMatchesFile();
    void batchRefusesBrokenInput_data();
    void batchRefusesBrokenInput();
    void batchStopsAtAnUnreadableLineWithWholeRowsBeforeIt();
    void inputsWithoutEndAreRefused_data();
    void inputsWithoutEndAreRefused();
    void batchOnSeveralThreadsMatchesOne();
    void batchKeepsFinishedStepsAndFlagsStaleCable();
    void batchRowReaderAgreesWithTheOptions_data();
    void batchRowReaderAgreesWithTheOptions();

    void cablePanel_data();
    void cablePanel();

    void setPassword();
    void tableIsNeverWritten();
    void installedTableProblemOnlyWhereThatTableIsUsed();
    void realProgramRuns();

private:
    CliRunResult run(const QStringList &args, const QString &input = {}) {
        return RunCliInProcess(args, environment_, input);
    }
    // Fixes the module to the worked one and appends the JSON format after the caller's arguments.
    // A caller's own --module or --format would therefore be a repeated option.
    CliRunResult estimate(const QStringList &args) {
        return run(QStringList{"estimate", "--module", workedModule} + args +
                   QStringList{"--format", "json"});
    }

    // Lives for the whole test case; the table and the settings file inside it must outlive every
    // slot.
    QTemporaryDir dir_;
    QString tablePath_;
    // Shared by every run through environment_, so a slot that inspects prompts clears or sets it
    // first.
    ScriptedSecrets secrets_;
    CliEnvironment environment_;
};

void CliCommandsTest::initTestCase() {
    QVERIFY(dir_.isValid());
    // Width 0 makes the layout step refuse this module (see refusedEstimates). The row below with
    // no 电源带载 is refused for that reason and shows as JSON null.
    ModuleRecord zeroWidth = FixtureModule("室内", "全彩", "P5", 5);
    zeroWidth.宽度 = 0;
    ModuleRecord noSupplyLoad = FixtureModule("室外", "全彩", "P8", 8);
    noSupplyLoad.电源带载 = std::nullopt;
    // Same type, colour and pitch: the estimate list orders them by name, the editor by 规格.
    ModuleRecord first = FixtureModule("半室外", "单色", "P2", 10);
    first.显示屏名称 = "半室外单色A";
    ModuleRecord second = FixtureModule("半室外", "单色", "P1", 10);
    second.显示屏名称 = "半室外单色B";
    tablePath_ = CreateFixtureTable(dir_.path(), {FixtureModule("室内", "全彩", "P10", 10),
                                                  zeroWidth, noSupplyLoad, first, second});
    QVERIFY(!tablePath_.isEmpty());
    // The environment keeps a pointer to secrets_, so every run answers prompts from this one
    // member. dir_ holds no settings file yet, which setPassword relies on.
    environment_ = {tablePath_, dir_.filePath("ledestimate.ini"), &secrets_};
}

void CliCommandsTest::workedExampleAsText() {
    const CliRunResult result = run({"estimate", "--module", workedModule, "--metres", "5", "3"});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.err.isEmpty());
    const Texts expected = workedExampleTexts();
    // Every field has its line: label, text with its unit, control.
    for (const auto &field : EstimateWindowFields()) {
        const QString text = expected.value(field.control);
        // A field with a unit shows its text, a space, then the unit; an empty text or a unitless
        // field shows the bare text.
        const QString value =
            text.isEmpty() || field.unit.isEmpty() ? text : text + ' ' + field.unit;
        // Each line must be exactly the label, at least one blank, the value, optional blanks and
        // the control, anchored per line by MultilineOption. Escaping keeps the brackets in
        // controls such as Text2(0) literal.
        const QString line =
            QStringLiteral("^%1\\s+%2\\s*%3$")
                .arg(QRegularExpression::escape(field.label), QRegularExpression::escape(value),
                     QRegularExpression::escape(field.control));
        // Fields the worked example does not list are skipped, so only the listed controls are
        // checked.
        if (!expected.contains(field.control))
            continue;
        QVERIFY2(QRegularExpression(line, QRegularExpression::MultilineOption)
                     .match(result.out)
                     .hasMatch(),
                 qPrintable(field.control + " not shown as " + value + " in\n" + result.out));
    }
    // No messages section is printed when the estimate raised no message.
    QVERIFY(!result.out.contains("消息"));
}

void CliCommandsTest::workedExampleAsJson() {
    QList<QJsonObject> messages;
    const CliRunResult result = estimate({"--metres", "5", "3"});
    QCOMPARE(result.exitCode, 0);
    const Texts texts = textsFromJson(result.out, &messages);
    QVERIFY2(!texts.isEmpty(), qPrintable(result.out));
    const Texts expected = workedExampleTexts();
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(texts.value(it.key()), it.value());
    // The typed size stays; the other modes' fields get the results.
    QCOMPARE(texts.value("Text1(1)"), "5");
    QCOMPARE(texts.value("Text1(2)"), "3");
    // Metres were typed, so the pixel fields get the worked 512 x 304 and the module fields get 16
    // x 19.
    QCOMPARE(texts.value("Text1(3)"), "512");
    QCOMPARE(texts.value("Text1(4)"), "304");
    QCOMPARE(texts.value("Text1(5)"), "16");
    QCOMPARE(texts.value("Text1(6)"), "19");
    QVERIFY(messages.isEmpty());
}

// The same display is reached three ways: 5 x 3 m, 512 x 304 pixels and 16 x 19 modules all give
// the 16 x 19 grid. Each row checks some of the fields of the other modes.
void CliCommandsTest::sizeModes_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Texts>("expected");
    QTest::newRow("metres") << QStringList{"--metres", "5", "3"}
                            << Texts{{"Text1(1)", "5"}, {"Text1(3)", "512"}, {"Text1(5)", "16"}};
    QTest::newRow("pixels") << QStringList{"--pixels", "512", "304"}
                            << Texts{{"Text1(1)", "5.12"},
                                     {"Text1(2)", "3.04"},
                                     {"Text1(3)", "512"},
                                     {"Text1(6)", "19"}};
    QTest::newRow("modules") << QStringList{"--modules", "16", "19"}
                             << Texts{{"Text1(1)", "5.12"},
                                      {"Text1(4)", "304"},
                                      {"Text1(5)", "16"},
                                      {"Text1(6)", "19"}};
    // 272 pixels at pitch 10 over 320 mm is 8.5 modules: rounds to the even 8.
    QTest::newRow("pixels half-way rounds to even")
        << QStringList{"--pixels", "272", "240"}
        << Texts{{"Text2(9)", "8"}, {"Text2(10)", "15"}, {"Text2(0)", "2.56"}};
    // 2.5 and 3.5 modules go to 2 and 4, their even neighbours, just as 8.5 does in the pixel row
    // above.
    QTest::newRow("modules 2.5 rounds to 2")
        << QStringList{"--modules", "2.5", "3.5"} << Texts{{"Text2(9)", "2"}, {"Text2(10)", "4"}};
    // 0 m gives no modules and no supplies, but the overall length is still 0.02 m: the two 10 mm
    // border sides.
    QTest::newRow("zero size gives the border alone")
        << QStringList{"--metres", "0", "0"}
        << Texts{{"Text2(9)", "0"}, {"Text2(0)", "0"}, {"Text2(3)", "0.02"}, {"Text2(13)", "0"}};
}

void CliCommandsTest::sizeModes() {
    QFETCH(QStringList, args);
    QFETCH(Texts, expected);
    const CliRunResult result = estimate(args);
    QCOMPARE(result.exitCode, 0);
    const Texts texts = textsFromJson(result.out);
    Texts grid = expected;
    if (!grid.contains("Text2(9)")) // every size above is the worked example's 16 x 19 grid
        grid.insert({{"Text2(9)", "16"}, {"Text2(10)", "19"}, {"Text2(13)", "26"}});
    for (auto it = grid.begin(); it != grid.end(); ++it)
        QCOMPARE(texts.value(it.key()), it.value());
}

void CliCommandsTest::edgingAndBackCover_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Texts>("expected");
    QTest::newRow("no edging, no back cover") << QStringList{} << Texts{{"Text8(4)", "0"}};
    // The back cover alone equals the overall area, the worked 15.7284 m².
    QTest::newRow("back cover alone is the overall area")
        << QStringList{"--back-cover"} << Texts{{"Text8(4)", "15.7284"}};
    // Edging 50 60 100 adds 2 x 50 mm to the length (5.12 to 5.22 m) and 2 x 60 mm to the height
    // (3.04 to 3.16 m), giving 16.4952 m². The 10 mm module border is not added on top.
    QTest::newRow("edging") << QStringList{"--edging", "50", "60", "100"}
                            << Texts{{"Text2(3)", "5.22"},
                                     {"Text2(4)", "3.16"},
                                     {"Text2(5)", "16.4952"},
                                     {"Text8(4)", "2.6184"}};
    // With both options, Text8(4) is 16.4952 + 2.6184 = 19.1136: the edged overall area plus the
    // edging row's own figure.
    QTest::newRow("edging with back cover")
        << QStringList{"--edging", "50", "60", "100", "--back-cover"}
        << Texts{{"Text8(4)", "19.1136"}};
    // Edging of 0 drops the module border as well, so the overall length is the bare 5.12 m.
    QTest::newRow("edging of 0 drops the border")
        << QStringList{"--edging", "0", "0", "0"} << Texts{{"Text2(3)", "5.12"}};
}

void CliCommandsTest::edgingAndBackCover() {
    QFETCH(QStringList, args);
    QFETCH(Texts, expected);
    const CliRunResult result = estimate(QStringList{"--metres", "5", "3"} + args);
    QCOMPARE(result.exitCode, 0);
    const Texts texts = textsFromJson(result.out);
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(texts.value(it.key()), it.value());
}

void CliCommandsTest::typedTotalPowerAndCableLimit_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("overLimit");
    QTest::newRow("three-phase 10 kW") << QStringList{"--total-power", "10"} << "16.882082033413"
                                       << "4" << false;
    // 2.96172 kW gives a shown current of exactly 5, and section 1 follows from that shown text.
    QTest::newRow("shown current decides") << QStringList{"--total-power", "2.96172"} << "5"
                                           << "1" << false;
    // Two-phase currents here are the power in watts over 220. 132000 / 220 = 600 A, the top of
    // the table, still takes a section (300) and raises no warning.
    QTest::newRow("two-phase exactly 600 A")
        << QStringList{"--total-power", "132", "--two-phase"} << "600"
        << "300" << false;
    // Above 600 A the window warns and keeps the section the "确定" before it wrote.
    QTest::newRow("over 600 A keeps the earlier section")
        << QStringList{"--total-power", "400"} << "675.283281336521"
        << "2.5" << true;
    // Without a typed power, the estimate's own 5.2 kW is used: 5200 / 220 = 23.64 A, section 6.
    QTest::newRow("two-phase supply of the estimate itself")
        << QStringList{"--two-phase"} << "23.6363636363636"
        << "6" << false;
}

void CliCommandsTest::typedTotalPowerAndCableLimit() {
    QFETCH(QStringList, args);
    QFETCH(QString, current);
    QFETCH(QString, section);
    QFETCH(bool, overLimit);
    QList<QJsonObject> messages;
    QString flag;
    const CliRunResult result = estimate(QStringList{"--metres", "5", "3"} + args);
    QCOMPARE(result.exitCode, 0);
    // flag receives the cableSection entry's cableOverLimit as text.
    const Texts texts = textsFromJson(result.out, &messages, &flag);
    QCOMPARE(texts.value("Text2(15)"), current);
    QCOMPARE(texts.value("Text2(16)"), section);
    QCOMPARE(messages.size(), overLimit ? 1 : 0);
    // The kept section is flagged, so a spreadsheet never takes it for this current's cable.
    const QString expectedFlag = overLimit ? "true" : "false";
    QCOMPARE(flag, expectedFlag);
    // Runs the same estimate as CSV. cableOverLimit must sit right after cableSection and carry
    // the same flag as the JSON; only an over-limit run carries the single 提示 message.
    const CliRunResult csv = run(
        QStringList{"estimate", "--module", workedModule, "--metres", "5", "3", "--format", "csv"} +
        args);
    const QStringList header = ParseCsv(csv.out)->first();
    QCOMPARE(header.indexOf("cableOverLimit"), header.indexOf("cableSection") + 1);
    QCOMPARE(rowsFromCsv(csv.out).value(0).value("cableOverLimit"), expectedFlag);
    if (overLimit) {
        QCOMPARE(messages[0].value("title").toString(), "提示");
        QCOMPARE(messages[0].value("text").toString(),
                 "电流大于600安；电缆的直径大于300平方了，请酌情选择吧");
    }
}

void CliCommandsTest::cardPanel_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Texts>("expected");
    QTest::addColumn<QStringList>("messageTitles");
    // Pixel sizes go through the 32 x 16 pixel module grid: 1080 pixels down become 1088.
    QTest::newRow("LXY within limits")
        << QStringList{"--pixels", "1920", "1088"}
        << Texts{{"Text6(0)", "2"}, {"Text6(1)", "15"}, {"Text6(2)", "9"}, {"Text6(3)", "135"}}
        << QStringList{};
    QTest::newRow("LXY too wide") << QStringList{"--pixels", "2560", "1088"}
                                  << Texts{{"Text6(0)", "3"}} << QStringList{"提示001"};
    QTest::newRow("LXY too high") << QStringList{"--pixels", "1920", "1440"}
                                  << Texts{{"Text6(0)", "3"}} << QStringList{"提示002"};
    QTest::newRow("LXY too wide and high") << QStringList{"--pixels", "2560", "1440"}
                                           << Texts{{"Text6(0)", "4"}} << QStringList{"提示003"};
    QTest::newRow("NOVA too wide, card height ignored")
        << QStringList{"--pixels", "2560", "1088", "--card", "NOVA", "--card-height", "16"}
        << Texts{{"Text6(0)", "4"}, {"Text6(2)", "9"}} << QStringList{"提示"};
    // Card models match case-sensitively, so nova is not NOVA. The card field then shows its
    // choose-a-model prompt and the count stays empty.
    QTest::newRow("card model is case-sensitive")
        << QStringList{"--metres", "5", "3", "--card", "nova"}
        << Texts{{"Text6(0)", "请选卡型"}, {"Text6(1)", ""}} << QStringList{};
    QTest::newRow("card width and height")
        << QStringList{"--metres", "5", "3", "--card-width", "256", "--card-height", "16"}
        << Texts{{"Text6(1)", "2"}, {"Text6(2)", "2"}, {"Text6(3)", "4"}} << QStringList{};
    // 16 x 18 modules of 320 x 160 mm make 5120 x 2880 mm, which 640 x 480 cabinets fill exactly:
    // 8 across, 6 down, 48 in all.
    QTest::newRow("cabinets that fit")
        << QStringList{"--modules", "16", "18", "--cabinet", "640", "480"}
        << Texts{{"Text6(0)", ""},
                 {"Text6(1)", "8"},
                 {"Text6(2)", "6"},
                 {"Text6(3)", "48"},
                 {"Combo6(1)", "1"}}
        << QStringList{};
    // Two cabinets per card halve the 8 across to 4, so 4 x 6 = 24.
    QTest::newRow("two cabinets per card")
        << QStringList{"--modules",           "16", "18", "--cabinet", "640", "480",
                       "--cabinets-per-card", "2"}
        << Texts{{"Text6(1)", "4"}, {"Text6(2)", "6"}, {"Text6(3)", "24"}} << QStringList{};
    // 500 x 500 does not divide 5120 x 2880. 10.24 across becomes 11 and 5.76 down becomes 6, so
    // 66.
    QTest::newRow("cabinets that do not fit count a second kind")
        << QStringList{"--modules", "16", "18", "--cabinet", "500", "500"}
        << Texts{{"Text6(1)", "11"}, {"Text6(2)", "6"}, {"Text6(3)", "66"}, {"Combo6(1)", "4"}}
        << QStringList{};
}

// Message titles are compared as an ordered list, so an extra or missing prompt fails even when
// every field matches.
void CliCommandsTest::cardPanel() {
    QFETCH(QStringList, args);
    QFETCH(Texts, expected);
    QFETCH(QStringList, messageTitles);
    QList<QJsonObject> messages;
    const CliRunResult result = estimate(args);
    QCOMPARE(result.exitCode, 0);
    const Texts texts = textsFromJson(result.out, &messages);
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(texts.value(it.key()), it.value());
    QStringList titles;
    for (const auto &message : messages)
        titles << message.value("title").toString();
    QCOMPARE(titles, messageTitles);
}

// 2560 x 1440 pixels is the case that raises 提示003, so the CSV messages cell must hold that title,
// a colon and its text. Every JSON field is matched to the CSV column of the same field name.
void CliCommandsTest::estimateAsCsvMatchesJson() {
    const QStringList args{"estimate", "--module", workedModule, "--pixels", "2560", "1440"};
    const CliRunResult json = run(args + QStringList{"--format", "json"});
    const CliRunResult csv = run(args + QStringList{"--format", "csv"});
    QCOMPARE(csv.exitCode, 0);
    const auto rows = rowsFromCsv(csv.out);
    QCOMPARE(rows.size(), 1);
    QString flag;
    const Texts texts = textsFromJson(json.out, nullptr, &flag);
    for (auto it = texts.begin(); it != texts.end(); ++it)
        QCOMPARE(rows[0].value(nameOf(it.key())), it.value());
    QCOMPARE(rows[0].value("cableOverLimit"), flag);
    QCOMPARE(rows[0].value("messages"), "提示003：请酌情选择控制发送卡-003");
}

// A refused step ends the chain: the steps before it keep what they wrote and are printed, the
// reason follows on standard error, and the exit code is 1.
void CliCommandsTest::refusedEstimates_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reasonPart");
    QTest::addColumn<Texts>("written"); // empty: nothing printed at all
    // Layout refused: the size fields, the current and the card field are all empty. Cards
    // refused: the layout (5.12) and the cable section (2.5) stand, while the card field stays
    // empty.
    const Texts noLayout{{"Text2(0)", ""}, {"Text2(15)", ""}, {"Text6(0)", ""}};
    const Texts noCards{{"Text2(0)", "5.12"}, {"Text2(16)", "2.5"}, {"Text6(0)", ""}};
    // An unknown module is refused before any field is written, so stdout stays empty.
    QTest::newRow("unknown module") << QStringList{"--module", "没有这种模组", "--metres", "5", "3"}
                                    << "没有这种模组" << Texts{};
    // An empty reasonPart matches any message; such rows check only the exit code, the single line
    // and the kept fields.
    QTest::newRow("module of width 0")
        << QStringList{"--module", "室内全彩P5", "--metres", "5", "3"} << "" << noLayout;
    QTest::newRow("module without 电源带载")
        << QStringList{"--module", "室外全彩P8", "--metres", "5", "3"} << "电源带载" << noLayout;
    QTest::newRow("grid beyond 16 bits")
        << QStringList{"--module", workedModule, "--metres", "20000", "3"} << "" << noLayout;
    QTest::newRow("card width 0") << QStringList{"--module", workedModule,   "--metres", "5",
                                                 "3",        "--card-width", "0"}
                                  << "卡宽度" << noCards;
    QTest::newRow("cabinet width 0")
        << QStringList{"--module", workedModule, "--metres", "5", "3", "--cabinet", "0", "500"}
        << "" << noCards;
}

void CliCommandsTest::refusedEstimates() {
    QFETCH(QStringList, args);
    QFETCH(QString, reasonPart);
    QFETCH(Texts, written);
    const CliRunResult result =
        run(QStringList{"estimate"} + args + QStringList{"--format", "json"});
    QCOMPARE(result.exitCode, 1);
    // Exactly one line on standard error, with no inf or nan text in it.
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY2(result.err.contains(reasonPart), qPrintable(result.err));
    QVERIFY(!result.err.contains("inf") && !result.err.contains("nan"));
    // Output appears exactly when some step wrote before the refusal.
    QCOMPARE(result.out.isEmpty(), written.isEmpty());
    const Texts texts = textsFromJson(result.out);
    for (auto it = written.begin(); it != written.end(); ++it)
        QCOMPARE(texts.value(it.key()), it.value());
    if (!written.isEmpty()) // the typed size is there whatever step refused
        QCOMPARE(texts.value("Text1(1)"), args[args.indexOf("--metres") + 1]);
}

// --as-typed hands each text to its field unchanged and lets the window's number rule read it,
// so these pairs give the same results; without it the first of each is refused.
void CliCommandsTest::asTypedReadsLikeTheWindow_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("plain");
    QTest::newRow("two points") << QStringList{"--metres", "1.5.5", "3"}
                                << QStringList{"--metres", "1.5", "3"};
    QTest::newRow("empty size") << QStringList{"--metres", "", "3"}
                                << QStringList{"--metres", "0", "3"};
    QTest::newRow("unit after the number")
        << QStringList{"--pixels", "512点", "304"} << QStringList{"--pixels", "512", "304"};
    QTest::newRow("empty edging side uses the module border")
        << QStringList{"--metres", "5", "3", "--edging", "", "60", "100"}
        << QStringList{"--metres", "5", "3"};
    QTest::newRow("empty total power") << QStringList{"--metres", "5", "3", "--total-power", ""}
                                       << QStringList{"--metres", "5", "3", "--total-power", "0"};
}

void CliCommandsTest::asTypedReadsLikeTheWindow() {
    QFETCH(QStringList, typed);
    QFETCH(QStringList, plain);
    const CliRunResult replayed = estimate(QStringList{"--as-typed"} + typed);
    QCOMPARE(replayed.exitCode, 0);
    const CliRunResult strict = estimate(plain);
    QCOMPARE(strict.exitCode, 0);
    const Texts replayedTexts = textsFromJson(replayed.out);
    const Texts strictTexts = textsFromJson(strict.out);
    QVERIFY(!replayedTexts.isEmpty());
    for (const auto &field : EstimateWindowFields()) {
        const bool typedHere = field.control == "Text2(14)"; // 总功率 holds the typed text
        // Only result fields, Text2 and Text6, are compared. Text1 keeps what was typed and so
        // differs between the two runs.
        if (!typedHere && (field.control.startsWith("Text2") || field.control.startsWith("Text6")))
            QCOMPARE(replayedTexts.value(field.control), strictTexts.value(field.control));
    }
    // The field holds the text exactly as it was given.
    const QString size = typed[1];
    QCOMPARE(replayedTexts.value(typed[0] == "--pixels" ? "Text1(3)" : "Text1(1)"), size);

    // Without --as-typed, 1.5.5 and 512点 are usage errors (exit 2); the empty-text rows are not
    // checked this way.
    if (typed.contains("1.5.5") || typed.contains("512点")) {
        const CliRunResult refused = estimate(typed);
        QCOMPARE(refused.exitCode, 2);
    }
}

void CliCommandsTest::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named");
    const QStringList module{"estimate", "--module", workedModule};
    QTest::newRow("no command") << QStringList{} << "用法";
    QTest::newRow("unknown command") << QStringList{"quote"} << "quote";
    QTest::newRow("bad number") << module + QStringList{"--metres", "5", "abc"} << "--metres";
    QTest::newRow("number with a unit")
        << module + QStringList{"--metres", "5m", "3"} << "--metres";
    QTest::newRow("decimal comma") << module + QStringList{"--pixels", "1,5", "3"} << "--pixels";
    QTest::newRow("infinite number")
        << module + QStringList{"--metres", "5", "1e999"} << "--metres";
    QTest::newRow("missing value") << module + QStringList{"--metres", "5"} << "--metres";
    QTest::newRow("option where a value belongs")
        << module + QStringList{"--edging", "1", "2", "--back-cover", "--metres", "5", "3"}
        << "--edging";
    QTest::newRow("unknown option") << module + QStringList{"--size", "5"} << "--size";
    QTest::newRow("repeated option")
        << module + QStringList{"--metres", "5", "3", "--metres", "1", "1"} << "--metres";
    QTest::newRow("two ways of giving the size")
        << module + QStringList{"--metres", "5", "3", "--modules", "1", "1"} << "--modules";
    QTest::newRow("no size") << module << "--metres";
    QTest::newRow("no module") << QStringList{"estimate", "--metres", "5", "3"} << "--module";
    QTest::newRow("bad total power")
        << module + QStringList{"--metres", "5", "3", "--total-power", "x"} << "--total-power";
    QTest::newRow("bad format") << module + QStringList{"--metres", "5", "3", "--format", "xml"}
                                << "--format";
    QTest::newRow("stray argument")
        << module + QStringList{"--metres", "5", "3", "extra"} << "extra";
    QTest::newRow("bad order") << QStringList{"modules", "--order", "name"} << "--order";
    QTest::newRow("cable without power") << QStringList{"cable", "--two-phase"} << "--power";
    QTest::newRow("cable bad power") << QStringList{"cable", "--power", "ten"} << "--power";
    QTest::newRow("batch without file") << QStringList{"batch"} << "CSV";
    QTest::newRow("unknown gate") << QStringList{"set-password", "admin"} << "admin";
    // 1e-400 underflows to 0 and is accepted; 1e400 overflows and is named in the refusal.
    QTest::newRow("tiny number is 0, huge is refused")
        << module + QStringList{"--metres", "1e-400", "1e400"} << "1e400";
    QTest::newRow("version with more") << QStringList{"--version", "extra"} << "extra";
    // Typed input quoted in a message keeps the message on one line that reads in order.
    QTest::newRow("line break in a value")
        << module + QStringList{"--metres", "5\n3", "3"} << "“5\\n3”";
    QTest::newRow("carriage return in a command") << QStringList{"quote\r"} << "quote\\r";
    QTest::newRow("right-to-left override in an option")
        << module + QStringList{QString("--size\u202Etxt.exe")} << "--size\\u{202E}txt.exe";
    QTest::newRow("isolate in a gate word")
        << QStringList{"set-password", QString("\u2067admin")} << "\\u{2067}admin";
}

void CliCommandsTest::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    // Every usage error gives exit 2, nothing on stdout, and the offending word on stderr. Except
    // for a bare call, that message is one line with no carriage return and no raw bidi control.
    const CliRunResult result = run(args);
    QCOMPARE(result.exitCode, 2);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.contains(named), qPrintable(result.err));
    if (!args.isEmpty()) { // a bare call shows the whole help instead
        QCOMPARE(result.err.count('\n'), 1);
        QVERIFY(!result.err.contains('\r'));
        for (char16_t bidi : {u'\u202E', u'\u2067'})
            QVERIFY(!result.err.contains(QChar(bidi)));
    }
}

// For each reading command, one table path that does not exist and one holding 4 KiB of x, which
// is no database.
void CliCommandsTest::brokenTable_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("estimate, no file") << "estimate" << false;
    QTest::newRow("estimate, not a database") << "estimate" << true;
    QTest::newRow("modules, no file") << "modules" << false;
    QTest::newRow("modules, not a database") << "modules" << true;
}

void CliCommandsTest::brokenTable() {
    QFETCH(QString, command);
    QFETCH(bool, fileExists);
    const QString path = dir_.filePath(fileExists ? "garbage.dat" : "missing.dat");
    if (fileExists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    QStringList args{command, "--data", path};
    if (command == "estimate")
        args << "--module" << workedModule << "--metres"
             << "5"
             << "3";
    const CliRunResult result = run(args);
    // Exit 1 with one line naming the module table.
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.out.isEmpty());
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY(result.err.contains("模组参数表"));
    QCOMPARE(QFile::exists(path), fileExists); // never creates a table
}

void CliCommandsTest::helpForEveryCommand_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("program") << QStringList{"--help"};
    QTest::newRow("help command") << QStringList{"help", "batch"};
    // help followed by a command, --help and -h all answer; the last row shows that help wins over
    // a bad --metres value.
    for (const char *command : {"modules", "estimate", "batch", "cable", "set-password"})
        QTest::addRow("%s", command) << QStringList{command, "--help"};
    // Help answers even when the rest of the line is wrong.
    QTest::newRow("estimate with a slip") << QStringList{"estimate", "--metres", "x", "-h"};
}

// Help goes to stdout with exit 0 and starts with the usage line.
void CliCommandsTest::helpForEveryCommand() {
    QFETCH(QStringList, args);
    const CliRunResult result = run(args);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.startsWith("用法：ledestimate-cli"));
    QVERIFY(result.err.isEmpty());
}

// The default order is by display name, so A precedes B. --order editor sorts by 规格, where B's P1
// comes before A's P2.
void CliCommandsTest::modulesInBothOrders() {
    const CliRunResult estimateOrder = run({"modules"});
    const CliRunResult editorOrder = run({"modules", "--order", "editor"});
    QCOMPARE(estimateOrder.exitCode, 0);
    QCOMPARE(editorOrder.exitCode, 0);
    const QStringList byName = estimateOrder.out.split('\n', Qt::SkipEmptyParts);
    const QStringList byDesignation = editorOrder.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(byName.size(), 5);
    QVERIFY(byName.contains(workedModule));
    QVERIFY(byName.indexOf("半室外单色A") < byName.indexOf("半室外单色B"));
    QVERIFY(byDesignation.indexOf("半室外单色B") < byDesignation.indexOf("半室外单色A"));
}

// Each object must have exactly as many keys as ModuleColumnNames, so no extra key such as row_id
// rides along.
void CliCommandsTest::modulesAsJsonHoldEveryColumn() {
    const CliRunResult result = run({"modules", "--format", "json"});
    QCOMPARE(result.exitCode, 0);
    QJsonParseError error;
    const QJsonArray rows = QJsonDocument::fromJson(result.out.toUtf8(), &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(rows.size(), 5);
    for (const auto &value : rows) {
        const QJsonObject row = value.toObject();
        QCOMPARE(row.keys().size(), ModuleColumnNames().size());
        if (row.value("显示屏名称").toString() == workedModule) {
            QCOMPARE(row.value("点间距").toDouble(), 10.0);
            QCOMPARE(row.value("电源类型").toString(), "5V40A");
        }
        // A missing 电源带载 must be JSON null, not 0 or empty text.
        if (row.value("显示屏名称").toString() == "室外全彩P8")
            QVERIFY(row.value("电源带载").isNull());
    }
}

void CliCommandsTest::batchGoesOnPastBadRows() {
    const QString input = "module,metres,pixels,edging,back-cover,card\n"
                          "室内全彩P10,5 3,,,,\n"
                          "室内全彩P10,5 x,,,,\n"
                          "没有这种模组,5 3,,,,\n"
                          "\n"
                          "\"室内全彩P10\",,512 304,50 60 100,1,NOVA\n"
                          "室内全彩P10,5 3,,,是,,surplus\n"
                          "室内全彩P10,5,,,,\n"
                          "室内全彩P5,5 3,,,,\n"
                          "室内全彩P10,5 3,,,maybe,\r\n";
    QFile file(dir_.filePath("screens.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(input.toUtf8());
    file.close();

    const CliRunResult result = run({"batch", file.fileName()});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY(result.err.contains("6"));
    const auto rows = rowsFromCsv(result.out);
    QCOMPARE(rows.size(), 8);
    const QStringList numbers{"1", "2", "3", "5", "6", "7", "8", "9"};
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i].value("row"), numbers[i]);

    QCOMPARE(rows[0].value("error"), QString());
    QCOMPARE(rows[0].value("displayLength"), "5.12");
    QCOMPARE(rows[0].value("supplyCount"), "26");
    QVERIFY(rows[1].value("error").contains("metres"));
    QCOMPARE(rows[1].value("displayLength"), QString());
    QVERIFY(rows[2].value("error").contains("没有这种模组"));
    QCOMPARE(rows[3].value("error"), QString());
    QCOMPARE(rows[3].value(nameOf("Text8(4)")), "19.1136");
    QCOMPARE(rows[3].value(nameOf("Text1(1)")), "5.12");
    QCOMPARE(rows[3].value(nameOf("Text6(0)")), "1");
    QVERIFY(!rows[4].value("error").isEmpty()); // a cell beyond the header
    QVERIFY(rows[5].value("error").contains("metres"));
    QVERIFY(!rows[6].value("error").isEmpty()); // a refused estimate
    QVERIFY(rows[7].value("error").contains("back-cover"));
    // Pins displayLength, the column read above, to the window's Text2(0).
    QCOMPARE(controlOf("displayLength"), "Text2(0)");
}

// The input opens with a UTF-8 byte order mark and spells the module with a lower-case p, yet both
// runs exit 0. 10 x 2 m gives 10000 / 320 = 31.25, hence 31 modules and 9.92 m.
void CliCommandsTest::batchFromStandardInputMatchesFile() {
    const QString input = "\xEF\xBB\xBFmodule,metres,back-cover\n"
                          "室内全彩P10,5 3,0\n"
                          "室内全彩p10,\"10 2\",yes\n";
    QFile file(dir_.filePath("good.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(input.toUtf8());
    file.close();
    const CliRunResult fromFile = run({"batch", file.fileName()});
    // The file name - reads standard input; the same bytes must give the same output.
    const CliRunResult fromInput = run({"batch", "-"}, input);
    QCOMPARE(fromFile.exitCode, 0);
    QVERIFY(fromFile.err.isEmpty());
    QCOMPARE(fromInput.exitCode, 0);
    QCOMPARE(fromInput.out, fromFile.out);
    const auto rows = rowsFromCsv(fromFile.out);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].value("displayLength"), "9.92"); // 31 modules of 320 mm
    // With back-cover yes and no edging, the back-cover figure equals the overall area.
    QCOMPARE(rows[1].value(nameOf("Text8(4)")), rows[1].value("overallArea"));
}

void CliCommandsTest::batchRefusesBrokenInput_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("reasonPart");
    QTest::newRow("unknown column") << QByteArray("module,metres,colour\nx,5 3,red\n") << "colour";
    QTest::newRow("no module column") << QByteArray("metres\n5 3\n") << "module";
    QTest::newRow("unnamed column") << QByteArray("module,,metres\nx,,5 3\n") << "第 2 列";
    QTest::newRow("repeated column") << QByteArray("module,metres,module\nx,5 3,y\n") << "module";
    QTest::newRow("quote never closed") << QByteArray("module,metres\n\"x,5 3\n") << "引号";
    // An empty file is refused, not taken as zero rows.
    QTest::newRow("empty file") << QByteArray() << "空";
    QTest::newRow("not UTF-8") << QByteArray("module,metres\n\xca\xd2\xc4\xda,5 3\n")
                               << "UTF-8"; // 室内 in GBK
    QTest::newRow("a line over 1 MB")
        << QByteArray("module,metres\n") + QByteArray(1100 * 1024, 'x') + "\n"
        << "第 2 行超过 1 MB";
    QTest::newRow("a quoted cell over 1 MB across lines")
        << QByteArray("module,metres\n\"") + QByteArray(1100 * 1024, '\n') + "\",5 3\n"
        << "第 2 行超过 1 MB";
}

void CliCommandsTest::batchRefusesBrokenInput() {
    QFETCH(QByteArray, input);
    QFETCH(QString, reasonPart);
    QFile file(dir_.filePath("broken.csv"));
    // Truncate matters because every data row reuses broken.csv; a shorter input must not keep the
    // tail of a longer one.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(input);
    file.close();
    const CliRunResult result = run({"batch", file.fileName()});
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.out.isEmpty());
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY2(result.err.contains(reasonPart), qPrintable(result.err));
    // The message quotes a bounded start of what it refuses, never a whole long line.
    QVERIFY2(result.err.size() < 300, qPrintable(result.err.left(300)));
}

// A pipe or a device named as the input would never end (or never begin): refused at once, and
// before any password is asked for. Standard input is the one stream read, with the same cap.
void CliCommandsTest::inputsWithoutEndAreRefused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("reasonPart");
    QTest::newRow("batch from a FIFO")
        << QStringList{"batch", "FIFO"} << QString() << "不是普通文件";
    QTest::newRow("batch from /dev/zero")
        << QStringList{"batch", "/dev/zero"} << QString() << "不是普通文件";
    QTest::newRow("prices from /dev/zero")
        << QStringList{"prices", "--import", "/dev/zero"} << QString() << "不是普通文件";
    QTest::newRow("project import from a FIFO")
        << QStringList{"project", "import", "PROJECT", "FIFO"} << QString() << "不是普通文件";
    QTest::newRow("project opened from a FIFO")
        << QStringList{"project", "list", "FIFO"} << QString() << "不是普通文件";
    QTest::newRow("standard input without a line end")
        << QStringList{"batch", "-"} << QString(1100 * 1024, QChar(u'\0')) << "第 1 行超过 1 MB";
}

void CliCommandsTest::inputsWithoutEndAreRefused() {
    QFETCH(QStringList, args);
    QFETCH(QString, input);
    QFETCH(QString, reasonPart);
    // Made once per test case and never opened for writing, so any reader that opened it would
    // block. The rows pass only if the kind of file is checked first.
    const QString fifo = dir_.filePath("never-written.fifo");
    if (!QFile::exists(fifo))
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString project = dir_.filePath("inputs.ledproj");
    // A project file for the import and list rows, made once through project new.
    if (!QFile::exists(project))
        QCOMPARE(run({"project", "new", project}).exitCode, 0);
    // The whole-argument placeholders FIFO and PROJECT become real paths; the anchors leave other
    // arguments that merely contain those words intact.
    args.replaceInStrings(QRegularExpression("^FIFO$"), fifo);
    args.replaceInStrings(QRegularExpression("^PROJECT$"), project);
    // Cleared so the check below sees only this run's prompts: the refusal must come before any
    // password is asked for.
    secrets_.prompts.clear();
    const CliRunResult result = run(args, input);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY2(result.err.contains(reasonPart), qPrintable(result.err.left(300)));
    QVERIFY2(result.err.size() < 1200, qPrintable(result.err.left(300)));
    QVERIFY(secrets_.prompts.isEmpty());
}

// Rows are read while earlier ones are estimated and written: a line that cannot be read far
// into the input still leaves only whole rows, in order, and none from past that line.
void CliCommandsTest::batchStopsAtAnUnreadableLineWithWholeRowsBeforeIt() {
    QByteArray input = "module,metres\n";
    for (int i = 0; i < 2000; ++i)
        input += "室内全彩P10,5 3\n";
    input += "\xca\xd2\xc4\xda,5 3\n"; // 室内 in GBK
    for (int i = 0; i < 100; ++i)
        input += "室内全彩P10,5 3\n";
    QFile file(dir_.filePath("late-fault.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(input);
    file.close();

    const CliRunResult result = run({"batch", file.fileName()});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("UTF-8"), qPrintable(result.err));
    const auto rows = rowsFromCsv(result.out);
    // Reading runs ahead of writing, so fewer than 2000 rows may be written before the stop. Each
    // one must still be whole, numbered from 1 without gaps, and carry the worked 26 supplies.
    QVERIFY(rows.size() <= 2000);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].value("row"), QString::number(i + 1));
        QCOMPARE(rows[i].value("supplyCount"), "26");
        QCOMPARE(rows[i].value("error"), QString());
    }
}

// The 1200 rows cycle through four modules, two of them refused. They vary the size by i % 13 and
// i % 7, and switch on edging, NOVA and total power at every 3rd, 5th and 11th row, so refusals
// and options interleave across threads.
void CliCommandsTest::batchOnSeveralThreadsMatchesOne() {
    QString input = "module,metres,pixels,edging,card,total-power\n";
    const QStringList modules{workedModule, "室内全彩P5", "半室外单色A", "没有这种模组"};
    for (int i = 0; i < 1200; ++i)
        input += QString("%1,%2 %3,,%4,%5,%6\n")
                     .arg(modules[i % modules.size()])
                     .arg(1 + i % 13)
                     .arg(1 + i % 7)
                     .arg(i % 3 == 0 ? "50 60 100" : "")
                     .arg(i % 5 == 0 ? "NOVA" : "LXY")
                     .arg(i % 11 == 0 ? "500" : "");
    CliEnvironment oneThread = environment_;
    oneThread.batchThreads = 1;
    CliEnvironment threeThreads = environment_;
    threeThreads.batchThreads = 3;
    // The same input runs through one worker and through three. Stdout, stderr and exit code must
    // match exactly, so rows must come out in input order whatever the thread count.
    const CliRunResult sequential = RunCliInProcess({"batch", "-"}, oneThread, input);
    const CliRunResult parallel = RunCliInProcess({"batch", "-"}, threeThreads, input);
    QCOMPARE(sequential.exitCode, 1); // the unknown module and the refused rows
    QCOMPARE(parallel.exitCode, sequential.exitCode);
    QCOMPARE(parallel.err, sequential.err);
    QCOMPARE(parallel.out, sequential.out);
    const auto rows = rowsFromCsv(parallel.out);
    QCOMPARE(rows.size(), 1200);
    QCOMPARE(rows.last().value("row"), "1200");
}

namespace {

// Every field of a request as one text, so two requests compare at once and a difference shows.
QString describe(const EstimateRequest &r) {
    // An absent option shows as - and a given one in brackets, so an empty given text [] stays
    // distinct from no text.
    const auto given = [](const std::optional<QString> &text) {
        return text ? u'[' + *text + u']' : QStringLiteral("-");
    };
    // Joined with | in a fixed field order, with sizeMode as its integer.
    return QStringList{r.moduleName,
                       QString::number(int(r.sizeMode)),
                       r.across,
                       r.down,
                       given(r.edgingSide),
                       given(r.edgingTopBottom),
                       given(r.edgingDepth),
                       r.backCover ? "back" : "",
                       r.twoPhase ? "two" : "",
                       given(r.cardModel),
                       given(r.cardWidth),
                       given(r.cardHeight),
                       given(r.cabinetsPerCard),
                       given(r.cabinetWidth),
                       given(r.cabinetHeight),
                       given(r.totalPower)}
        .join(u'|');
}

QString describe(const Result<EstimateRequest> &request) {
    // A refusal is described by its notice text, so two refusals match only with the same wording.
    return request ? describe(*request) : QStringLiteral("refused: ") + request.notice().text;
}

} // namespace

// The batch reads its rows straight into requests; each must be the request (or the refusal)
// that the general way, the row's options, gives.
void CliCommandsTest::batchRowReaderAgreesWithTheOptions_data() {
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("row");
    const QString all = "module,metres,pixels,modules,edging,back-cover,two-phase,card,card-width,"
                        "card-height,cabinets-per-card,cabinet,total-power";
    // The blanks around P10 must be handled the same way by both readers.
    QTest::newRow("every column") << all << " P10 ,5 3,,,50 60 100,是,1,NOVA,256,16,2,640 480,12";
    QTest::newRow("switches off") << all << "P10,,512 304,,,否,no,,,,,,";
    QTest::newRow("blanks in values") << all << "P10,\t5   3 ,,,,,,,,,,,";
    QTest::newRow("fewer cells") << all << "P10,,,4 3";
    QTest::newRow("too many cells") << all << "P10,5 3,,,,,,,,,,,,extra";
    QTest::newRow("no module") << all << " ,5 3";
    QTest::newRow("no size") << all << "P10,,,,,1";
    QTest::newRow("two sizes") << all << "P10,5 3,512 304";
    QTest::newRow("one of two") << all << "P10,5";
    QTest::newRow("three of two") << all << "P10,5 3 1";
    QTest::newRow("not a number") << all << "P10,5 x";
    QTest::newRow("edging short") << all << "P10,5 3,,,50 60";
    QTest::newRow("switch unknown") << all << "P10,5 3,,,,maybe";
    QTest::newRow("power not a number") << all << "P10,5 3,,,,,,,,,,,12kW";
    // An empty module and bad metres together: both paths must report the same one of the two
    // faults.
    QTest::newRow("fault before missing module") << all << ",5 x";
    // A header in another order, holding only a subset of the columns.
    QTest::newRow("columns reordered") << "cabinet,card,module,modules"
                                       << "640 480,LXY,P4,4 3";
}

// The reference path turns cells into ParsedOptions and then into a request, passing an options
// refusal straight through. BatchRowReader must give the same request or the same refusal text.
void CliCommandsTest::batchRowReaderAgreesWithTheOptions() {
    QFETCH(QString, header);
    QFETCH(QString, row);
    const auto columns = ReadBatchHeader(header.split(u','), EstimateOptions());
    QVERIFY(columns);
    // Plain comma splitting is enough here, since no row in the data uses quotes.
    const QStringList cells = row.split(u',');
    const Result<ParsedOptions> options = OptionsFromCells(*columns, cells);
    const Result<EstimateRequest> general =
        options ? RequestFromOptions(*options) : Result<EstimateRequest>(options.notice());
    QCOMPARE(describe(BatchRowReader(*columns).read(cells)), describe(general));
}

// A refused step keeps the earlier steps' cells beside its reason, and a current above the
// cable table flags the section it left standing.
void CliCommandsTest::batchKeepsFinishedStepsAndFlagsStaleCable() {
    // Row 1 has power 10, row 2 power 400, row 3 card width 0, and row 4 the width-0 P5.
    const CliRunResult result = run({"batch", "-"}, "module,metres,card-width,total-power\n"
                                                    "室内全彩P10,5 3,,10\n"
                                                    "室内全彩P10,5 3,,400\n"
                                                    "室内全彩P10,5 3,0,\n"
                                                    "室内全彩P5,5 3,,\n");
    QCOMPARE(result.exitCode, 1);
    const QStringList header = ParseCsv(result.out)->first();
    QCOMPARE(header.indexOf("cableOverLimit"), header.indexOf("cableSection") + 1);
    const auto rows = rowsFromCsv(result.out);
    QCOMPARE(rows.size(), 4);

    QCOMPARE(rows[0].value("cableSection"), "4");
    QCOMPARE(rows[0].value("cableOverLimit"), "false");
    QCOMPARE(rows[1].value("cableSection"), "2.5"); // the "确定" before the typed power
    QCOMPARE(rows[1].value("cableOverLimit"), "true");
    QCOMPARE(rows[1].value("error"), QString());

    QVERIFY(rows[2].value("error").contains("卡宽度"));
    QCOMPARE(rows[2].value("displayLength"), "5.12");
    // Card width 0 refuses the card step after layout and cable have run. The length and the
    // estimate's own 2.5 section stay, and are not over limit.
    QCOMPARE(rows[2].value("cableSection"), "2.5");
    QCOMPARE(rows[2].value("cableOverLimit"), "false");
    QCOMPARE(rows[2].value(nameOf("Text6(0)")), QString());

    QVERIFY(!rows[3].value("error").isEmpty());
    QCOMPARE(rows[3].value("displayLength"), QString());
    QCOMPARE(rows[3].value("cableOverLimit"), QString()); // no current was worked out
}

void CliCommandsTest::cablePanel_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("overLimit");
    QTest::newRow("three-phase 10") << QStringList{"--power", "10"} << "16.882082033413"
                                    << "4" << false;
    QTest::newRow("shown 5 A takes 1") << QStringList{"--power", "2.96172"} << "5"
                                       << "1" << false;
    QTest::newRow("two-phase 132") << QStringList{"--power", "132", "--two-phase"} << "600"
                                   << "300" << false;
    // 150 kW two-phase is 150000 / 220 = 681.82 A, past the table's 600 A: no section and one
    // warning.
    QTest::newRow("two-phase 150")
        << QStringList{"--power", "150", "--two-phase"} << "681.818181818182"
        << "" << true;
    // Zero power gives 0 A and the smallest section, 1.
    QTest::newRow("zero") << QStringList{"--power", "0"} << "0"
                          << "1" << false;
}

void CliCommandsTest::cablePanel() {
    QFETCH(QStringList, args);
    QFETCH(QString, current);
    QFETCH(QString, section);
    QFETCH(bool, overLimit);
    const CliRunResult result = run(QStringList{"cable", "--format", "json"} + args);
    QCOMPARE(result.exitCode, 0);
    const QJsonObject root = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QHash<QString, QString> texts;
    for (const auto &entry : root.value("fields").toArray())
        texts.insert(entry.toObject().value("control").toString(),
                     entry.toObject().value("text").toString());
    // Text7(0) echoes the typed power text unchanged.
    QCOMPARE(texts.value("Text7(0)"), args[1]);
    QCOMPARE(texts.value("Text7(1)"), current);
    QCOMPARE(texts.value("Text7(2)"), section);
    QCOMPARE(root.value("messages").toArray().size(), overLimit ? 1 : 0);

    const CliRunResult text = run(QStringList{"cable"} + args);
    // The text output prints the current followed by 安, and carries the warning only when over the
    // limit.
    QVERIFY(text.out.contains(current + " 安"));
    QCOMPARE(text.out.contains("电流大于600安"), overLimit);
}

void CliCommandsTest::setPassword() {
    // No settings file yet: the current password is the shipped one.
    const QString settingsPath = dir_.filePath("ledestimate.ini");
    // Current password, new, repeat: three prompts, the first naming the 参数设置 gate.
    secrets_.answers = QStringList{"470285", "s3cret 密码", "s3cret 密码"};
    CliRunResult result = run({"set-password", "editor"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(secrets_.prompts.size(), 3);
    QVERIFY(secrets_.prompts[0].contains("当前密码"));
    QVERIFY(secrets_.prompts[0].contains("参数设置"));
    AppSettings settings(settingsPath);
    QCOMPARE(settings.checkPassword(GateId::Editor, "s3cret 密码"), PasswordVerdict::Right);
    {
        QFile ini(settingsPath);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("s3cret")); // only the hash is stored
        QVERIFY(
            QSettings(settingsPath, QSettings::IniFormat).value("Gates/EditorIterations").toInt() >=
            600000);
    }

    // A wrong current password three times, a mismatch, an empty password and ended input each
    // leave the gate as it was.
    const QString current = "s3cret 密码";
    for (const QStringList &answers :
         {QStringList{"470285", "x", "s3cret", "new1", "new1"},
          QStringList{current, "new1", "new2"}, QStringList{current, "", ""}, QStringList{current},
          QStringList{}}) {
        secrets_.answers = answers;
        result = run({"set-password", "editor"});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.endsWith("密码没有改\n"), qPrintable(result.err));
        QCOMPARE(settings.checkPassword(GateId::Editor, current), PasswordVerdict::Right);
        if (answers.size() == 5) // the third wrong try ends the asking
            QCOMPARE(secrets_.answers, QStringList({"new1", "new1"}));
    }

    // The right one on the last try is enough.
    secrets_.answers = QStringList{"60817 ", "608170", "60817", "aux", "aux"};
    // The first two answers miss the auxiliary gate's current password, one only by a trailing
    // space, so two refusals are counted before the third try passes. --settings names the same
    // file, and the editor password set above must stay as it was.
    result = run({"set-password", "auxiliary", "--settings", settingsPath});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err.count("密码不正确"), 2);
    QCOMPARE(settings.checkPassword(GateId::Auxiliary, "aux"), PasswordVerdict::Right);
    QCOMPARE(settings.checkPassword(GateId::Editor, current), PasswordVerdict::Right);
}

// Hashes the fixture table before and after a set of reading commands, including refused estimates
// and a batch that names the table through --data. Equal hashes mean no run wrote to the file.
void CliCommandsTest::tableIsNeverWritten() {
    const QByteArray before = fileHash(tablePath_);
    QVERIFY(!before.isEmpty());
    run({"modules", "--format", "json"});
    run({"estimate", "--module", workedModule, "--metres", "5", "3", "--total-power", "400"});
    run({"estimate", "--module", "室内全彩P5", "--metres", "5", "3"});
    run({"batch", "-"}, "module,metres\n室内全彩P10,5 3\nnone,1 1\n");
    run({"batch", "-", "--data", tablePath_}, "module,modules\n室内全彩P10,3 3\n");
    QCOMPARE(fileHash(tablePath_), before);
}

// Runs the built program from LEDESTIMATE_CLI_PATH as its own process, waiting up to 30 seconds
// for each run.
void CliCommandsTest::realProgramRuns() {
    QProcess program;
    program.start(LEDESTIMATE_CLI_PATH, {"estimate", "--module", workedModule, "--metres", "5", "3",
                                         "--format", "csv", "--data", tablePath_});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const auto rows = rowsFromCsv(QString::fromUtf8(program.readAllStandardOutput()));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value("overallArea"), "15.7284");

    // Exit 2 rather than the 1 of an unknown module shows the bad y is caught as a usage error
    // before module x is looked up.
    program.start(LEDESTIMATE_CLI_PATH, {"estimate", "--module", "x", "--metres", "5", "y"});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains("--metres"));
}

// An installed program whose first copy of the shipped table failed: a command given its own
// table says nothing of it; one that falls back to the missing table says why it is missing.
void CliCommandsTest::installedTableProblemOnlyWhereThatTableIsUsed() {
    // Set as the environment's dataPathProblem, beside a dataPath that does not exist.
    const QString problem =
        QStringLiteral("找不到随程序安装的模组参数表 /usr/share/x，无法为您建立 %1")
            .arg(dir_.filePath("gone/Varno.dat"));
    CliEnvironment installed = environment_;
    installed.dataPath = dir_.filePath("gone/Varno.dat");
    installed.dataPathProblem = problem;
    // Given --data, the broken default is never consulted and stderr stays empty. Without it the
    // run falls back to that default and must print the problem.
    const CliRunResult given = RunCliInProcess({"modules", "--data", tablePath_}, installed);
    QCOMPARE(given.exitCode, 0);
    QVERIFY2(given.err.isEmpty(), qPrintable(given.err));
    const CliRunResult fallback = RunCliInProcess({"modules"}, installed);
    QCOMPARE(fallback.exitCode, 1);
    QVERIFY2(fallback.err.contains(problem), qPrintable(fallback.err));
}

QTEST_GUILESS_MAIN(CliCommandsTest)
#include "tst_cli_commands.moc"
