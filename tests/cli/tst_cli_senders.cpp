// `senders` of the command line: the senders table listed in every format, and changed only
// behind the editor's password, with every refusal said before the password is asked for and
// leaving the table as it was.
#include "AppSettings.h"
#include "CliTestSupport.h"
#include "FixtureTable.h"
#include "SenderStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Set as the editor's password in initTestCase and queued as the answer in each test that changes
// senders.
const QString editorPassword = QStringLiteral("口令 7");

} // namespace

// Every test works on a fresh copy of the seed table made in init, while the settings file with
// the password is set up once and shared by all.
class CliSendersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void listedInEveryFormat();
    void addedAndRemovedBehindThePassword();
    void importReplacesByNameAndAdds();
    void refusedChangesLeaveTheTable_data();
    void refusedChangesLeaveTheTable();

private:
    // Takes the list by value, so appending --data leaves the caller's list alone; every command
    // then works on the current test's copy.
    CliRunResult run(QStringList args) {
        return RunCliInProcess(args << QStringLiteral("--data") << tablePath_, environment_);
    }
    // Writes the bytes to one fixed file, truncated on each call, and returns its path, or an
    // empty path if it cannot be opened.
    QString csvFile(const QByteArray &bytes) {
        const QString path = dir_.filePath(QStringLiteral("senders.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(bytes);
        return path;
    }
    // Reads the senders straight through SenderStore, bypassing the command line; it returns an
    // empty list when the store cannot be opened or loaded.
    QList<SenderModel> stored() {
        SenderStore store(tablePath_);
        if (!store.open())
            return {};
        const auto list = store.load();
        return list ? *list : QList<SenderModel>();
    }

    QTemporaryDir dir_;
    QString tablePath_;
    ScriptedSecrets secrets_;
    CliEnvironment environment_;
};

void CliSendersTest::initTestCase() {
    QVERIFY(dir_.isValid());
    // The table path is left empty here; run supplies it with --data on every call.
    environment_ = {QString(), dir_.filePath("ledestimate.ini"), &secrets_};
    AppSettings settings(environment_.settingsPath);
    QVERIFY(settings.setPassword(GateId::Editor, editorPassword).ok());
}

// Every test starts from the shipped table, which has no senders table yet.
void CliSendersTest::init() {
    // The folder is named by test function and data tag, so each data row of the refusal test gets
    // its own copy; removeRecursively clears any left from an earlier run.
    const QString folder = dir_.filePath(QString::fromLatin1(QTest::currentTestFunction()) +
                                         QString::fromLatin1(QTest::currentDataTag()));
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    tablePath_ = CopySeedTable(folder);
    QVERIFY(!tablePath_.isEmpty());
    // Cleared so each test counts only its own prompts and starts with no answer queued.
    secrets_.answers.clear();
    secrets_.prompts.clear();
}

void CliSendersTest::listedInEveryFormat() {
    const CliRunResult text = run({"senders"});
    QCOMPARE(text.exitCode, 0);
    // Plain text: name, ports and pixel limit, two spaces apart, one sender per line.
    QCOMPARE(text.out, QStringLiteral("双网口发送器  2 口  1300000 点\n"
                                      "四网口发送器  4 口  2300000 点\n"));
    const CliRunResult csv = run({"senders", "--format", "csv"});
    QCOMPARE(csv.exitCode, 0);
    QVERIFY2(csv.out.startsWith(QStringLiteral("名称,网口数,带载像素上限")), qPrintable(csv.out));
    QVERIFY(csv.out.contains(QStringLiteral("四网口发送器,4,2300000")));
    const CliRunResult json = run({"senders", "--format", "json"});
    QCOMPARE(json.exitCode, 0);
    const QJsonArray array = QJsonDocument::fromJson(json.out.toUtf8()).array();
    // The seed table's two senders, the four-port one second.
    QCOMPARE(array.size(), 2);
    QCOMPARE(array[1].toObject()[QStringLiteral("ports")].toInt(), 4);
    // The pixel limit is read as a double, the type JSON gives every number.
    QCOMPARE(array[1].toObject()[QStringLiteral("pixelLimit")].toDouble(), 2300000.0);
    // Listing never asks for the password.
    QVERIFY(secrets_.prompts.isEmpty());
}

void CliSendersTest::addedAndRemovedBehindThePassword() {
    secrets_.answers = {editorPassword};
    CliRunResult result = run({"senders", "--add", "Sixteen-port", "16", "10400000"});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // One prompt: adding asks for the password once.
    QCOMPARE(secrets_.prompts.size(), 1);
    QCOMPARE(stored().size(), 3);
    // The new sender is appended after the two seed senders.
    QCOMPARE(stored().last(), (SenderModel{QStringLiteral("Sixteen-port"), 16, 10400000}));
    // The same name in other letter case is no second sender.
    result = run({"senders", "--add", "SIXTEEN-PORT", "8", "650000"});
    QCOMPARE(result.exitCode, 1);
    // The refusal quotes the name as stored, not as typed.
    QVERIFY2(result.err.contains(QStringLiteral("已有“Sixteen-port”")), qPrintable(result.err));
    QCOMPARE(stored().size(), 3);
    // The plan finds it by name, case ignored.
    const CliRunResult plan = run({"plan", "--module", "室内全彩P2.5", "--pixels", "3840", "2160",
                                   "--sender", "SIXTEEN-PORT", "--format", "json"});
    QVERIFY2(plan.exitCode == 0, qPrintable(plan.err));
    // 3840 × 2160 is 8,294,400 pixels, within the 10,400,000 limit, so one sender suffices.
    QCOMPARE(QJsonDocument::fromJson(plan.out.toUtf8())
                 .object()[QStringLiteral("sendersNeeded")]
                 .toInt(),
             1);

    secrets_.answers = {editorPassword};
    // Removing finds the sender by name with case ignored.
    result = run({"senders", "--remove", "sixteen-PORT"});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // Each change asks for the password again, so a fresh answer is queued.
    secrets_.answers = {editorPassword};
    result = run({"senders", "--remove", "双网口发送器"});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(stored(), (QList<SenderModel>{{QStringLiteral("四网口发送器"), 4, 2300000}}));
}

void CliSendersTest::importReplacesByNameAndAdds() {
    secrets_.answers = {editorPassword};
    // A header row; an existing name with a new limit; and a new name quoted because it holds a
    // comma.
    const QString path = csvFile("名称,网口数,带载像素上限\n"
                                 "四网口发送器,4,2600000\n"
                                 "\"Eight, wide\",8,5200000\n");
    const CliRunResult result = run({"senders", "--import", path});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.out, QStringLiteral("已导入 2 个发送器\n"));
    // A replaced sender keeps its place, and a new one is added at the end.
    QCOMPARE(stored(), (QList<SenderModel>{{QStringLiteral("双网口发送器"), 2, 1300000},
                                           {QStringLiteral("四网口发送器"), 4, 2600000},
                                           {QStringLiteral("Eight, wide"), 8, 5200000}}));
    // What the list writes, the import reads back unchanged.
    const QString exported = run({"senders", "--format", "csv"}).out;
    secrets_.answers = {editorPassword};
    // The exported CSV, quoted name included, is imported again.
    QCOMPARE(run({"senders", "--import", csvFile(exported.toUtf8())}).exitCode, 0);
    QCOMPARE(run({"senders", "--format", "csv"}).out, exported);
}

