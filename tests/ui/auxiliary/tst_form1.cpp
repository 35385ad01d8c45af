/*
 * Drives the auxiliary calculator window through its named child controls, the way a user would,
 * and checks the figures it shows, its captions, prompts and enabled or visible states. Each test
 * gets a fresh fixture and a fresh Form1 from init, and cleanup destroys them again, so no state
 * carries from one test to the next. Data-driven tests pair a _data method that adds rows with a
 * body that QFETCHes each column, types into fields, clicks buttons and compares text. Prompts and
 * opened windows are read back from the recording objects in the fixture.
 */
#include "AuxiliaryWindowFixture.h"
#include "Cable.h"
#include "Form1.h"
#include "Twips.h"
#include "WindowDriver.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <memory>

// The auxiliary calculator window driven through its real controls.
class Form1Test : public QObject, public WindowDriver {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsWithCaptionAndSize();
    void pipeTwoSteps_data();
    void pipeTwoSteps();
    void steelPanels_data();
    void steelPanels();
    void areaToSides_data();
    void areaToSides();
    void negativeAreaKeepsSidesAndSaysWhy();
    void sidesToArea_data();
    void sidesToArea();
    void ratioPairAlwaysHasExactlyOneChecked();
    void knownSideSwitchesEditableField();
    void cablePanel_data();
    void cablePanel();
    void cableCaptionStaysTheSameOnRepeat();
    void rightClickDisablesDoubleClickEnables();
    void cableReferenceColumnsLineUp_data();
    void cableReferenceColumnsLineUp();
    void clicksOnPanelsAreNotBackground();
    void bannerShowsFrameOneFirstAndCycles();
    void viewerButtonsOpenTheirTables_data();
    void viewerButtonsOpenTheirTables();
    void reopenedWindowStartsInDesignState();
    void escapeKeepsWindowAndInputs();
    void fullWidthDigitsReadAsDigits_data();
    void fullWidthDigitsReadAsDigits();

private:
    // A point on the form's own surface outside every panel; the mouse tests use it as a click on
    // the window background.
    QPoint background() const { return QPoint(3, 3); }

    std::unique_ptr<AuxiliaryWindowFixture> fixture;
    std::unique_ptr<Form1> form;
};

void Form1Test::init() {
    FailOnWindowWarnings();
    fixture = std::make_unique<AuxiliaryWindowFixture>();
    // The window is built from the fixture's context, so the signature written to the fixture's
    // ini is the one it shows.
    form = std::make_unique<Form1>(fixture->context);
    setWindow(form.get());
    form->show();
    // Waiting for exposure makes the geometry, visibility and mouse checks below act on a
    // laid-out, mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void Form1Test::cleanup() {
    // The window is destroyed before the fixture whose context it was built from, the reverse of
    // init's order.
    form.reset();
    fixture.reset();
}

