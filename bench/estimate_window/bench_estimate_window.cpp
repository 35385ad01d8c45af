// One "确定" in the real estimate window, from the click to the last field written: the snapshot
// of every field, the lookup in the table, the calculations and the writes. The start of the
// window is measured as whole processes by bench/whole_process.sh.
// Prints numbers only; run it by hand:
//   QT_QPA_PLATFORM=offscreen <build>/bin/bench_estimate_window [-callgrind]

#include "AppSettings.h"
#include "FixtureTable.h"
#include "Fonts.h"
#include "RecordingSeams.h"
#include "UiContext.h"
#include "frm_modifydata.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class bench_estimate_window : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallSongSubstitution(); }
    void confirmPress_data();
    void confirmPress();
};

void bench_estimate_window::confirmPress_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("metres") << "Option3";
    QTest::newRow("pixels") << "Option4";
}

void bench_estimate_window::confirmPress() {
    QFETCH(QString, mode);
    QTemporaryDir dir;
    const QString table = CopySeedTable(dir.path());
    QVERIFY(!table.isEmpty());
    AppSettings settings(dir.filePath(QStringLiteral("ledestimate.ini")));
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;
    frm_modifydata window(
        UiContext{prompts, processEnd, opener, settings, CatalogueLocation::file(table)});
    QVERIFY(window.load());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.findChild<QAbstractButton *>(mode)->click();
    const int first = mode == QLatin1String("Option3") ? 1 : 3;
    const auto field = [&window](const QString &name) {
        auto *found = window.findChild<QLineEdit *>(name);
        if (!found)
            qFatal("no field named %s", qPrintable(name));
        return found;
    };
    field(QStringLiteral("Text1(%1)").arg(first))
        ->setText(first == 1 ? QStringLiteral("5") : QStringLiteral("512"));
    field(QStringLiteral("Text1(%1)").arg(first + 1))
        ->setText(first == 1 ? QStringLiteral("3") : QStringLiteral("304"));
    auto *confirm = window.findChild<QPushButton *>(QStringLiteral("Command1"));
    QVERIFY(confirm);
    QBENCHMARK {
        confirm->click();
    }
    QCOMPARE(field(QStringLiteral("Text2(13)"))->text(), QStringLiteral("26"));
    QVERIFY(prompts.shown.isEmpty());
}

QTEST_MAIN(bench_estimate_window)
#include "bench_estimate_window.moc"
