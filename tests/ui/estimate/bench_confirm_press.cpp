// How long one "确定" takes in the real window, from the click to the last field written: the
// snapshot of every field, the lookup in the table, the calculations and the writes. Prints
// numbers only; run it by hand:
//   QT_QPA_PLATFORM=offscreen <build>/tests/bench_estimate_window -callgrind
// or without an option for wall-clock time per press.

#include "AppSettings.h"
#include "EstimateWindowSeams.h"
#include "FixtureTable.h"
#include "Fonts.h"
#include "UiContext.h"
#include "frm_modifydata.h"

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
    frm_modifydata window(UiContext{prompts, processEnd, opener, settings, table});
    QVERIFY(window.load());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.findChild<QAbstractButton *>(mode)->click();
    const int first = mode == QLatin1String("Option3") ? 1 : 3;
    window.Text1[first]->setText(first == 1 ? QStringLiteral("5") : QStringLiteral("512"));
    window.Text1[first + 1]->setText(first == 1 ? QStringLiteral("3") : QStringLiteral("304"));
    QBENCHMARK {
        window.Command1->click();
    }
    QCOMPARE(window.Text2[13]->text(), QStringLiteral("26"));
    QVERIFY(prompts.shown.isEmpty());
}

QTEST_MAIN(bench_estimate_window)
#include "bench_confirm_press.moc"