void Form1Test::loadsWithCaptionAndSize() {
    QCOMPARE(form->windowTitle(), AuxiliaryWindowFixture::signature);
    // The panels fit inside the client area, the right and bottom ones included.
    const QRect client = form->rect();
    for (QGroupBox *panel : form->findChildren<QGroupBox *>())
        QVERIFY2(client.contains(panel->geometry()), qPrintable(panel->objectName()));
    // Frame2(5) is checked at its exact place as well, so a panel moved within the client area
    // still fails.
    QCOMPARE(find<QGroupBox>("Frame2(5)")->geometry(), twipsRect(120, 4800, 4335, 1815));
    QCOMPARE(find<QLineEdit>("Text1(0)")->font().pointSize(), 12);
    // Only the diameter field is expected at 12 points; the length field must use a different
    // size.
    QVERIFY(find<QLineEdit>("Text1(3)")->font().pointSize() != 12);
    for (const char *output : {"Text1(2)", "Text2(2)", "Text3(3)", "Text4(3)", "Text5(0)",
                               "Text5(1)", "Text6(2)", "Text7(1)", "Text7(2)"})
        QVERIFY2(!find<QLineEdit>(output)->isEnabled(), output);
    QVERIFY(!find<QLabel>("Label4")->isVisible());
    QCOMPARE(find<QLabel>("Label4")->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    SaveShot(form.get(), QStringLiteral("Form1-start"));
}

void Form1Test::pipeTwoSteps_data() {
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("wall");
    QTest::addColumn<QString>("perMetre");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("lengthAfter");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("unitLabel");
    // The expected figures fit (diameter − wall) × wall × 0.02466: (108 − 4) × 4 × 0.02466 =
    // 10.25856, and 6 m gives 10.25856 × 6 = 61.55136.
    QTest::newRow("108x4 over 6 m") << "108"
                                    << "4"
                                    << "10.25856"
                                    << "6"
                                    << "6"
                                    << "61.55136"
                                    << "总公斤6米";
    // An empty length counts as one metre: the field is refilled with "1" and the total equals the
    // per-metre weight.
    QTest::newRow("empty length") << "108"
                                  << "4"
                                  << "10.25856"
                                  << ""
                                  << "1"
                                  << "10.25856"
                                  << "总公斤1米";
    // (60 − 3) × 3 × 0.02466 = 4.21686; with 89 and 3.5 the same rule gives 85.5 × 3.5 × 0.02466 =
    // 7.379505.
    QTest::newRow("60x3 over 2 m") << "60"
                                   << "3"
                                   << "4.21686"
                                   << "2"
                                   << "2"
                                   << "8.43372"
                                   << "总公斤2米";
    QTest::newRow("89x3.5 over 1 m") << "89"
                                     << "3.5"
                                     << "7.379505"
                                     << "1"
                                     << "1"
                                     << "7.379505"
                                     << "总公斤1米";
}

void Form1Test::pipeTwoSteps() {
    QFETCH(QString, diameter);
    QFETCH(QString, wall);
    QFETCH(QString, perMetre);
    QFETCH(QString, length);
    QFETCH(QString, lengthAfter);
    QFETCH(QString, total);
    QFETCH(QString, unitLabel);
    auto *button = find<QPushButton>("Command1");
    auto *unit = find<QLabel>("Label1(5)");
    QLineEdit *lengthField = find<QLineEdit>("Text1(3)");

    type("Text1(0)", diameter);
    type("Text1(1)", wall);
    // The first press yields the weight per metre, renames the button and shows the length field
    // and its labels for the second step.
    click("Command1");
    QCOMPARE(find<QLineEdit>("Text1(2)")->text(), perMetre);
    QCOMPARE(button->text(), QStringLiteral("总计算"));
    QCOMPARE(unit->text(), QStringLiteral("公斤/米"));
    QVERIFY(lengthField->isVisible());
    QVERIFY(find<QLabel>("Label2")->isVisible());
    QVERIFY(find<QLabel>("Label3")->isVisible());

    // A changed diameter has no effect until "计算" comes round again.
    type("Text1(0)", "500");
    type("Text1(3)", length);
    // The second press multiplies the stored per-metre figure by the length, then puts the button,
    // unit label and hidden controls back for a new first step.
    click("Command1");
    QCOMPARE(find<QLineEdit>("Text1(2)")->text(), total);
    QCOMPARE(lengthField->text(), lengthAfter);
    QCOMPARE(unit->text(), unitLabel);
    QCOMPARE(button->text(), QStringLiteral("计算"));
    QVERIFY(!lengthField->isVisible());
    QVERIFY(!find<QLabel>("Label2")->isVisible());
    QVERIFY(!find<QLabel>("Label3")->isVisible());
    // No prompt may appear on either press, empty length included.
    QVERIFY(fixture->prompts.shown.isEmpty());
}

void Form1Test::steelPanels_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("weight");
    const QStringList square = {"Text2(0)", "Text2(1)"};
    const QStringList plate = {"Text3(0)", "Text3(1)", "Text3(2)"};
    const QStringList tube = {"Text4(0)", "Text4(1)", "Text4(2)"};
    // The square figures fit (4 × side − 4 × wall) × wall × 0.00785: (160 − 8) × 2 × 0.00785 =
    // 2.3864 and (200 − 12) × 3 × 0.00785 = 4.4274.
    QTest::newRow("square 40x2") << square << QStringList{"40", "2"} << "Command2"
                                 << "Text2(2)"
                                 << "2.3864";
    QTest::newRow("square 50x3") << square << QStringList{"50", "3"} << "Command2"
                                 << "Text2(2)"
                                 << "4.4274";
    // The plate figures are the product of the three inputs times 7.85: 2 × 1 × 3 × 7.85 = 47.1
    // and 1.5 × 1.2 × 2 × 7.85 = 28.26; an empty thickness counts as zero.
    QTest::newRow("plate 2x1x3") << plate << QStringList{"2", "1", "3"} << "Command3"
                                 << "Text3(3)"
                                 << "47.1";
    QTest::newRow("plate 1.5x1.2x2") << plate << QStringList{"1.5", "1.2", "2"} << "Command3"
                                     << "Text3(3)"
                                     << "28.26";
    QTest::newRow("plate empty thickness") << plate << QStringList{"2", "1", ""} << "Command3"
                                           << "Text3(3)"
                                           << "0";
    QTest::newRow("rect 60x40x2") << tube << QStringList{"60", "40", "2"} << "Command4"
                                  << "Text4(3)"
                                  << "3.04276127388535";
    QTest::newRow("rect 100x50x3") << tube << QStringList{"100", "50", "3"} << "Command4"
                                   << "Text4(3)"
                                   << "6.84621286624204";
}