// Each refusal is one line, changes nothing, and comes before the password where it can.
void CliSendersTest::refusedChangesLeaveTheTable_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("asksPassword");
    QTest::addColumn<QString>("reasonPart");
    const QByteArray none;
    // Ports and pixels are checked as the command is read, exiting with 2 before any prompt.
    QTest::newRow("no ports") << QStringList{"--add", "甲", "0", "650000"} << none << 2 << false
                              << "网口数“0”不对";
    QTest::newRow("ports with decimals")
        << QStringList{"--add", "甲", "2.5", "650000"} << none << 2 << false << "网口数“2.5”";
    QTest::newRow("ports beyond 1000")
        << QStringList{"--add", "甲", "1001", "650000"} << none << 2 << false << "1 到 1000";
    QTest::newRow("negative pixels")
        << QStringList{"--add", "甲", "2", "-5"} << none << 2 << false << "带载像素上限“-5”";
    QTest::newRow("pixels as an exponent")
        << QStringList{"--add", "甲", "2", "1e6"} << none << 2 << false << "带载像素上限“1e6”";
    // Twenty nines, a limit too large to be accepted.
    QTest::newRow("pixels past every sum")
        << QStringList{"--add", "甲", "2", "99999999999999999999"} << none << 2 << false
        << "带载像素上限";
    QTest::newRow("blank name") << QStringList{"--add", "  ", "2", "650000"} << none << 2 << false
                                << "没有名称";
    // A name already taken is refused with 1, yet still before the password is asked.
    QTest::newRow("name taken, case ignored")
        << QStringList{"--add", "双网口发送器", "2", "650000"} << none << 1 << false << "已有";
    QTest::newRow("two changes at once")
        << QStringList{"--add", "甲", "2", "650000", "--remove", "双网口发送器"} << none << 2
        << false << "一次只能用一个";
    QTest::newRow("remove unknown")
        << QStringList{"--remove", "八网口发送器"} << none << 1 << false << "没有“八网口发送器”";
    // Only this row answers the prompt with a wrong password; the test picks it by its data tag.
    QTest::newRow("wrong password")
        << QStringList{"--add", "甲", "2", "650000"} << none << 1 << true << "密码不对";
    // A device is refused before the password; its contents are never read.
    QTest::newRow("import from a device")
        << QStringList{"--import", "/dev/zero"} << none << 1 << false << "不是普通文件";
    // Problems inside the file are found only after the password, so these rows expect one prompt.
    QTest::newRow("import with two columns")
        << QStringList{"--import", "FILE"} << QByteArray("甲,2,650000\n乙,2\n") << 1 << true
        << "第 2 行：要三列";
    QTest::newRow("import naming one twice")
        << QStringList{"--import", "FILE"} << QByteArray("甲,2,650000\n甲,4,900000\n") << 1 << true
        << "第 1 行和第 2 行";
    QTest::newRow("import with no ports")
        << QStringList{"--import", "FILE"} << QByteArray("甲,2,650000\n乙,,900000\n") << 1 << true
        << "第 2 行：发送器“乙”的网口数";
    // A file with only the header names no sender at all.
    QTest::newRow("import of nothing")
        << QStringList{"--import", "FILE"} << QByteArray("名称,网口数,带载像素上限\n") << 1 << true
        << "没有发送器";
}

void CliSendersTest::refusedChangesLeaveTheTable() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(bool, asksPassword);
    QFETCH(QString, reasonPart);
    // The exact argument "FILE" becomes the path of the CSV just written; rows with no file still
    // write an empty one.
    args.replaceInStrings(QRegularExpression("^FILE$"), csvFile(file));
    secrets_.answers = {QString::fromLatin1(QTest::currentDataTag()) == u"wrong password"
                            ? QStringLiteral("guess")
                            : editorPassword};
    // Read before the command so the table can be shown unchanged after the refusal.
    const QList<SenderModel> before = stored();
    const CliRunResult result = run(QStringList{"senders"} + args);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.err.count(u'\n'), 1);
    QVERIFY2(result.err.contains(reasonPart), qPrintable(result.err));
    // Whether the refusal came before the password or after it.
    QCOMPARE(secrets_.prompts.size(), asksPassword ? 1 : 0);
    QCOMPARE(stored(), before);
    // A refused change prints nothing on stdout.
    QVERIFY(result.out.isEmpty());
}

QTEST_GUILESS_MAIN(CliSendersTest)
#include "tst_cli_senders.moc"
