/*
 * Shows the real message box through MessageBoxPrompts for each button set, reads the captions of
 * its standard buttons and presses the first one. The test expects show to block while the box is
 * up, so a zero-delay timer queued beforehand does the looking and clicking while the box is open.
 * The test then checks both the answer show returned and the captions read.
 */
#include "Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// The real message box, driven as the user meets it: its standard buttons read in Chinese.
class MessageBoxButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void standardButtonsReadChinese_data();
    void standardButtonsReadChinese();
};

void MessageBoxButtonsTest::standardButtonsReadChinese_data() {
    QTest::addColumn<Prompt::Buttons>("buttons");
    QTest::addColumn<QStringList>("captions");
    // Both rows put the pressed button first: OK in the first row, 是 in the second.
    QTest::addColumn<PromptAnswer>("answer"); // of the first button, which the test presses
    QTest::newRow("OK") << Prompt::Buttons::Ok << QStringList{"确定"} << PromptAnswer::Ok;
    QTest::newRow("Yes and No") << Prompt::Buttons::YesNo << QStringList{"是", "否"}
                                << PromptAnswer::Yes;
}

void MessageBoxButtonsTest::standardButtonsReadChinese() {
    QFETCH(Prompt::Buttons, buttons);
    QFETCH(QStringList, captions);
    QFETCH(PromptAnswer, answer);
    QStringList shown;
    // The lambda captures by reference and runs before show returns, so `shown` is filled in time
    // for the final QCOMPARE. A failed QVERIFY here only leaves the lambda; the box then stays
    // open.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        const QList<QMessageBox::StandardButton> standard =
            buttons == Prompt::Buttons::Ok
                ? QList<QMessageBox::StandardButton>{QMessageBox::Ok}
                : QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No};
        // The box must carry exactly the expected buttons, one for OK and two for Yes and No, with
        // nothing extra.
        QCOMPARE(box->buttons().size(), standard.size());
        // Qt's texts may carry a mnemonic, "是(&Y)"; what the user reads is before it.
        for (QMessageBox::StandardButton which : standard)
            shown << box->button(which)
                         ->text()
                         .section(QLatin1Char('('), 0, 0)
                         .remove(QLatin1Char('&'));
        // Pressing Ok or Yes closes the box; this is how show returns the answer checked below.
        QTest::mouseClick(
            box->button(buttons == Prompt::Buttons::Ok ? QMessageBox::Ok : QMessageBox::Yes),
            Qt::LeftButton);
    });
    MessageBoxPrompts prompts;
    const PromptAnswer given = prompts.show(
        nullptr, {QStringLiteral("提示"), QStringLiteral("删除？"), buttons, Prompt::Icon::None});
    QCOMPARE(given, answer);
    QCOMPARE(shown, captions);
}

QTEST_MAIN(MessageBoxButtonsTest)
#include "tst_message_box_buttons.moc"
