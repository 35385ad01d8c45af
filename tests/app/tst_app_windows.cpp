/*
 * Drives the application's real window chain by script: each modal window that the code expects is
 * handled by a polling timer armed before the click or call that opens it, because the opener
 * blocks inside that window's own modal loop. Each handler records the window's name, arms the
 * handler for the next window, then acts by typing a password, clicking or rejecting. Once the
 * chain unwinds, the tests compare the recorded order with the expected one. They also check that
 * no prompt was shown, no process end was asked for and no modal window is left. Settings and the
 * seed table are copied into a temporary directory, so the run writes only there.
 */
#include "AppWindows.h"
#include "FixtureTable.h"
#include "Fonts.h"
#include "RecordingSeams.h"
#include "WindowDriver.h"
#include "frm_modifydata.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Falls back to the class name, so a window with no objectName can still be matched by whenModal.
QString windowName(const QWidget *window) {
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                          : window->objectName();
}

// Runs `act` on the modal window called `name` once it is the active modal window: the real
// opener runs each window in its own modal loop, so the script has to wait inside that loop.
// `other`, when given, is a window of the same name that is not the one meant.
void whenModal(const QString &name, std::function<void(QWidget *)> act,
               const QWidget *other = nullptr) {
    // Owned by the application object rather than any window, so it outlives both the caller's
    // frame and the windows being scripted; it deletes itself after its one action.
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    // The lambda copies name, act and other because whenModal returns long before the awaited
    // window exists; using poll as the context object ties the connection's life to the timer.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, act, other] {
        QWidget *modal = QApplication::activeModalWidget();
        // Skipping `other` lets a handler wait for a second window with the same name while the
        // first is still the active modal; without it, the handler would fire at once on the
        // window already open.
        if (!modal || windowName(modal) != name || modal == other)
            return;
        // Stopped before act runs, because act usually opens another modal loop, and inside it
        // this timer would otherwise keep firing and run act again.
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start();
}

} // namespace

class AppWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { FailOnWindowWarnings(); }
    void initTestCase() { InstallSongSubstitution(); }
    void buttonOpensItsWindowThroughTheGate_data();
    void buttonOpensItsWindowThroughTheGate();
    void sendersEditedFromTheSheetThroughTheGate();
};

void AppWindowsTest::buttonOpensItsWindowThroughTheGate_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("gate");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("viewerButton");
    QTest::addColumn<QString>("viewer");

    // Each row gives the button on the start window, the gate's name and password, the window the
    // gate opens, and optionally a button there plus the viewer it opens. An empty viewer means
    // the target is closed directly.
    QTest::newRow("参数设置 to the editor") << "Command4"
                                            << "Mmdl"
                                            << "470285"
                                            << "frm_Varnob" << QString() << QString();
    QTest::newRow("其他参数 to the calculators and a viewer") << "Command7"
                                                              << "Mmdl2"
                                                              << "60817"
                                                              << "Form1"
                                                              << "Command8"
                                                              << "Cgpic";
}

void AppWindowsTest::buttonOpensItsWindowThroughTheGate() {
    QFETCH(QString, button);
    QFETCH(QString, gate);
    QFETCH(QString, password);
    QFETCH(QString, target);
    QFETCH(QString, viewerButton);
    QFETCH(QString, viewer);

    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("ledestimate.ini"));
    // QFile::copy returns false if the source directory variable is unset or the target already
    // exists, so a missing test environment fails here rather than later.
    QVERIFY(QFile::copy(qEnvironmentVariable("LEDESTIMATE_SOURCE_DIR") +
                            QStringLiteral("/data/ledestimate.ini"),
                        settingsPath));
    const QString table = CopySeedTable(dir.path());
    QVERIFY(!table.isEmpty());

    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    AppWindows windows(prompts, processEnd, settingsPath, CatalogueLocation::file(table));
    frm_modifydata start(windows.context());
    QVERIFY(start.load());
    start.show();

    QStringList seen;
    // Handlers are nested in opening order. Each is armed inside the previous window's loop,
    // before the step that opens the next window, because click() and the Return key do not return
    // until that window closes.
    whenModal(gate, [&](QWidget *gateWindow) {
        seen << gate;
        whenModal(target, [&](QWidget *targetWindow) {
            seen << target;
            if (!viewer.isEmpty()) {
                whenModal(viewer, [&](QWidget *viewerWindow) {
                    seen << viewer;
                    static_cast<QDialog *>(viewerWindow)->reject();
                });
                // Returns only after the viewer's handler has rejected it, so the target is
                // rejected second.
                targetWindow->findChild<QPushButton *>(viewerButton)->click();
            }
            static_cast<QDialog *>(targetWindow)->reject();
        });
        auto *field = gateWindow->findChild<QLineEdit *>(QStringLiteral("Text2"));
        // Return in Text2 submits the password; the target's handler is already armed and fires
        // inside the loop that this opens.
        field->setText(password);
        QTest::keyClick(field, Qt::Key_Return);
    });
    // The buttons are hidden until revealed (or, for 其他参数, always); a click still runs them.
    start.findChild<QPushButton *>(button)->click();

    QStringList expected{gate, target};
    if (!viewer.isEmpty())
        expected << viewer;
    QCOMPARE(seen, expected);
    // Any recorded prompt means the flow strayed; the prompts' texts, joined with '|', become the
    // failure message.
    QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.texts().join(u'|')));
    QVERIFY(processEnd.exitCodes.isEmpty());
    // Every scripted modal loop has been closed by reject or by the editor's own save.
    QVERIFY(!QApplication::activeModalWidget());
}

