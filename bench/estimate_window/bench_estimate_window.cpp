// How long the estimate window takes to start over a table of a given size (load to the first
// painted window), and one "确定" in the real window, from the click to the last field written:
// the snapshot of every field, the lookup in the table, the calculations and the writes.
// The floor is a bare window with as many widgets as the estimate window that reads the rows of
// the shipped table: what any Qt program of this size pays to start.
// Prints numbers only; run it by hand:
//   QT_QPA_PLATFORM=offscreen <build>/bin/bench_estimate_window [-callgrind]

#include "AppSettings.h"
#include "FixtureTable.h"
#include "Fonts.h"
#include "RecordingSeams.h"
#include "UiContext.h"
#include "frm_modifydata.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class bench_estimate_window : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallSongSubstitution(); }
    void floorStartToFirstPaint();
    void startToFirstPaint_data();
    void startToFirstPaint();
    void confirmPress_data();
    void confirmPress();
};

namespace {

// How many widgets the real window has, so the floor builds as many.
int estimateWindowWidgetCount(const QString &table) {
    AppSettings settings(table + QStringLiteral(".ini"));
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;
    frm_modifydata window(UiContext{prompts, processEnd, opener, settings, table});
    return int(window.findChildren<QWidget *>().size());
}

} // namespace

void bench_estimate_window::floorStartToFirstPaint() {
    QTemporaryDir dir;
    const QString table = CopySeedTable(dir.path());
    QVERIFY(!table.isEmpty());
    const int widgetCount = estimateWindowWidgetCount(table);
    qInfo("floor window: %d widgets", widgetCount);
    QBENCHMARK {
        QStringList names;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("floor"));
            db.setDatabaseName(table);
            QVERIFY(db.open());
            QSqlQuery rows(QStringLiteral("select * from 单元模组参数表"), db);
            while (rows.next())
                names.append(rows.value(0).toString());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("floor"));
        QWidget window;
        auto *grid = new QGridLayout(&window);
        for (int i = 0; i < widgetCount - 1; ++i) {
            QWidget *child = i % 2 ? static_cast<QWidget *>(new QLineEdit(&window))
                                   : new QLabel(names.value(i % names.size()), &window);
            grid->addWidget(child, i / 8, i % 8);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.grab();
    }
}

void bench_estimate_window::startToFirstPaint_data() {
    QTest::addColumn<int>("extraRows");
    QTest::newRow("shipped table") << 0;
    QTest::newRow("100k rows") << 100000;
}

void bench_estimate_window::startToFirstPaint() {
    QFETCH(int, extraRows);
    QTemporaryDir dir;
    QString table;
    if (extraRows == 0) {
        table = CopySeedTable(dir.path());
    } else {
        QList<ModuleRecord> rows;
        rows.reserve(extraRows);
        for (int i = 0; i < extraRows; ++i)
            rows.append(FixtureModule(QStringLiteral("户内"), QStringLiteral("全彩"),
                                      QStringLiteral("P%1").arg(i), 1 + i % 20));
        table = CreateFixtureTable(dir.path(), rows);
    }
    QVERIFY(!table.isEmpty());
    AppSettings settings(dir.filePath(QStringLiteral("ledestimate.ini")));
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;
    QBENCHMARK {
        frm_modifydata window(UiContext{prompts, processEnd, opener, settings, table});
        QVERIFY(window.load());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.grab(); // the first paint of every control
    }
    QVERIFY(prompts.shown.isEmpty());
}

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