void Form1Test::steelPanels() {
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, values);
    QFETCH(QString, button);
    QFETCH(QString, output);
    QFETCH(QString, weight);
    // inputs and values are matched by index, so each row must list as many values as fields.
    for (qsizetype i = 0; i < inputs.size(); ++i)
        type(inputs[i], values[i]);
    click(button);
    QCOMPARE(find<QLineEdit>(output)->text(), weight);
}

void Form1Test::areaToSides_data() {
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("height");
    // Each side is the square root of the area scaled by the ratio: √(12 × 4 / 3) = 4 and √(12 × 3
    // / 4) = 3; for area 10, √13.33… gives 3.65148371670111.
    QTest::newRow("12 at 4:3") << "12"
                               << "Option1"
                               << "4"
                               << "3";
    QTest::newRow("144 at 16:9") << "144"
                                 << "Option2"
                                 << "16"
                                 << "9";
    QTest::newRow("10 at 4:3") << "10"
                               << "Option1"
                               << "3.65148371670111"
                               << "2.73861278752583";
    QTest::newRow("10 at 16:9") << "10"
                                << "Option2"
                                << "4.21637021355784"
                                << "2.37170824512628";
}

void Form1Test::areaToSides() {
    QFETCH(QString, area);
    QFETCH(QString, ratio);
    QFETCH(QString, length);
    QFETCH(QString, height);
    type("Text5(2)", area);
    click(ratio);
    click("Command5");
    QCOMPARE(find<QLineEdit>("Text5(0)")->text(), length);
    QCOMPARE(find<QLineEdit>("Text5(1)")->text(), height);
}

void Form1Test::negativeAreaKeepsSidesAndSaysWhy() {
    // The first press at the default 4:3 ratio fills the sides with 4 and 3, so the later check
    // can show they were kept.
    type("Text5(2)", "12");
    click("Command5");
    type("Text5(2)", "-12");
    // A negative area must leave both sides as they were and raise exactly one prompt with this
    // title and text.
    click("Command5");
    QCOMPARE(find<QLineEdit>("Text5(0)")->text(), QStringLiteral("4"));
    QCOMPARE(find<QLineEdit>("Text5(1)")->text(), QStringLiteral("3"));
    QCOMPARE(fixture->prompts.shown.size(), 1);
    QCOMPARE(fixture->prompts.shown[0].title, QStringLiteral("提示"));
    QCOMPARE(fixture->prompts.shown[0].text, QStringLiteral("面积不能为负数，无法求长高。"));
}

