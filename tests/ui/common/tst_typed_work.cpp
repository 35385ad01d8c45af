// Escape on a dialog with typed work: what the user typed, in a field or a table cell, makes it
// ask first; what the window wrote itself does not.

#include "RecordingSeams.h"
#include "TypedWork.h"

#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

class TypedWorkTest : public QObject {
    Q_OBJECT

private slots:
    void escapeAsksOnlyWithTypedWork_data();
    void escapeAsksOnlyWithTypedWork();
};

namespace {

// A dialog that routes its keys through the guard, as the quote windows do.
class GuardedDialog : public QDialog {
public:
    // The cell starts with text, so the cell row edits an existing value. TypedWork is parented to
    // the dialog and lives as long as the dialog does.
    explicit GuardedDialog(Prompts &prompts) : prompts_(prompts) {
        field = new QLineEdit(this);
        table = new QTableWidget(1, 1, this);
        table->move(0, 40);
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("10")));
        work = new TypedWork(this);
    }
    QLineEdit *field;
    QTableWidget *table;
    TypedWork *work;

protected:
    // When EscapeAfterAsking does not take the key, QDialog's own handling runs, and there Escape
    // rejects and hides the dialog.
    void keyPressEvent(QKeyEvent *event) override {
        if (!EscapeAfterAsking(event, this, *work, prompts_, QStringLiteral("提示")))
            QDialog::keyPressEvent(event);
    }

private:
    Prompts &prompts_;
};

} // namespace

void TypedWorkTest::escapeAsksOnlyWithTypedWork_data() {
    // Only these four values have meaning; any other string types nothing, as "none" does.
    QTest::addColumn<QString>("typing"); // "field", "cell", "written", "none"
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("closes");

    QTest::newRow("nothing typed") << "none" << false << false << true;
    QTest::newRow("window wrote a field") << "written" << false << false << true;
    // With 否 the typed work is kept and the dialog stays open; with 是 it closes.
    QTest::newRow("field typed, 否") << "field" << false << true << false;
    QTest::newRow("field typed, 是") << "field" << true << true << true;
    QTest::newRow("cell typed, 否") << "cell" << false << true << false;
}

void TypedWorkTest::escapeAsksOnlyWithTypedWork() {
    QFETCH(QString, typing);
    QFETCH(bool, answerYes);
    QFETCH(bool, asks);
    QFETCH(bool, closes);

    RecordingPrompts prompts;
    // One scripted answer. Rows that ask nothing leave it unused.
    prompts.answers = {answerYes ? PromptAnswer::Yes : PromptAnswer::No};
    GuardedDialog dialog(prompts);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // keyClicks arrives as key events, like user typing. setText below changes the text without
    // any key.
    if (typing == u"field") {
        QTest::keyClicks(dialog.field, "12");
    } else if (typing == u"written") {
        dialog.field->setText(QStringLiteral("12"));
    } else if (typing == u"cell") {
        // editItem opens the table's own editor, a QLineEdit child of the table. Return commits
        // the keys typed into it back to the cell.
        dialog.table->setCurrentCell(0, 0);
        dialog.table->editItem(dialog.table->item(0, 0));
        QLineEdit *editor = dialog.table->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClicks(editor, "5");
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Escape always goes from the field, so the key path is the same in every row, whichever
    // control was edited.
    dialog.field->setFocus();
    QTest::keyClick(dialog.field, Qt::Key_Escape);
    // At most one question per Escape, and it must be a Yes/No one.
    QCOMPARE(prompts.shown.size(), asks ? 1 : 0);
    if (asks)
        QCOMPARE(prompts.shown[0].buttons, Prompt::Buttons::YesNo);
    QCOMPARE(dialog.isVisible(), !closes);
}

QTEST_MAIN(TypedWorkTest)
#include "tst_typed_work.moc"