// 发送器表… of the installer's sheet, 修改… there, the editor's password, a sender added and
// saved: the table shows it on return and the sheet offers it.
void AppWindowsTest::sendersEditedFromTheSheetThroughTheGate() {
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("ledestimate.ini"));
    QVERIFY(QFile::copy(qEnvironmentVariable("LEDESTIMATE_SOURCE_DIR") +
                            QStringLiteral("/data/ledestimate.ini"),
                        settingsPath));
    const QString table = CopySeedTable(dir.path());
    QVERIFY(!table.isEmpty());
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    AppWindows windows(prompts, processEnd, settingsPath, CatalogueLocation::file(table));

    QStringList seen;
    int listedAfter = 0;
    int offeredAfter = 0;
    whenModal(QStringLiteral("PlanWindow"), [&](QWidget *plan) {
        seen << QStringLiteral("PlanWindow");
        // This handler is armed inside the plan window's loop and fires once Command6 below opens
        // the sender table.
        whenModal(QStringLiteral("SenderListWindow"), [&](QWidget *view) {
            seen << QStringLiteral("view");
            whenModal(QStringLiteral("Mmdl"), [&](QWidget *gate) {
                seen << QStringLiteral("Mmdl");
                whenModal(
                    QStringLiteral("SenderListWindow"),
                    [&](QWidget *editor) {
                        seen << QStringLiteral("editor");
                        // The three cells are then written into row index 2, so the grid must have
                        // a third row at that point for item() to return a cell.
                        editor->findChild<QPushButton *>(QStringLiteral("Command3"))->click();
                        auto *grid = editor->findChild<QTableWidget *>(QStringLiteral("Grid1"));
                        const QStringList cells{QStringLiteral("八网口发送器"), QStringLiteral("8"),
                                                QStringLiteral("5200000")};
                        for (int c = 0; c < 3; ++c)
                            grid->item(2, c)->setText(cells[c]);
                        editor->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
                    },
                    view);
                auto *field = gate->findChild<QLineEdit *>(QStringLiteral("Text2"));
                field->setText(QStringLiteral("470285"));
                QTest::keyClick(field, Qt::Key_Return);
            });
            view->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
            // Read after click() returns, which happens only once the gate and the editor have
            // closed, so the count reflects the saved sender.
            listedAfter = view->findChild<QTableWidget *>(QStringLiteral("Grid1"))->rowCount();
            static_cast<QDialog *>(view)->reject();
        });
        plan->findChild<QPushButton *>(QStringLiteral("Command6"))->click();
        // Read after the sender table has closed, so the combo shows what the plan window offers
        // on return.
        offeredAfter = plan->findChild<QComboBox *>(QStringLiteral("Combo5"))->count();
        static_cast<QDialog *>(plan)->reject();
    });
    // Blocks in the plan window's modal loop until the outermost handler rejects it.
    windows.openPlan({}, SupplySystem::ThreePhase, nullptr);

    QCOMPARE(seen, (QStringList{QStringLiteral("PlanWindow"), QStringLiteral("view"),
                                QStringLiteral("Mmdl"), QStringLiteral("editor")}));
    // The editor added one sender, and the table and the combo show it alike, giving 3 rows and 3
    // entries.
    QCOMPARE(listedAfter, 3);
    QCOMPARE(offeredAfter, 3);
    QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.texts().join(u'|')));
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(AppWindowsTest)
#include "tst_app_windows.moc"