void Form1Test::sidesToArea_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("sixteenByNine");
    QTest::addColumn<QString>("knownField");
    QTest::addColumn<QString>("known");
    QTest::addColumn<QString>("otherField");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("area");
    // The known side sets the other through the ratio and the area is their product: 3.2 at 16:9
    // gives 3.2 × 9 / 16 = 1.8 and an area of 5.76.
    QTest::newRow("length 4 at 4:3") << "Option3" << false << "Text6(0)"
                                     << "4"
                                     << "Text6(1)"
                                     << "3"
                                     << "12";
    QTest::newRow("length 3.2 at 16:9") << "Option3" << true << "Text6(0)"
                                        << "3.2"
                                        << "Text6(1)"
                                        << "1.8"
                                        << "5.76";
    QTest::newRow("height 9 at 16:9") << "Option4" << true << "Text6(1)"
                                      << "9"
                                      << "Text6(0)"
                                      << "16"
                                      << "144";
    // Height 1 at 4:3 gives a length of 4 / 3, and since the height is 1 the area shows the same
    // 1.33333333333333.
    QTest::newRow("height 1 at 4:3") << "Option4" << false << "Text6(1)"
                                     << "1"
                                     << "Text6(0)"
                                     << "1.33333333333333"
                                     << "1.33333333333333";
}

void Form1Test::sidesToArea() {
    QFETCH(QString, mode);
    QFETCH(bool, sixteenByNine);
    QFETCH(QString, knownField);
    QFETCH(QString, known);
    QFETCH(QString, otherField);
    QFETCH(QString, other);
    QFETCH(QString, area);
    click(mode);
    // Check2 chooses 16:9; with no click the default Check1 choice of 4:3 holds.
    if (sixteenByNine)
        click("Check2");
    type(knownField, known);
    click("Command6");
    // The typed side must come back unchanged; only the other side and the area are written.
    QCOMPARE(find<QLineEdit>(knownField)->text(), known);
    QCOMPARE(find<QLineEdit>(otherField)->text(), other);
    QCOMPARE(find<QLineEdit>("Text6(2)")->text(), area);
}

void Form1Test::ratioPairAlwaysHasExactlyOneChecked() {
    auto *fourByThree = find<QCheckBox>("Check1");
    auto *sixteenByNine = find<QCheckBox>("Check2");
    QVERIFY(fourByThree->isChecked());
    QVERIFY(!sixteenByNine->isChecked());
    // Clicking the checked box as well as the unchecked one flips the pair.
    const QStringList clicks = {"Check1", "Check2", "Check2", "Check1", "Check1"};
    // Traced from 4:3 checked: Check1 clears it, Check2 brings 4:3 back, Check2 clears it again,
    // Check1 sets it, Check1 clears it, so every click flips the pair and one box is always
    // checked.
    const QList<bool> fourByThreeAfter = {false, true, false, true, false};
    for (qsizetype i = 0; i < clicks.size(); ++i) {
        click(clicks[i]);
        QCOMPARE(fourByThree->isChecked(), fourByThreeAfter[i]);
        QCOMPARE(sixteenByNine->isChecked(), !fourByThreeAfter[i]);
    }
}

void Form1Test::knownSideSwitchesEditableField() {
    QVERIFY(find<QLineEdit>("Text6(0)")->isEnabled());
    // Only the side chosen as known is editable; the other side and the area are outputs.
    QVERIFY(!find<QLineEdit>("Text6(1)")->isEnabled());
    click("Option4");
    QVERIFY(!find<QLineEdit>("Text6(0)")->isEnabled());
    QVERIFY(find<QLineEdit>("Text6(1)")->isEnabled());
    QVERIFY(!find<QLineEdit>("Text6(2)")->isEnabled());
    click("Option3");
    QVERIFY(find<QLineEdit>("Text6(0)")->isEnabled());
    QVERIFY(!find<QLineEdit>("Text6(1)")->isEnabled());
    QVERIFY(!find<QLineEdit>("Text6(2)")->isEnabled());
}

