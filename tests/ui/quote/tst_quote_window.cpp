// The quote window as a user reaches it: from the estimate window's "报价单" or Ctrl+P after a
// "确定", showing the same quote the command line gives, and never writing the module table.
#include "AppSettings.h"
#include "CliTestSupport.h"
#include "CsvText.h"
#include "FixtureTable.h"
#include "PriceListWindow.h"
#include "PriceStore.h"
#include "QuoteDocument.h"
#include "QuoteProfileDialog.h"
#include "QuoteText.h"
#include "QuoteWindow.h"
#include "RecordingSeams.h"
#include "UiContext.h"
#include "UserPlaces.h"
#include "WindowDriver.h"
#include "frm_modifydata.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The one module in the fixture table, named from its three fields; it serves as the price key, as
// the CLI's --module value and as the text expected in the first grid row.
const QString module = QStringLiteral("室内全彩P10");
// The prompt expected whenever a quote is asked for without a valid "确定" result behind it.
const QString askForConfirm = QStringLiteral("请先选择模组并按「确定」计算。");

} // namespace

// initTestCase builds the fixture table and settings file once, and init builds a fresh estimate
// window over them before each test. The recording prompts and opener capture what would otherwise
// appear on screen or open as a window, so tests assert on those lists instead of on real dialogs.
class QuoteWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void asksForConfirmFirst();
    void opensForTheLastConfirm();
    void quotesWhatTheWindowShows();
    void windowAndCommandLineAgree();
    void typedRatesAndSteel();
    void englishChoice();
    void priceListEditing();
    void sellerDetailsAreKept();

private:
    // If WindowDriver cannot find or fill the widget, QVERIFY fails the test but returns only from
    // this helper, so the caller's next step still runs.
    void type(QWidget *window, const QString &name, const QString &text) {
        QVERIFY(WindowDriver(window).type(name, text));
    }
    void click(QWidget *window, const QString &name) { QVERIFY(WindowDriver(window).click(name)); }
    // Types the length into Text1(1) and the height into Text1(2), then presses Command1, which
    // the tests use as "确定".
    void confirm(const QString &length, const QString &height) {
        type(estimate_.get(), QStringLiteral("Text1(1)"), length);
        type(estimate_.get(), QStringLiteral("Text1(2)"), height);
        click(estimate_.get(), QStringLiteral("Command1"));
    }
    // Each call builds a new UiContext over the same recorders and settings, with the catalogue
    // pointing at the fixture table, so every window in a test reports into the same lists.
    UiContext context() {
        return UiContext{prompts_, processEnd_, opener_, *settings_,
                         CatalogueLocation::file(tablePath_)};
    }
    // Reads every column of the row and dereferences each item, so every cell must hold an item.
    QStringList gridRow(QTableWidget *grid, int row) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->item(row, c)->text();
        return cells;
    }

    QTemporaryDir dir_;
    QString tablePath_;
    std::unique_ptr<AppSettings> settings_;
    RecordingPrompts prompts_;
    RecordingProcessEnd processEnd_;
    RecordingOpener opener_;
    std::unique_ptr<frm_modifydata> estimate_;
};

// Test mode moves QStandardPaths to test locations, and the table and ini file live in dir_, which
// is removed with the test object.
void QuoteWindowTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
    tablePath_ = CreateFixtureTable(dir_.path(), {FixtureModule("室内", "全彩", "P10", 10)});
    QVERIFY(!tablePath_.isEmpty());
    settings_ = std::make_unique<AppSettings>(dir_.filePath(QStringLiteral("ledestimate.ini")));
}

// Recorders are cleared so that counts such as opener_.opened start at zero. The window must be
// active because tests send Ctrl+P to it as a key event.
void QuoteWindowTest::init() {
    prompts_.shown.clear();
    opener_.opened.clear();
    opener_.quotedTexts.clear();
    opener_.quoted.clear();
    estimate_ = std::make_unique<frm_modifydata>(context());
    QVERIFY(estimate_->load());
    estimate_->show();
    estimate_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(estimate_.get()));
}

// Destroying the window means the next test starts with empty inputs and no earlier "确定".
void QuoteWindowTest::cleanup() {
    estimate_.reset();
}

