// `plan` of the command line on the shipped module table: the sheet's figures for the screens
// the crews build most, the sender table beside the price list, the formats and the usage
// faults; the real program for the pictures, which come from a module loaded for them alone.
#include "CliTestSupport.h"
#include "FixtureTable.h"
#include "SenderStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Module name used by every run here. All of the expected figures below are for this module in the
// copied seed table.
const QString p25 = QStringLiteral("室内全彩P2.5");

// An output that is not a JSON object parses to an empty QJsonObject. Missing keys then read as 0
// and fail the comparisons instead of crashing the test.
QJsonObject jsonOf(const QString &text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

class CliPlanTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void portsOfTheScreensCrewsBuild_data();
    void portsOfTheScreensCrewsBuild();
    void everyCardHasItsPortAndPlace();
    void sendersComeFromTheCatalogue();
    void textAndCsvCarryTheFigures();
    void usageFaults_data();
    void usageFaults();
    void realProgramDrawsSvgAndPng();

private:
    // Every in-process run shares environment_, so all cases read the same copied table and the
    // same settings file.
    CliRunResult run(const QStringList &args) { return RunCliInProcess(args, environment_); }

    // Holds the copied table and the settings file. QTemporaryDir deletes both when the test
    // object is destroyed.
    QTemporaryDir dir_;
    QString tablePath_;
    CliEnvironment environment_;
};

void CliPlanTest::initTestCase() {
    QVERIFY(dir_.isValid());
    tablePath_ = CopySeedTable(dir_.path());
    QVERIFY(!tablePath_.isEmpty());
    // The settings path points inside the temporary directory, so nothing a run saves outlives the
    // test.
    environment_ = {tablePath_, dir_.filePath("ledestimate.ini"), nullptr};
}

// Each row adds size and layout options to the same module. It gives the expected minimum port
// count and the count the card layout actually uses.
void CliPlanTest::portsOfTheScreensCrewsBuild_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("portsMinimum");
    QTest::addColumn<int>("portsUsed");
    // The grid makes 1920 x 1080 into 1920 x 1088; its last card row covers one module.
    QTest::newRow("1920 x 1080") << QStringList{"--pixels", "1920", "1080"} << 4 << 4;
    // The layout here needs two ports more than the minimum. The used-at-least-minimum check in
    // the test allows this gap.
    QTest::newRow("3840 x 2160") << QStringList{"--pixels", "3840", "2160"} << 13 << 15;
    // 45 whole cards of 128 x 512: nine fit a port.
    QTest::newRow("15 x 24 modules") << QStringList{"--modules", "15", "24"} << 5 << 5;
    // Lowering the fill keeps the minimum at 5, but the chained cards now spill onto a sixth port.
    QTest::newRow("15 x 24 modules at 90 %")
        << QStringList{"--modules", "15", "24", "--fill", "90"} << 5 << 6;
    // The port rule here comes from colour depth and refresh rate instead of a pixel count. Both
    // figures rise, to 6 and 7.
    QTest::newRow("15 x 24 modules at 10 bit")
        << QStringList{"--modules", "15", "24", "--colour-depth", "10", "--hz", "60"} << 6 << 7;
    // Walking by columns from the bottom-right corner changes the card order but not the counts.
    QTest::newRow("15 x 24 modules by columns")
        << QStringList{"--modules", "15", "24", "--pattern", "columns", "--start", "bottom-right"}
        << 5 << 5;
}

// The row's options go between the module and the format, so every case is read back as JSON.
void CliPlanTest::portsOfTheScreensCrewsBuild() {
    QFETCH(QStringList, options);
    QFETCH(int, portsMinimum);
    QFETCH(int, portsUsed);
    const CliRunResult plan =
        run(QStringList{"plan", "--module", p25} + options + QStringList{"--format", "json"});
    QVERIFY2(plan.exitCode == 0, qPrintable(plan.err));
    const QJsonObject json = jsonOf(plan.out);
    QCOMPARE(json[QStringLiteral("portsMinimum")].toInt(), portsMinimum);
    QCOMPARE(json[QStringLiteral("portsUsed")].toInt(), portsUsed);
    // This invariant holds for every row: the layout never uses fewer ports than the minimum.
    QVERIFY(json[QStringLiteral("portsUsed")].toInt() >=
            json[QStringLiteral("portsMinimum")].toInt());
}