void Form1Test::cablePanel_data() {
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("supply");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("crossSection");
    QTest::addColumn<bool>("overLimit");
    QTest::newRow("three-phase 10") << "10"
                                    << "Option5"
                                    << "16.882082033413"
                                    << "4" << false;
    // A current of 5 gives a cross-section of 1, and an empty power gives a current of 0 and the
    // smallest section, 1.
    QTest::newRow("three-phase 2.96172") << "2.96172"
                                         << "Option5"
                                         << "5"
                                         << "1" << false;
    // The two-phase currents are the power divided by 0.22: 132 / 0.22 = 600 and 150 / 0.22 =
    // 681.818181818182.
    QTest::newRow("two-phase 132") << "132"
                                   << "Option6"
                                   << "600"
                                   << "300" << false;
    // The cross-section of the previous press (25 from 50 kW three-phase) stays.
    QTest::newRow("two-phase 150") << "150"
                                   << "Option6"
                                   << "681.818181818182"
                                   << "25" << true;
    QTest::newRow("empty") << ""
                           << "Option5"
                           << "0"
                           << "1" << false;
}

void Form1Test::cablePanel() {
    QFETCH(QString, power);
    QFETCH(QString, supply);
    QFETCH(QString, current);
    QFETCH(QString, crossSection);
    QFETCH(bool, overLimit);
    // Every row first computes 50 at the default three-phase supply, giving 25, so an over-limit
    // row can show that the section is left unchanged.
    type("Text7(0)", "50");
    click("Command7");
    QCOMPARE(find<QLineEdit>("Text7(2)")->text(), QStringLiteral("25"));

    type("Text7(0)", power);
    click(supply);
    click("Command7");
    QCOMPARE(find<QLineEdit>("Text7(1)")->text(), current);
    QCOMPARE(find<QLineEdit>("Text7(2)")->text(), crossSection);
    // Only an over-limit press raises a prompt, and its title and text must match
    // CableOverLimitNotice exactly.
    QCOMPARE(fixture->prompts.shown.size(), overLimit ? 1 : 0);
    if (overLimit) {
        const Notice notice = CableOverLimitNotice();
        QCOMPARE(fixture->prompts.shown[0].title, notice.title);
        QCOMPARE(fixture->prompts.shown[0].text, notice.text);
    }
}

void Form1Test::cableCaptionStaysTheSameOnRepeat() {
    const QString caption = AuxiliaryWindowFixture::signature + QStringLiteral(" ") +
                            QStringLiteral("电缆口诀：10下五，100上二，16、25四，35、50三，70、"
                                           "95两倍半、100以上2倍");
    type("Text7(0)", "10");
    // Pressing twice must not add the rule to the caption again; the caption always equals the
    // signature, one space and the rule.
    click("Command7");
    QCOMPARE(form->windowTitle(), caption);
    click("Command7");
    QCOMPARE(form->windowTitle(), caption);
}

void Form1Test::rightClickDisablesDoubleClickEnables() {
    auto *reference = find<QLabel>("Label4");
    const QStringList panels = {"Frame1",    "Frame2(0)", "Frame2(1)", "Frame2(2)",
                                "Frame2(3)", "Frame2(4)", "Frame2(5)"};
    // A double-click on the background shows the cable reference in Label4, five lines of text.
    QTest::mouseDClick(form.get(), Qt::LeftButton, {}, background());
    QVERIFY(reference->isVisible());
    QCOMPARE(reference->text(), CableReferenceText());
    QCOMPARE(reference->text().count(QLatin1Char('\n')), 4);
    SaveShot(form.get(), QStringLiteral("Form1-reference"));

    // A right-click on the background disables all seven panels and hides the reference again.
    QTest::mouseClick(form.get(), Qt::RightButton, {}, background());
    for (const QString &panel : panels)
        QVERIFY2(!find<QGroupBox>(panel)->isEnabled(), qPrintable(panel));
    QVERIFY(!reference->isVisible());
    // The viewer buttons are outside the panels and stay usable.
    QVERIFY(find<QPushButton>("Command8")->isEnabled());
    SaveShot(form.get(), QStringLiteral("Form1-disabled"));

    // The left and middle buttons change nothing.
    QTest::mouseClick(form.get(), Qt::LeftButton, {}, background());
    QTest::mouseClick(form.get(), Qt::MiddleButton, {}, background());
    QVERIFY(!find<QGroupBox>("Frame1")->isEnabled());

    // A double-click undoes the right-click: every panel is enabled and the same reference text
    // shows again.
    QTest::mouseDClick(form.get(), Qt::LeftButton, {}, background());
    for (const QString &panel : panels)
        QVERIFY2(find<QGroupBox>(panel)->isEnabled(), qPrintable(panel));
    QVERIFY(reference->isVisible());
    QCOMPARE(reference->text(), CableReferenceText());
}