// Command9 is the estimate window's quote button; with no "确定" pressed, it only prompts and opens
// nothing.
void QuoteWindowTest::asksForConfirmFirst() {
    click(estimate_.get(), QStringLiteral("Command9"));
    QCOMPARE(prompts_.texts(), QStringList{askForConfirm});
    QVERIFY(opener_.opened.isEmpty());

    // A refused "确定" leaves nothing to quote, even after a good one.
    confirm(QStringLiteral("5"), QStringLiteral("3"));
    // A length of 99999999 is refused, and that refusal also withdraws the earlier good "确定".
    confirm(QStringLiteral("99999999"), QStringLiteral("3"));
    prompts_.shown.clear();
    QTest::keyClick(estimate_.get(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(prompts_.texts(), QStringList{askForConfirm});

    // So does a picker that names no module.
    confirm(QStringLiteral("5"), QStringLiteral("3"));
    // Typing a name the table lacks into the module picker makes the last "确定" unusable for a
    // quote.
    type(estimate_.get(), QStringLiteral("Combo1"), QStringLiteral("没有的模组"));
    prompts_.shown.clear();
    click(estimate_.get(), QStringLiteral("Command9"));
    QCOMPARE(prompts_.texts(), QStringList{askForConfirm});
    QVERIFY(opener_.opened.isEmpty());
}

void QuoteWindowTest::opensForTheLastConfirm() {
    confirm(QStringLiteral("5"), QStringLiteral("3"));
    // The text is read before the press, so the comparison shows that the opener receives the
    // window's texts as they stood at the press.
    const QString modules = estimate_->findChild<QLineEdit *>(QStringLiteral("Text2(11)"))->text();
    click(estimate_.get(), QStringLiteral("Command9"));
    QCOMPARE(opener_.opened, QList<WindowId>{WindowId::Quote});
    QCOMPARE(opener_.quotedTexts.first().value(QStringLiteral("Text2(11)")), modules);

    // With the edging panel open the button lies under it; Ctrl+P still opens the quote.
    click(estimate_.get(), QStringLiteral("Command8"));
    auto *button = estimate_->findChild<QAbstractButton *>(QStringLiteral("Command9"));
    QWidget *panel = estimate_->findChild<QWidget *>(QStringLiteral("Frame5"));
    // The panel's geometry overlaps the button, and childAt a few pixels inside the button finds
    // some other widget, so a mouse click could not reach it.
    QVERIFY(panel->geometry().intersects(button->geometry()));
    QCOMPARE(estimate_->childAt(button->geometry().topLeft() + QPoint(4, 4)) == button, false);
    QTest::keyClick(estimate_.get(), Qt::Key_P, Qt::ControlModifier);
    // One window came from the button and one from the shortcut, and neither prompted.
    QCOMPARE(opener_.opened.size(), 2);
    QVERIFY(prompts_.shown.isEmpty());
}

// After "确定", a later "功率计算" or card "计算" shows new figures: the quote takes them, and
// says which inputs changed since "确定". Card inputs changed without "计算" leave the counts
// shown unpriced.
void QuoteWindowTest::quotesWhatTheWindowShows() {
    WindowDriver estimate(estimate_.get());
    confirm(QStringLiteral("5"), QStringLiteral("3"));
    // This reading, taken right after "确定", lets the test prove that 功率计算 changed the current
    // shown.
    const QString confirmedCurrent = estimate.text(QStringLiteral("Text2(15)"));
    QVERIFY(estimate.type(QStringLiteral("Text2(14)"), QStringLiteral("400")));
    QVERIFY(estimate.click(QStringLiteral("Command3")));
    const QString current = estimate.text(QStringLiteral("Text2(15)"));
    QVERIFY(current != confirmedCurrent);
    QVERIFY(estimate.click(QStringLiteral("Command5"))); // the card panel
    QVERIFY(estimate.pick(QStringLiteral("Combo6(0)"), QStringLiteral("NOVA")));
    QVERIFY(estimate.click(QStringLiteral("Command6")));
    // The receiving-card count shown after 计算 is the value the quote's theoretical figure must
    // match.
    const QString receivingCards = estimate.text(QStringLiteral("Text6(3)"));
    QVERIFY(estimate.click(QStringLiteral("Command9")));
    QCOMPARE(opener_.quoted.size(), 1);
    {
        // Built from the request captured at the press; the braces destroy each window before the
        // next press.
        QuoteWindow window(context(), opener_.quoted.last());
        const auto quote = window.currentQuote();
        QVERIFY(quote.ok());
        QStringList summary;
        for (const SummaryEntry &entry : quote->summary)
            summary << entry.label + u'=' + entry.text;
        QVERIFY2(summary.contains(QStringLiteral("总功率=400 千瓦")),
                 qPrintable(summary.join(u' ')));
        QVERIFY(summary.contains(QStringLiteral("总电流=") + current + QStringLiteral(" 安")));
        // Quote lines are indexed by QuoteItem cast to int, so the enum's order is the order of
        // the lines.
        const QuoteLine &cards = quote->lines[int(QuoteItem::ReceivingCards)];
        QVERIFY(cards.theoretical.has_value());
        QCOMPARE(DecimalText(*cards.theoretical), receivingCards);
        QCOMPARE(quote->lines[int(QuoteItem::SendingCards)].detail, QStringLiteral("NOVA"));
        const QString warnings = window.findChild<QLabel *>(QStringLiteral("Label3"))->text();
        QVERIFY2(warnings.contains(QStringLiteral("「确定」后改过：控制卡、总功率。")),
                 qPrintable(warnings));
        QVERIFY(!warnings.contains(QStringLiteral("重新按「确定」")));
    }

    // A card model changed without "计算": the counts shown are the earlier model's.
    QVERIFY(estimate.pick(QStringLiteral("Combo6(0)"), QStringLiteral("LXY")));
    QVERIFY(estimate.click(QStringLiteral("Command9")));
    {
        QuoteWindow window(context(), opener_.quoted.last());
        const auto quote = window.currentQuote();
        QVERIFY(quote.ok());
        // With the model changed but not computed, both card lines carry the not-computed note and
        // no amount.
        for (QuoteItem item : {QuoteItem::ReceivingCards, QuoteItem::SendingCards}) {
            QCOMPARE(quote->lines[int(item)].note, NotComputedText());
            QVERIFY(!quote->lines[int(item)].amount);
        }
    }

    // A size typed without "确定": the figures are the earlier ones, and the window says so.
    QVERIFY(estimate.type(QStringLiteral("Text1(1)"), QStringLiteral("8")));
    QVERIFY(estimate.click(QStringLiteral("Command9")));
    // Built from the latest capture, the one made after the length changed without "确定".
    QuoteWindow window(context(), opener_.quoted.last());
    const QString warnings = window.findChild<QLabel *>(QStringLiteral("Label3"))->text();
    // LXY is the model "确定" read again, so the cards count as unchanged since "确定".
    QVERIFY2(warnings.contains(QStringLiteral("「确定」后改过：屏长/屏高、总功率。")),
             qPrintable(warnings));
    QVERIFY(warnings.contains(QStringLiteral("重新按「确定」")));
}

void QuoteWindowTest::windowAndCommandLineAgree() {
    // These rows are read before prices are saved into the same file, and the test ends by
    // requiring them unchanged.
    const QStringList before = TableFileRows(tablePath_);
    {
        PriceStore store(tablePath_);
        QVERIFY(store.open().ok());
        PriceList prices;
        prices.modules.insert(module, ModulePrice{12050, 6500});
        prices.supplies.insert(QStringLiteral("5V40A"), 3500);
        prices.fixed = {15000, 90000, 2500, 850, 2000, 50000};
        prices.taxRate = 1300;
        QVERIFY(store.save(prices).ok());
    }
    confirm(QStringLiteral("5"), QStringLiteral("3"));
    click(estimate_.get(), QStringLiteral("Command9"));
    QCOMPARE(opener_.quotedTexts.size(), 1);
    QuoteWindow window(context(), opener_.quotedTexts.first());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    type(&window, QStringLiteral("Text1(0)"), QStringLiteral("客户甲"));
    SaveShot(&window, QStringLiteral("quote_window"));

    ScriptedSecrets secrets;
    const CliEnvironment environment{tablePath_, settings_->filePath(), &secrets};
    // The CLI runs in-process on the same table and settings, with the window's own quote number
    // from Text1(2), so both sides produce the same document.
    const CliRunResult cli = RunCliInProcess(
        {"quote", "--module", module, "--metres", "5", "3", "--customer", "客户甲", "--number",
         window.findChild<QLineEdit *>(QStringLiteral("Text1(2)"))->text(), "--format", "csv"},
        environment);
    QVERIFY2(cli.exitCode == 0, qPrintable(cli.err));
    const auto rows = ParseCsv(cli.out);
    QVERIFY(rows.ok());

    // Every line item, cell by cell, numbered and with its note as in the document; the window
    // shows thousands separators, the CSV none.
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    // The item rows follow the column-title row, so grid row r is compared with CSV row firstItem
    // + 1 + r; requiring an index above 0 means header rows come first.
    const qsizetype firstItem = rows->indexOf(DocumentColumnTitles());
    QVERIFY(firstItem > 0);
    QCOMPARE(grid->columnCount(), int(DocumentColumnTitles().size()));
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList shown = gridRow(grid, r);
        // Only the price and amount columns carry thousands separators in the grid, so only they
        // are stripped.
        for (int c : {documentPriceColumn, documentAmountColumn})
            shown[c].remove(u',');
        QCOMPARE(shown, rows->at(firstItem + 1 + r));
    }
    // The header, the summary and the totals hold the same texts.
    const auto quote = window.currentQuote();
    QVERIFY(quote.ok());
    // QuoteRows with false yields the whole document as rows; empty rows gain one empty cell to
    // match how the CSV parser reads a blank line.
    QList<QStringList> windowRows = QuoteRows(*quote, false);
    for (QStringList &row : windowRows)
        if (row.isEmpty())
            row << QString(); // a blank CSV line reads as one empty cell
    QCOMPARE(windowRows, *rows);
    const QString totals = window.findChild<QLabel *>(QStringLiteral("Label2"))->text();
    QVERIFY(totals.contains(YuanText(quote->total, true)));
    QVERIFY(quote->total > 0);

    // Saving prices and quoting left the rows that TableFileRows reads unchanged.
    QCOMPARE(TableFileRows(tablePath_), before);
}

void QuoteWindowTest::typedRatesAndSteel() {
    confirm(QStringLiteral("5"), QStringLiteral("3"));
    click(estimate_.get(), QStringLiteral("Command9"));
    QuoteWindow window(context(), opener_.quotedTexts.first());
    window.show();
    // A 50 × 3 square tube, 12 m: (50 - 3) × 3 × 4 × 7.85 / 1000 kg/m.
    QVERIFY(WindowDriver(&window).pick(QStringLiteral("Combo1"), QStringLiteral("方管")));
    type(&window, QStringLiteral("Text2(4)"), QStringLiteral("50"));
    type(&window, QStringLiteral("Text2(5)"), QStringLiteral("3"));
    type(&window, QStringLiteral("Text2(7)"), QStringLiteral("12"));
    click(&window, QStringLiteral("Command8"));
    const QString steel = window.findChild<QLineEdit *>(QStringLiteral("Text2(3)"))->text();
    // Worked through: 47 × 3 × 4 × 7.85 / 1000 = 4.4274 kg/m, times 12 m gives 53.1288.
    QCOMPARE(steel.toDouble(), 47 * 3 * 4 * 7.85 / 1000 * 12);
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    // Column 3 of the steel row, the quantity column, shows the same text as the weight field.
    QCOMPARE(grid->item(int(QuoteItem::Steel), 3)->text(), steel);

    // A rate that is no percentage is named, and nothing is priced with it.
    type(&window, QStringLiteral("Text2(2)"), QStringLiteral("13.125"));
    // 13.125 is refused while the rate is edited, and Label3 names 税率.
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("Label3"))
                ->text()
                .contains(QStringLiteral("税率")));
    // currentQuote fails while the rate is bad, so Command6 yields exactly one prompt and produces
    // no quote.
    QVERIFY(!window.currentQuote().ok());
    prompts_.shown.clear();
    click(&window, QStringLiteral("Command6"));
    QCOMPARE(prompts_.shown.size(), 1);
}

