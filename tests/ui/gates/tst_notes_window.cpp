/*
 * Drives the update-notes window NewNr, built over a GateTestHarness, and also checks VersionLine
 * on its own. The shown window's label is compared line by line with the expected notes. The same
 * comparison runs again after activation moves away and back, because the text is filled on
 * activation and must not pile up. The harness supplies the settings whose maker signature appears
 * in the title and in the second label. The opacity-message filter installed once in initTestCase
 * keeps the headless platform's fade messages out of the log.
 */
#include "AppVersion.h"
#include "Fonts.h"
#include "GateTestHarness.h"
#include "NewNr.h"
#include "UpdateNotes.h"
#include "WindowDriver.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

class NotesWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { FailOnWindowWarnings(); }
    void initTestCase();
    void versionLine_data();
    void versionLine();
    void showsElevenLinesOnEveryActivation();
};

void NotesWindowTest::initTestCase() {
    InstallSongSubstitution();
    silenceOpacityWarnings();
}

void NotesWindowTest::versionLine_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("line");
    QTest::newRow("this release") << "6.6.24"
                                  << "版本：6.6.24\n";
    QTest::newRow("revision 0 still written") << "6.6.0"
                                              << "版本：6.6.0\n";
    QTest::newRow("no leading zeros or grouping") << "10.0.1024"
                                                  << "版本：10.0.1024\n";
}

void NotesWindowTest::versionLine() {
    QFETCH(QString, version);
    QFETCH(QString, line);
    // VersionLine writes the version prefix, then the version string exactly as given, then a
    // single line feed; the numbers are not reformatted.
    QCOMPARE(VersionLine(version), line);
    // The generated version is three whole numbers, as the windows and the command line show it.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]+\\.[0-9]+$"))
                 .match(QLatin1String(AppVersion::text))
                 .hasMatch(),
             AppVersion::text);
}

void NotesWindowTest::showsElevenLinesOnEveryActivation() {
    GateTestHarness harness;
    NewNr notes(harness.context);
    notes.show();
    notes.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&notes));

    // The first line is built from the generated version rather than a fixed string, so this test
    // keeps passing when the release number changes.
    const QStringList expectedLines = {
        QStringLiteral("版本：") + QLatin1String(AppVersion::text),
        QStringLiteral("1、包边计算方法；"),
        QStringLiteral("2、更改功率计算方式；"),
        QStringLiteral("3、修改Bug；"),
        QStringLiteral("4、更改窗口布局，添加更新内容说明；"),
        QStringLiteral("5、添加电源功率的计算；"),
        QStringLiteral("6、修改Bug；2014.9.24"),
        QStringLiteral("7、添加按单元板数量计算方法；2014.10.30"),
        QStringLiteral("8、添加电源带载显示；2015.1.9"),
        QStringLiteral("9、控制卡默认宽度带点128；2015.1.10"),
        QStringLiteral("10、控制卡高度模组带载可以选16口了；2015.4.3"),
    };
    auto *label = notes.findChild<QLabel *>("Label1");
    const auto checkText = [&] {
        // Eleven lines, each ending with exactly one line feed and no carriage return.
        QVERIFY(label->text().endsWith(QLatin1Char('\n')));
        QVERIFY(!label->text().contains(QLatin1Char('\r')));
        // chopped(1) drops the final line feed before splitting; otherwise split would yield a
        // twelfth, empty entry and the size check would fail.
        const QStringList lines = label->text().chopped(1).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), expectedLines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i], expectedLines[i]);
    };
    checkText();
    // The whole text fits the label in the installed face; nothing is cut off at the bottom.
    const QRect textRect = label->fontMetrics().boundingRect(
        label->contentsRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
        label->text().chopped(1));
    // The height is measured on the text without its final line feed, so that trailing break does
    // not count as an extra line. Word wrap is on, so a long line is counted at its wrapped
    // height.
    QVERIFY2(label->contentsRect().contains(textRect),
             qPrintable(QStringLiteral("text needs %1 px, label has %2 px")
                            .arg(textRect.height())
                            .arg(label->contentsRect().height())));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // 216 is the byte for a 15 percent fade, the same value the fade table lists for this window.
    QCOMPARE(qRound(notes.windowOpacity() * 255), 216);
    // Both the title and the second label end with the signature read from the harness settings,
    // so editing the settings file changes them.
    QCOMPARE(notes.windowTitle(), QStringLiteral("更新内容-") + harness.settings.makerSignature());
    QCOMPARE(notes.findChild<QLabel *>("Label2")->text(), harness.settings.makerSignature());
    SaveShot(&notes, QStringLiteral("NewNr"));

    // Away and back: the same eleven lines, not twenty-two.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    // Reactivating the notes window runs its text rebuild again; a rebuild that appended instead
    // of replacing would show twenty-two lines at the next check.
    notes.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&notes));
    checkText();

    QTest::mouseClick(notes.findChild<QPushButton *>("Command1"), Qt::LeftButton);
    // After Command1 the window is no longer visible; the object itself lives until the end of the
    // test.
    QVERIFY(!notes.isVisible());
}

QTEST_MAIN(NotesWindowTest)
#include "tst_notes_window.moc"