// The reference table is made of blanks; each section must stand over its own current, as in
// 宋体, whatever face stands in for it here.
void Form1Test::cableReferenceColumnsLineUp_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("current");
    QTest::newRow("120 over 240") << "120"
                                  << "240";
    QTest::newRow("300 over 600") << "300"
                                  << "600";
    QTest::newRow("16 over 64") << "16"
                                << "64";
}

void Form1Test::cableReferenceColumnsLineUp() {
    QFETCH(QString, section);
    QFETCH(QString, current);
    auto *reference = find<QLabel>("Label4");
    const QStringList lines = reference->text().split(QLatin1Char('\n'));
    const QFontMetrics metrics(reference->font());
    const auto leftOf = [&](const QString &line, const QString &word) {
        // The lookarounds forbid a digit or dot on either side, so "16" does not match inside
        // "160" or "1.6".
        const QRegularExpression alone(QStringLiteral("(?<![0-9.])%1(?![0-9.])").arg(word));
        const qsizetype at = line.indexOf(alone);
        // The pixel width of the text before the match gives its left edge in the label's font; -1
        // means not found.
        return at < 0 ? -1 : metrics.horizontalAdvance(line.left(at));
    };
    // A position above zero proves the section was found and is not at the very start of its line.
    QVERIFY(leftOf(lines[1], section) > 0);
    QCOMPARE(leftOf(lines[1], section), leftOf(lines[3], current));
}

void Form1Test::clicksOnPanelsAreNotBackground() {
    auto *panel = find<QGroupBox>("Frame2(3)");
    // A right-click or double-click inside a panel goes to the panel, not the background, so
    // nothing is disabled and the reference stays hidden.
    QTest::mouseClick(panel, Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(panel->isEnabled());
    QVERIFY(find<QGroupBox>("Frame1")->isEnabled());
    QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!find<QLabel>("Label4")->isVisible());
}

void Form1Test::bannerShowsFrameOneFirstAndCycles() {
    auto *timer = find<QTimer>("Timer1");
    QCOMPARE(timer->interval(), 500);
    QVERIFY(timer->isActive());
    QList<QLabel *> frames;
    // All five frames share one place and each has a picture, but none is visible before the first
    // tick.
    for (int i = 0; i < 5; ++i) {
        frames.append(find<QLabel>(QStringLiteral("Image1(%1)").arg(i)));
        QVERIFY(!frames[i]->isVisible());
        QCOMPARE(frames[i]->geometry(), twipsRect(8860, 4800, 3200, 375));
        QVERIFY(!frames[i]->pixmap().isNull());
    }
    QCOMPARE(form->bannerIndex(), 0);
    // Starting at index 0, each tick shows the next frame, and after frame 4 it wraps back to 0.
    for (int expected : {1, 2, 3, 4, 0, 1}) {
        QTimerEvent tick(timer->timerId());
        // Sending a timer event with the timer's own id makes QTimer emit timeout now, so the test
        // never waits the 500 ms.
        QCoreApplication::sendEvent(timer, &tick);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(frames[i]->isVisible(), i == expected);
    }
    SaveShot(form.get(), QStringLiteral("Form1-banner"));
}

void Form1Test::viewerButtonsOpenTheirTables_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<WindowId>("viewer");
    QTest::newRow("channel") << "Command8" << WindowId::ChannelTable;
    QTest::newRow("angle") << "Command9" << WindowId::AngleTable;
    QTest::newRow("pipe") << "Command10" << WindowId::PipeTable;
}

void Form1Test::viewerButtonsOpenTheirTables() {
    QFETCH(QString, button);
    QFETCH(WindowId, viewer);
    // Usable even while the panels are disabled.
    QTest::mouseClick(form.get(), Qt::RightButton, {}, background());
    click(button);
    // The opener must have recorded exactly one request, for the table tied to this button.
    QCOMPARE(fixture->opener.opened, QList<WindowId>{viewer});
}