// At 1920 x 1088 the cards are 15 across and 3 down, giving 45. Their order in the array must
// follow each port's chain.
void CliPlanTest::everyCardHasItsPortAndPlace() {
    const CliRunResult plan = run({"plan", "--module", p25, "--pixels", "1920", "1080",
                                   "--module-kg", "0.5", "--steel-kg", "100", "--format", "json"});
    QVERIFY2(plan.exitCode == 0, qPrintable(plan.err));
    const QJsonObject json = jsonOf(plan.out);
    const QJsonArray cards = json[QStringLiteral("cards")].toArray();
    QCOMPARE(cards.size(), 45);
    // value() returns 0 for a port not seen yet, so the first card met on any port must be place
    // 1.
    QMap<int, int> lastPlace;
    for (const QJsonValue &card : cards) {
        const int port = card[QStringLiteral("port")].toInt();
        // Places on a port count up from 1 along the chain.
        QCOMPARE(card[QStringLiteral("placeOnPort")].toInt(), lastPlace.value(port) + 1);
        lastPlace[port] = card[QStringLiteral("placeOnPort")].toInt();
    }
    // The grid height is 1088. 1088 − 2 × 512 = 64, so the last row of cards is 64 pixels high.
    QCOMPARE(cards.last()[QStringLiteral("height")].toInt(), 64);
    // One network cable per card, so 45.
    QCOMPARE(json[QStringLiteral("networkCables")].toInt(), 45);
    for (const char *key : {"heatBtuPerHour", "totalPowerKw", "circuits", "phases",
                            "phaseImbalancePercent", "mainBreakerAmps", "feedCable", "weight"})
        QVERIFY2(json.contains(QLatin1String(key)), key);
    // 1920 / 128 = 15 modules across and 1088 / 64 = 17 down, giving 255 modules.
    QCOMPARE(json[QStringLiteral("weight")][QStringLiteral("moduleCount")].toDouble(), 255.0);
    // The heat is the total power in BTU/h.
    QCOMPARE(json[QStringLiteral("heatBtuPerHour")].toDouble(),
             std::round(json[QStringLiteral("totalPowerKw")].toDouble() * 3412.142));
}

void CliPlanTest::sendersComeFromTheCatalogue() {
    const QStringList screen{"plan", "--module", p25,        "--pixels",
                             "3840", "2160",     "--format", "json"};
    // The generic two-port sender by default: 15 ports need 8.
    CliRunResult plan = run(screen);
    QVERIFY2(plan.exitCode == 0, qPrintable(plan.err));
    QCOMPARE(jsonOf(plan.out)[QStringLiteral("sendersNeeded")].toInt(), 8);

    {
        // The store exists only inside this block. It is destroyed before the next run reads the
        // same table.
        SenderStore senders(tablePath_);
        QVERIFY(senders.open());
        // A sixteen-port sender covers all 15 ports, so one is needed in the next run.
        QVERIFY(senders.save(
            {{QStringLiteral("十六口"), 16, 10400000}, {QStringLiteral("双口"), 2, 1300000}}));
        // An empty list and a sender with zero ports are both refused. The two rows saved before
        // stay stored.
        QVERIFY(!senders.save({}));
        QVERIFY(!senders.save({{QStringLiteral("坏"), 0, 100}}));
        const auto stored = senders.load();
        QVERIFY(stored);
        QCOMPARE(stored->size(), 2);
    }
    plan = run(screen + QStringList{"--sender", "十六口"});
    QVERIFY2(plan.exitCode == 0, qPrintable(plan.err));
    QCOMPARE(jsonOf(plan.out)[QStringLiteral("sendersNeeded")].toInt(), 1);
    // A name missing from the sender table is a usage fault (exit 2), and the message repeats the
    // name.
    plan = run(screen + QStringList{"--sender", "四网口发送器"});
    QCOMPARE(plan.exitCode, 2);
    QVERIFY(plan.err.contains(QStringLiteral("四网口发送器")));
}