// The language picker writes the same quote with English labels; the module keeps its name.
void QuoteWindowTest::englishChoice() {
    confirm(QStringLiteral("5"), QStringLiteral("3"));
    click(estimate_.get(), QStringLiteral("Command9"));
    QuoteWindow window(context(), opener_.quoted.last());
    window.show();
    WindowDriver driver(&window);
    QVERIFY(driver.pick(QStringLiteral("Combo2"), QStringLiteral("English")));
    const auto quote = window.currentQuote();
    QVERIFY(quote.ok());
    QCOMPARE(quote->language, QuoteLanguage::English);
    // In English the document's first row is the single cell "Quotation".
    QCOMPARE(QuoteRows(*quote, false).first(), QStringList{QStringLiteral("Quotation")});
    QCOMPARE(quote->lines.first().detail, module);
    for (const SummaryEntry &entry : quote->summary)
        QVERIFY2(!entry.text.trimmed().isEmpty(), qPrintable(entry.label + u'=' + entry.text));
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    // Header 3 is the quantity column, matching the column the steel test reads.
    QCOMPARE(grid->horizontalHeaderItem(3)->text(), QStringLiteral("Qty"));
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("LED module"));
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("Label3"))
                ->text()
                .contains(QStringLiteral("Amount in words：SAY RMB")));
    SaveShot(&window, QStringLiteral("quote_window_english"));
}