void Form1Test::reopenedWindowStartsInDesignState() {
    type("Text1(0)", "108");
    type("Text1(1)", "4");
    click("Command1");
    type("Text1(3)", "6");
    click("Option2");
    click("Option4");
    click("Check2");
    click("Option6");
    type("Text7(0)", "10");
    click("Command7");
    type("Text5(2)", "10");
    click("Command5");
    type("Text6(1)", "1");
    click("Command6");
    SaveShot(form.get(), QStringLiteral("Form1-used"));
    // The window is closed with the reference shown and then the panels disabled, so both states
    // must be gone after reopening.
    QTest::mouseDClick(form.get(), Qt::LeftButton, {}, background());
    QTest::mouseClick(form.get(), Qt::RightButton, {}, background());
    form.reset();

    // The new window uses the same fixture and settings, so any value it got back from the first
    // window would fail the checks below.
    form = std::make_unique<Form1>(fixture->context);
    setWindow(form.get());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->windowTitle(), AuxiliaryWindowFixture::signature);
    QCOMPARE(find<QPushButton>("Command1")->text(), QStringLiteral("计算"));
    QVERIFY(!find<QLineEdit>("Text1(3)")->isVisible());
    for (QLineEdit *edit : form->findChildren<QLineEdit *>())
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    for (QGroupBox *panel : form->findChildren<QGroupBox *>())
        QVERIFY2(panel->isEnabled(), qPrintable(panel->objectName()));
    QVERIFY(!find<QLabel>("Label4")->isVisible());
    QVERIFY(find<QRadioButton>("Option1")->isChecked());
    QVERIFY(find<QRadioButton>("Option3")->isChecked());
    QVERIFY(find<QRadioButton>("Option5")->isChecked());
    QVERIFY(find<QCheckBox>("Check1")->isChecked());
    QVERIFY(!find<QCheckBox>("Check2")->isChecked());
    QVERIFY(find<QLineEdit>("Text6(0)")->isEnabled());
    QVERIFY(!find<QLineEdit>("Text6(1)")->isEnabled());
    QCOMPARE(form->bannerIndex(), 0);
}

void Form1Test::escapeKeepsWindowAndInputs() {
    type("Text1(0)", "40");
    QTest::keyClick(find<QLineEdit>("Text1(0)"), Qt::Key_Escape);
    // Escape is sent both to a field and to the window itself; neither may close the window or
    // clear the input.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QVERIFY(form->isVisible());
    // result() stays 0, so the dialog was neither accepted nor rejected.
    QCOMPARE(form->result(), 0);
    QCOMPARE(find<QLineEdit>("Text1(0)")->text(), "40");
}

// A Chinese input method types "４０": the field shows the ASCII digits and the weight is right.
void Form1Test::fullWidthDigitsReadAsDigits_data() {
    QTest::addColumn<bool>("pasted");
    QTest::newRow("typed by an input method") << false;
    QTest::newRow("pasted") << true;
}

void Form1Test::fullWidthDigitsReadAsDigits() {
    QFETCH(bool, pasted);
    auto *side = find<QLineEdit>("Text2(0)");
    side->setFocus();
    // Both the clipboard path and a committed input-method string must go through the same
    // conversion.
    if (pasted) {
        QApplication::clipboard()->setText(QStringLiteral("４０"));
        QTest::keySequence(side, QKeySequence::Paste);
    } else {
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("４０"));
        QApplication::sendEvent(side, &committed);
    }
    QCOMPARE(side->text(), QStringLiteral("40"));
    // The tooltip must show the converted digits as well.
    QCOMPARE(side->toolTip(), QStringLiteral("40"));
    type("Text2(1)", "2");
    click("Command2");
    // The converted 40 with a wall of 2 must give the same 2.3864 as the square 40x2 row.
    QCOMPARE(find<QLineEdit>("Text2(2)")->text(), QStringLiteral("2.3864"));
}

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