void CliPlanTest::textAndCsvCarryTheFigures() {
    // Without --format the output is text. The breaker rating given must show up as "32 A".
    const CliRunResult text =
        run({"plan", "--module", p25, "--pixels", "1920", "1080", "--breaker", "32"});
    QVERIFY2(text.exitCode == 0, qPrintable(text.err));
    for (const QString &words :
         {QStringLiteral("最少网口数：4"), QStringLiteral("实用网口数：4"),
          QStringLiteral("R1：网口 1 第 1 块"), QStringLiteral("32 A"), QStringLiteral("BTU/h")})
        QVERIFY2(text.out.contains(words), qPrintable(words + u'\n' + text.out));
    const CliRunResult csv =
        run({"plan", "--module", p25, "--pixels", "1920", "1080", "--format", "csv"});
    QVERIFY2(csv.exitCode == 0, qPrintable(csv.err));
    QVERIFY(csv.out.contains(QStringLiteral("最少网口数,4")));
    // CSV has one row per card. R45, the last card, sits on port 4, the last of the four ports.
    QVERIFY(csv.out.contains(QStringLiteral("\nR45,4,")));
}

// Each row is an option set the plan must refuse with exit 2, plus a fragment its error message
// must contain.
void CliPlanTest::usageFaults_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("both port rules")
        << QStringList{"--port-pixels", "500000", "--colour-depth", "8", "--hz", "60"}
        << "只能用一种";
    QTest::newRow("depth without rate") << QStringList{"--colour-depth", "8"} << "--hz";
    QTest::newRow("9 bit") << QStringList{"--colour-depth", "9", "--hz", "60"} << "--colour-depth";
    QTest::newRow("fill 0") << QStringList{"--fill", "0"} << "--fill";
    QTest::newRow("fill above 100") << QStringList{"--fill", "101"} << "--fill";
    QTest::newRow("unknown pattern") << QStringList{"--pattern", "zigzag"} << "--pattern";
    QTest::newRow("unknown corner") << QStringList{"--start", "middle"} << "--start";
    // 15 is refused as a breaker rating, while 32 is accepted in the text test.
    QTest::newRow("breaker not a rating") << QStringList{"--breaker", "15"} << "--breaker";
    // PNG cannot go to the terminal, so the message points at -o.
    QTest::newRow("png to the terminal") << QStringList{"--format", "png"} << "-o";
    QTest::newRow("unknown format") << QStringList{"--format", "dwg"} << "--format";
}

void CliPlanTest::usageFaults() {
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const CliRunResult plan =
        run(QStringList{"plan", "--module", p25, "--pixels", "1920", "1080"} + options);
    QCOMPARE(plan.exitCode, 2);
    QVERIFY2(plan.err.contains(message), qPrintable(plan.err));
    // A refused plan prints nothing on standard output.
    QVERIFY(plan.out.isEmpty());
}

// Pictures come only from the built program, so this test starts it as a separate process. It
// passes the table with --data instead of environment_.
void CliPlanTest::realProgramDrawsSvgAndPng() {
    for (const QString &format : {QStringLiteral("svg"), QStringLiteral("png")}) {
        const QString output = dir_.filePath(QStringLiteral("配置图.") + format);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program's data directory is moved into the temporary directory.
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(LEDESTIMATE_CLI_PATH),
                      {"plan", "--module", p25, "--modules", "15", "24", "--data", tablePath_,
                       "--format", format, "-o", output});
        // waitForFinished returns false after 60 seconds, failing the test instead of hanging.
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // SVG is recognised by its root tag, and PNG by the standard signature at the start of the
        // file.
        QVERIFY(format == QLatin1String("svg") ? bytes.contains("<svg")
                                               : bytes.startsWith("\x89PNG"));
    }
}

QTEST_GUILESS_MAIN(CliPlanTest)
#include "tst_cli_plan.moc"
