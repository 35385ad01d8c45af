// The catalogue a command works on: --catalogue (a path or a server's URI), its synonym for a
// path --data, the setting Catalogue, or Varno.dat where the program keeps it; and the commands
// give the same answers on a server as on a file holding the same rows.
#include "CliTestSupport.h"
#include "FixtureCatalogue.h"
#include "FixtureTable.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

ModuleRecord module(const char *type, const char *colour, const char *designation, double pitch) {
    return FixtureModule(QString::fromUtf8(type), QString::fromUtf8(colour),
                         QString::fromUtf8(designation), pitch);
}

} // namespace

class CatalogueChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void commandReadsChosenCatalogue_data();
    void commandReadsChosenCatalogue();
    void commandsAnswerAlikeOnBothCatalogues_data();
    void commandsAnswerAlikeOnBothCatalogues();
};

void CatalogueChoiceTest::commandReadsChosenCatalogue_data() {
    // In args and setting, <server> and <other> stand for the server's URI and another file's
    // path. Each catalogue holds one module of its own, so the listing says which was read.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("listed"); // empty: refused
    QTest::addColumn<QString>("refusal");

    const QString nearby = QStringLiteral("室内全彩P2\n");
    const QString other = QStringLiteral("室内全彩P3\n");
    const QString server = QStringLiteral("室外全彩P16\n");
    QTest::newRow("nothing chosen") << QStringList{} << "" << nearby << "";
    QTest::newRow("--catalogue URI")
        << QStringList{"--catalogue", "<server>"} << "" << server << "";
    QTest::newRow("--catalogue path") << QStringList{"--catalogue", "<other>"} << "" << other << "";
    QTest::newRow("--data path") << QStringList{"--data", "<other>"} << "" << other << "";
    QTest::newRow("setting URI") << QStringList{} << "<server>" << server << "";
    QTest::newRow("setting path beside the settings")
        << QStringList{} << "other/Varno.dat" << other << "";
    QTest::newRow("option over setting")
        << QStringList{"--catalogue", "<other>"} << "<server>" << other << "";
    QTest::newRow("both options") << QStringList{"--catalogue", "<server>", "--data", "<other>"}
                                  << ""
                                  << ""
                                  << "只能给一个";
    QTest::newRow("password in option")
        << QStringList{"--catalogue", "postgresql://estimator:s3cret@localhost/catalogue"} << ""
        << ""
        << "不能写密码";
    QTest::newRow("password in setting")
        << QStringList{} << "postgresql://localhost/catalogue?password=s3cret"
        << ""
        << "不能写密码";
}

void CatalogueChoiceTest::commandReadsChosenCatalogue() {
    QFETCH(QStringList, args);
    QFETCH(QString, setting);
    QFETCH(QString, listed);
    QFETCH(QString, refusal);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("nearby")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("other")));
    const FixtureCatalogue nearby(FixtureCatalogue::Kind::File, dir.filePath("nearby"),
                                  {module("室内", "全彩", "P2", 2)});
    const FixtureCatalogue other(FixtureCatalogue::Kind::File, dir.filePath("other"),
                                 {module("室内", "全彩", "P3", 3)});
    const FixtureCatalogue server(FixtureCatalogue::Kind::Server, dir.path(),
                                  {module("室外", "全彩", "P16", 16)});
    QVERIFY(nearby.isValid() && other.isValid() && server.isValid());
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("<server>"), server.text())
            .replace(QStringLiteral("<other>"), other.text());
    };
    const QString settingsPath = dir.filePath(QStringLiteral("ledestimate.ini"));
    if (!setting.isEmpty()) {
        QSettings ini(settingsPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Catalogue"), fill(setting));
    }

    QStringList command{QStringLiteral("modules")};
    for (const QString &arg : args)
        command << fill(arg);
    // Started from another folder, so a relative setting that worked by chance would show.
    const QString startFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.filePath("nearby")));
    const CliRunResult run = RunCliInProcess(command, CliEnvironment{nearby.text(), settingsPath});
    QDir::setCurrent(startFolder);

    if (refusal.isEmpty()) {
        QVERIFY2(run.exitCode == ExitCode::Success, qPrintable(run.err));
        QCOMPARE(run.out, listed);
    } else {
        QCOMPARE(run.exitCode, ExitCode::Failure);
        QVERIFY2(run.err.contains(refusal), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QStringLiteral("s3cret")), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }
}

void CatalogueChoiceTest::commandsAnswerAlikeOnBothCatalogues_data() {
    QTest::addColumn<QStringList>("args");

    QTest::newRow("modules in editor order")
        << QStringList{"modules", "--order", "editor", "--format", "json"};
    QTest::newRow("estimate") << QStringList{"estimate", "--module", "室外全彩p10", "--metres",
                                             "5",        "3",        "--format",    "json"};
    QTest::newRow("estimate of a missing module")
        << QStringList{"estimate", "--module", "室外全彩P99", "--metres", "5", "3"};
    QTest::newRow("batch") << QStringList{"batch", "-"};
    QTest::newRow("prices") << QStringList{"prices", "--format", "csv"};
}

void CatalogueChoiceTest::commandsAnswerAlikeOnBothCatalogues() {
    QFETCH(QStringList, args);

    QTemporaryDir dir;
    const FixtureCatalogue file(FixtureCatalogue::Kind::File, dir.path());
    const FixtureCatalogue server(FixtureCatalogue::Kind::Server, dir.path());
    QVERIFY(file.isValid() && server.isValid());
    const QString batchInput =
        QStringLiteral("module,metres\n室外全彩P10,5 3\n室内全彩P4,2.5 1.5\n没有的模组,1 1\n");

    const CliRunResult onFile = RunCliInProcess(args + QStringList{"--catalogue", file.text()},
                                                CliEnvironment{}, batchInput);
    const CliRunResult onServer = RunCliInProcess(args + QStringList{"--catalogue", server.text()},
                                                  CliEnvironment{}, batchInput);
    QCOMPARE(onServer.exitCode, onFile.exitCode);
    QCOMPARE(onServer.out, onFile.out);
    QCOMPARE(onServer.err, onFile.err);
    QVERIFY(!onFile.out.isEmpty() || !onFile.err.isEmpty());
}

QTEST_GUILESS_MAIN(CatalogueChoiceTest)
#include "tst_catalogue_choice.moc"