void QuoteWindowTest::priceListEditing() {
    const QStringList before = TableFileRows(tablePath_);
    // Anyone may look: the list opens read-only, and "修改…" goes through the editor's gate.
    PriceListWindow view(context(), PriceListMode::View);
    auto *viewGrid = view.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    // View mode turns off every edit trigger, so no cell can be opened for editing.
    QCOMPARE(viewGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    view.show();
    opener_.opened.clear();
    click(&view, QStringLiteral("Command1"));
    // In view mode, Command1 asks the opener for the PriceGate window and does not switch to
    // editing itself.
    QCOMPARE(opener_.opened, QList<WindowId>{WindowId::PriceGate});

    PriceListWindow prices(context(), PriceListMode::Edit);
    auto *grid = prices.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    QVERIFY(grid->rowCount() > 9);
    QCOMPARE(grid->item(0, 1)->text(), module);
    grid->item(0, 2)->setText(QStringLiteral("99.5"));
    grid->item(0, 3)->setText(QStringLiteral("7"));
    // A bad cell names its row and stores nothing.
    grid->item(1, 2)->setText(QStringLiteral("1.234"));
    prompts_.shown.clear();
    // Grid row 1 is reported as 第 2 行, one-based, and nothing is stored, including the valid
    // first-row edits.
    prices.save();
    QCOMPARE(prompts_.shown.size(), 1);
    QVERIFY2(prompts_.shown.first().text.contains(QStringLiteral("第 2 行")),
             qPrintable(prompts_.shown.first().text));
    grid->item(1, 2)->setText(QStringLiteral("35"));
    prices.save();
    // The corrected save adds no prompt, so the count stays at one.
    QCOMPARE(prompts_.shown.size(), 1);

    PriceStore store(tablePath_);
    QVERIFY(store.open().ok());
    const auto stored = store.load();
    // The typed 99.5 is stored as 9950 and the typed 7 as 7000.
    QCOMPARE(stored->modulePrice(module)->unitPrice, 9950);
    QCOMPARE(stored->modulePrice(module)->gramsPerModule, 7000);
    // The price list lives in the same file, yet the rows TableFileRows reads did not change.
    QCOMPARE(TableFileRows(tablePath_), before);
}

void QuoteWindowTest::sellerDetailsAreKept() {
    // Removing any kept profile first means the existence check below proves that nothing was
    // written.
    QFile::remove(CurrentUserPlaces().quoteProfile());
    {
        QuoteProfileDialog dialog(context());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        type(&dialog, QStringLiteral("Text1(0)"), QStringLiteral("某某光电"));
        type(&dialog, QStringLiteral("Text1(7)"), QStringLiteral("合同签订后预付 50%"));
        // A validity that is no whole number of days is named and nothing is stored.
        type(&dialog, QStringLiteral("Text1(6)"), QStringLiteral("三十"));
        prompts_.shown.clear();
        // Command3 saves; "三十" is not a whole number of days, so one prompt names 报价有效期 and no
        // file appears.
        click(&dialog, QStringLiteral("Command3"));
        QCOMPARE(prompts_.shown.size(), 1);
        QVERIFY(prompts_.shown.first().text.contains(QStringLiteral("报价有效期")));
        QVERIFY(!QFile::exists(CurrentUserPlaces().quoteProfile()));
        type(&dialog, QStringLiteral("Text1(6)"), QStringLiteral("15"));
        click(&dialog, QStringLiteral("Command3"));
        // After the validity becomes 15, the save adds no prompt; the closing brace destroys the
        // dialog before the file is read back.
        QCOMPARE(prompts_.shown.size(), 1);
    }
    const auto stored = LoadQuoteProfile(CurrentUserPlaces().quoteProfile());
    QVERIFY(stored.ok());
    QCOMPARE(stored->companyName, QStringLiteral("某某光电"));
    QCOMPARE(stored->paymentTerms, QStringLiteral("合同签订后预付 50%"));
    QCOMPARE(stored->validityDays, 15);

    // The quote window opens the dialog through the opener and quotes with what was kept.
    confirm(QStringLiteral("5"), QStringLiteral("3"));
    click(estimate_.get(), QStringLiteral("Command9"));
    QuoteWindow window(context(), opener_.quotedTexts.last());
    window.show();
    opener_.opened.clear();
    // Command10 goes through the opener, and the quote already carries the stored company name.
    click(&window, QStringLiteral("Command10"));
    QCOMPARE(opener_.opened, QList<WindowId>{WindowId::QuoteProfile});
    QCOMPARE(window.currentQuote()->profile.companyName, QStringLiteral("某某光电"));
    // Removed again so later tests start without a seller profile.
    QFile::remove(CurrentUserPlaces().quoteProfile());
}

// Creates the application and runs each private slot in turn, with init before it and cleanup
// after.
QTEST_MAIN(QuoteWindowTest)
#include "tst_quote_window.moc"
