/*
 * Shows a quote built from the estimate texts, the module's catalogue record, the stored prices
 * and the seller profile, and sends it to print, PDF, Excel, CSV or the clipboard. currentQuote
 * gathers these plus the typed rates and header into a QuoteRequest for BuildQuote. refresh
 * redraws the summary, grid, totals and warnings from that quote on every edit of the header and
 * rate fields. Every output checks the quote first, and only the outputs that leave the window
 * then take a number and rebuild it. The price list and profile dialogs open modally, and their
 * data is reloaded afterwards.
 */
#include "QuoteWindow.h"

#include "TypedWork.h"

#include <QKeyEvent>

#include "AppSettings.h"
#include "FormatNumber.h"
#include "InstallPlan.h"
#include "ModuleStore.h"
#include "ParseNumber.h"
#include "PlanDrawing.h"
#include "PriceStore.h"
#include "Prompts.h"
#include "QuoteControls.h"
#include "QuoteDocument.h"
#include "QuoteNumber.h"
#include "QuotePage.h"
#include "QuotePdf.h"
#include "QuoteProfile.h"
#include "QuoteText.h"
#include "QuoteWorkbook.h"
#include "SafeSave.h"
#include "SteelWeights.h"
#include "Twips.h"
#include "UserPlaces.h"
#include "WindowOpener.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The texts of the three size fields, by profile.
struct Profile {
    QString name;
    QString sizes;
    // The number of size fields the profile needs; 3 makes Text2(6) visible.
    int fields;
};
const QList<Profile> &profiles() {
    // Combo1's index follows this order, and computeSteel relies on it: index 0 goes to
    // PipeWeightPerMetre, 1 to SquareTubeWeight, and any other index to RectangularTubeWeight.
    static const QList<Profile> list{
        {QStringLiteral("圆管"), QStringLiteral("直径 壁厚(mm)"), 2},
        {QStringLiteral("方管"), QStringLiteral("边长 壁厚(mm)"), 2},
        {QStringLiteral("矩形管"), QStringLiteral("边 边 壁厚(mm)"), 3}};
    return list;
}

// Builds one totals row as HTML: label and amount both escaped and right-aligned with a 16-pixel
// gap, in bold when asked.
QString yuanCell(const QString &label, const QString &amount, bool bold) {
    const QString cell = bold ? QStringLiteral("<td align=right><b>%1</b></td>")
                              : QStringLiteral("<td align=right>%1</td>");
    return QStringLiteral("<tr>") + cell.arg(label.toHtmlEscaped()) +
           QStringLiteral("<td width=16></td>") + cell.arg(amount.toHtmlEscaped()) +
           QStringLiteral("</tr>");
}

} // namespace

// Wraps bare estimate texts in a QuotedEstimate whose remaining members are empty or false, then
// builds the window through the main constructor.
QuoteWindow::QuoteWindow(const UiContext &context, const QHash<QString, QString> &estimateTexts,
                         QWidget *parent)
    : QuoteWindow(context, QuotedEstimate{estimateTexts, {}, false, false}, parent) {}

QuoteWindow::QuoteWindow(const UiContext &context, const QuotedEstimate &estimate, QWidget *parent)
    : QDialog(parent), context_(context), estimateTexts_(estimate.texts), estimate_(estimate) {
    setWindowTitle(QStringLiteral("报价单"));
    setModal(true);
    // createControls must run before the fields below are filled. It connects their textChanged to
    // refresh, so each setText further down already recomputes the quote.
    createControls();
    typedWork_ = new TypedWork(this);
    resize(ClientSizeForOuter(quoteWindowOuter, QuoteWindowTable().borderTwips));

    ModuleStore modules(context_.catalogue);
    // Without the module's row the quote still opens: its lines only lack the module's figures.
    if (modules.openStore().ok()) {
        // The module is looked up by the text the estimate kept under Combo1; only the first
        // matching record is used.
        auto rows = modules.findByName(estimateTexts_.value(QStringLiteral("Combo1")));
        if (rows.ok() && rows->count() > 0) {
            rows->moveFirst();
            if (auto record = rows->current(); record.ok())
                module_ = *record;
        }
    }
    // Prices and profile load before the rate fields are filled, because those fields start from
    // the stored rates.
    loadPrices();
    loadProfile();

    const QDate today = QDate::currentDate();
    // The date is today's, in ISO year-month-day form; the field is disabled, so it cannot be
    // typed over.
    controls_.get<QLineEdit>(QStringLiteral("Text1(3)"))->setText(today.toString(Qt::ISODate));
    // A number is taken only when the quote leaves the window, so looking uses none up.
    controls_.get<QLineEdit>(QStringLiteral("Text1(2)"))
        ->setPlaceholderText(QStringLiteral("保存或打印时取号"));
    const QuoteRates rates = RatesOf(prices_);
    controls_.get<QLineEdit>(QStringLiteral("Text2(0)"))->setText(PercentText(rates.spareRate));
    controls_.get<QLineEdit>(QStringLiteral("Text2(1)"))->setText(PercentText(rates.markupRate));
    controls_.get<QLineEdit>(QStringLiteral("Text2(2)"))->setText(PercentText(rates.taxRate));
    // This last refresh builds the first view even when none of the writes above changed a text
    // and fired textChanged.
    refresh();
}

// Returns true at once when a number is already present, so later outputs reuse it. False means no
// number could be taken and the caller must stop. Writing the field fires refresh.
bool QuoteWindow::takeNumberIfNone() {
    auto *field = controls_.get<QLineEdit>(QStringLiteral("Text1(2)"));
    if (!field->text().trimmed().isEmpty())
        return true;
    const auto number = TakeQuoteNumber(QuoteSequenceFolder(), QDate::currentDate());
    if (!number) {
        showNotice(number.notice());
        return false;
    }
    field->setText(*number);
    return true;
}

void QuoteWindow::createControls() {
    controls_ = CreateControls(this, QuoteWindowTable().controls);
    Grid1 = controls_.get<QTableWidget>(QStringLiteral("Grid1"));
    // The grid only displays; refresh rebuilds its cells each time.
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Eight line items and the titles fit without scrolling.
    Grid1->verticalHeader()->setDefaultSectionSize(24);
    for (int c = 0; c < int(std::size(quoteGridColumns)); ++c)
        Grid1->setColumnWidth(c, twips(quoteGridColumns[c]));

    auto *language = controls_.get<QComboBox>(QStringLiteral("Combo2"));
    language->setEditable(false);
    // Each entry carries its QuoteLanguage as item data, which currentQuote reads back through
    // currentData.
    language->addItem(QStringLiteral("中文报价"), int(QuoteLanguage::Chinese));
    language->addItem(QStringLiteral("English"), int(QuoteLanguage::English));
    connect(language, &QComboBox::currentIndexChanged, this, &QuoteWindow::refresh);

    auto *profile = controls_.get<QComboBox>(QStringLiteral("Combo1"));
    profile->setEditable(false);
    for (const Profile &p : profiles())
        profile->addItem(p.name);
    // A cleared combo (index -1) falls back to the first profile's caption and field count.
    connect(profile, &QComboBox::currentIndexChanged, this, [this](int index) {
        const Profile &p = profiles().value(index, profiles().first());
        controls_.get<QLabel>(QStringLiteral("Label4"))->setText(p.sizes);
        controls_.get<QLineEdit>(QStringLiteral("Text2(6)"))->setVisible(p.fields == 3);
    });

    // Header fields are one line: a pasted line break becomes a space as it arrives.
    for (const char *name : {"Text1(0)", "Text1(1)", "Text1(2)"}) {
        auto *field = controls_.get<QLineEdit>(QString::fromUtf8(name));
        // setText inside the handler fires textChanged again, but by then the text is one line, so
        // the handler stops after one extra call. The cursor is put back where it was.
        connect(field, &QLineEdit::textChanged, this, [field](const QString &text) {
            const QString line = SingleLineText(text);
            if (line != text) {
                const int cursor = field->cursorPosition();
                field->setText(line);
                field->setCursorPosition(cursor);
            }
        });
    }
    // Header and rate fields recompute the quote as they are typed. The date is disabled and the
    // steel-helper fields only feed computeSteel, so they are not listed.
    for (const char *field :
         {"Text1(0)", "Text1(1)", "Text1(2)", "Text2(0)", "Text2(1)", "Text2(2)", "Text2(3)"})
        connect(controls_.get<QLineEdit>(QString::fromUtf8(field)), &QLineEdit::textChanged, this,
                &QuoteWindow::refresh);
    const auto button = [this](const char *name) {
        return controls_.get<QPushButton>(QString::fromUtf8(name));
    };
    connect(button("Command8"), &QPushButton::clicked, this, &QuoteWindow::computeSteel);
    connect(button("Command1"), &QPushButton::clicked, this, &QuoteWindow::printPreview);
    connect(button("Command2"), &QPushButton::clicked, this, &QuoteWindow::print);
    // The suffix also selects the writer inside saveAs.
    connect(button("Command3"), &QPushButton::clicked, this,
            [this] { saveAs(QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf")); });
    connect(button("Command4"), &QPushButton::clicked, this,
            [this] { saveAs(QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx")); });
    connect(button("Command5"), &QPushButton::clicked, this,
            [this] { saveAs(QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("csv")); });
    connect(button("Command6"), &QPushButton::clicked, this, &QuoteWindow::copyToClipboard);
    connect(button("Command7"), &QPushButton::clicked, this, &QuoteWindow::editPrices);
    connect(button("Command9"), &QPushButton::clicked, this, &QDialog::reject);
    connect(button("Command10"), &QPushButton::clicked, this, &QuoteWindow::editProfile);
}

void QuoteWindow::loadPrices() {
    PriceStore store(context_.catalogue);
    auto opened = store.open();
    // Only the prices this quote shows: its module's, beside the supplies, items and rates.
    auto loaded = opened ? store.loadFor({estimateTexts_.value(QStringLiteral("Combo1"))})
                         : Result<PriceList>(opened.notice());
    // On failure the quote is built from an empty price list, and the notice is kept for refresh
    // to show among the warnings rather than prompted here.
    if (loaded) {
        prices_ = *loaded;
        priceProblem_.reset();
    } else {
        prices_ = PriceList();
        priceProblem_ = loaded.notice();
    }
}

// The typed fields are read fresh on each call, so the result follows the screen as it stands.
Result<Quote> QuoteWindow::currentQuote() const {
    const auto text = [this](const char *name) {
        return controls_.get<QLineEdit>(QString::fromUtf8(name))->text();
    };
    QuoteRequest request;
    request.texts = estimateTexts_;
    request.module = module_;
    request.prices = prices_;
    request.profile = profile_;
    request.cardCountsStale = estimate_.cardCountsStale;
    request.language =
        QuoteLanguage(controls_.get<QComboBox>(QStringLiteral("Combo2"))->currentData().toInt());
    const struct {
        const char *field;
        const char *label;
        BasisPoints QuoteRates::*rate;
    } rates[] = {{"Text2(0)", "备件率", &QuoteRates::spareRate},
                 {"Text2(1)", "利润率", &QuoteRates::markupRate},
                 {"Text2(2)", "税率", &QuoteRates::taxRate}};
    // Rates are parsed in order; the first field that fails ends the build with its notice, naming
    // the rate by its label.
    for (const auto &rate : rates) {
        const auto read = RateFromField(text(rate.field), QString::fromUtf8(rate.label));
        if (!read)
            return read.notice();
        request.rates.*rate.rate = *read;
    }
    // The steel weight is passed as raw text for BuildQuote to read.
    request.steelKilograms = text("Text2(3)");
    // The header takes customer, project, date and number, in that order, from Text1(0), Text1(1),
    // Text1(3) and Text1(2), plus the signature from settings.
    request.header = {text("Text1(0)"), text("Text1(1)"), text("Text1(3)"), text("Text1(2)"),
                      context_.settings.makerSignature()};
    return BuildQuote(request);
}

void QuoteWindow::refresh() {
    const auto quote = currentQuote();
    auto *warnings = controls_.get<QLabel>(QStringLiteral("Label3"));
    auto *totals = controls_.get<QLabel>(QStringLiteral("Label2"));
    // An invalid quote shows its notice in red and clears the totals; the summary and grid keep
    // what they last showed.
    if (!quote) {
        warnings->setText(QStringLiteral("<font color=#b00000>%1</font>")
                              .arg(quote.notice().text.toHtmlEscaped()));
        totals->clear();
        return;
    }
    // Three columns of equal width; the last entry (the cable, or its warning) may run long, so
    // it takes the rest of its row.
    constexpr qsizetype perRow = 3;
    // English labels are longer: a third of the width holds them with the figures at the
    // customer's precision, as the English document shows them.
    const auto shown = [&quote](const SummaryEntry &entry) {
        return quote->language == QuoteLanguage::English ? entry.shownToCustomer() : entry.text;
    };
    QString summary = QStringLiteral("<table width=100%>");
    // Example with five entries: the first three fill a row, and entry 3 opens a second row with
    // span 1. Entry 4, the last, gets span 3 - 4 % 3 = 2 and width 66%, which closes the row. With
    // four entries, the last takes all three columns at 100%.
    for (qsizetype i = 0; i < quote->summary.size(); ++i) {
        if (i % perRow == 0)
            summary += QStringLiteral("<tr>");
        const SummaryEntry &entry = quote->summary[i];
        const bool last = i + 1 == quote->summary.size();
        const qsizetype span = last ? perRow - i % perRow : 1;
        summary += QStringLiteral("<td width=%1% colspan=%2>%3：%4</td>")
                       .arg(100 * span / perRow)
                       .arg(span)
                       .arg(entry.label.toHtmlEscaped(), shown(entry).toHtmlEscaped());
        // A row closes when its spans add up to three; the last entry's span always brings it
        // there.
        if (i % perRow + span == perRow)
            summary += QStringLiteral("</tr>");
    }
    controls_.get<QLabel>(QStringLiteral("Label1"))->setText(summary + QStringLiteral("</table>"));

    Grid1->setHorizontalHeaderLabels(DocumentColumnTitles(quote->language));
    Grid1->setRowCount(int(quote->lines.size()));
    for (int r = 0; r < quote->lines.size(); ++r) {
        // Lines are numbered from r + 1; column 0 is right-aligned along with the figure columns.
        const QStringList cells = DocumentLineCells(quote->lines[r], r + 1, true);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (IsFigureColumn(c) || c == 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid1->setItem(r, c, item);
        }
    }

    QString rows;
    // Any totals entry whose label starts with 合计 is set in bold.
    for (const SummaryEntry &entry : QuoteTotals(*quote, true))
        rows += yuanCell(entry.label, entry.text, entry.label.startsWith(QStringLiteral("合计")));
    totals->setText(QStringLiteral("<table align=right>") + rows + QStringLiteral("</table>"));

    // Each prepend goes to the top. The final order is: the incomplete note in bold, the
    // changed-since-confirm note, the profile problem, the price problem, then the quote's own
    // warnings.
    QStringList notes = quote->warnings;
    if (priceProblem_)
        notes.prepend(priceProblem_->text);
    if (profileProblem_)
        notes.prepend(profileProblem_->text);
    if (const QString changed = changedSinceConfirmNote(); !changed.isEmpty())
        notes.prepend(changed.toHtmlEscaped());
    if (const QString incomplete = IncompleteNote(*quote); !incomplete.isEmpty())
        notes.prepend(QStringLiteral("<b>%1</b>").arg(incomplete.toHtmlEscaped()));
    // The total in words always heads the label, above any red notes.
    const QString words =
        QStringLiteral("<b>%1：%2</b>")
            .arg(TotalInWordsLabel(*quote).toHtmlEscaped(), TotalInWords(*quote).toHtmlEscaped());
    warnings->setText(words + (notes.isEmpty() ? QString()
                                               : QStringLiteral("<br><font color=#b00000>%1</font>")
                                                     .arg(notes.join(QStringLiteral("<br>")))));
}

QString QuoteWindow::changedSinceConfirmNote() const {
    // Empty when nothing changed since the last confirm. Otherwise the note lists the changed
    // items joined by 、 and adds one of two closing sentences, depending on resultsStale.
    if (estimate_.changedSinceConfirm.isEmpty())
        return {};
    QString note = QStringLiteral("「确定」后改过：") +
                   estimate_.changedSinceConfirm.join(QStringLiteral("、")) + u'。';
    if (estimate_.resultsStale)
        note += QStringLiteral("部分结果仍对应上次「确定」时的输入，请回到主窗口重新按「确定」。");
    else
        note += QStringLiteral("报价按主窗口现在显示的结果。");
    return note;
}

void QuoteWindow::computeSteel() {
    const auto text = [this](const char *name) {
        return controls_.get<QLineEdit>(QString::fromUtf8(name))->text();
    };
    // The profile index chooses the weight helper; index 2 also reads the third size field, which
    // is hidden for the other profiles.
    const int profile = controls_.get<QComboBox>(QStringLiteral("Combo1"))->currentIndex();
    const Result<QString> perMetre =
        profile == 0 ? PipeWeightPerMetre(text("Text2(4)"), text("Text2(5)"))
        : profile == 1
            ? SquareTubeWeight(text("Text2(4)"), text("Text2(5)"))
            : RectangularTubeWeight(text("Text2(4)"), text("Text2(5)"), text("Text2(6)"));
    if (!perMetre.ok()) {
        showNotice(perMetre.notice());
        return;
    }
    // Per-metre weight times length: 2.5 and 4 give 10. A non-finite or negative product is
    // refused before it reaches the steel field.
    const double total = ParseNumber(*perMetre) * ParseNumber(text("Text2(7)"));
    if (!std::isfinite(total) || total < 0) {
        showNotice(ResultOutOfRangeNotice());
        return;
    }
    // Writing the steel field fires refresh, so the quote takes the new weight at once.
    controls_.get<QLineEdit>(QStringLiteral("Text2(3)"))->setText(FormatNumber(total));
}

void QuoteWindow::paintOn(QPrinter &printer) const {
    const auto quote = currentQuote();
    // Does nothing for an invalid quote; every caller checks and prompts before printing.
    if (!quote)
        return;
    const ExtraPdfPage extra = planPage();
    QPainter painter(&printer);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // The factor converts millimetres to device pixels: dots per inch over 25.4, so 600 dpi gives
    // about 23.6 per mm. Each further quote page is opened through printer.newPage.
    PaintQuotePages(painter, QRectF(QPointF(0, 0), page.size()), printer.resolution() / 25.4,
                    *quote, [&printer] { return printer.newPage(); });
    if (extra) {
        // The orientation is switched before newPage so that only the plan page is landscape. The
        // page rect is read again because it changes with the orientation.
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.newPage();
        extra(painter, QRectF(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size()));
    }
}

ExtraPdfPage QuoteWindow::planPage() const {
    // No extra page unless Check1 is ticked.
    if (!controls_.get<QCheckBox>(QStringLiteral("Check1"))->isChecked())
        return {};
    EstimateTexts texts;
    // Copies the estimate texts into EstimateTexts key by key.
    for (auto it = estimateTexts_.cbegin(); it != estimateTexts_.cend(); ++it)
        texts.insert(it.key(), it.value());
    PlanOptions options;
    // Grams per module become kilograms: 12500 g gives 12.5 kg.
    if (const auto price = prices_.modulePrice(texts[EstimateField::moduleName]))
        if (price->gramsPerModule)
            options.kilogramsPerModule = double(*price->gramsPerModule) / 1000;
    const QString steel = controls_.get<QLineEdit>(QStringLiteral("Text2(3)"))->text();
    // A typed steel weight is clamped at zero; an empty field leaves the option unset.
    if (!steel.trimmed().isEmpty())
        options.steelKilograms = std::max(0.0, ParseNumber(steel));
    // Option2 holding "1" means two-phase supply; any other value, empty included, means
    // three-phase.
    const SupplySystem supply = estimateTexts_.value(QStringLiteral("Option2")) == u"1"
                                    ? SupplySystem::TwoPhase
                                    : SupplySystem::ThreePhase;
    const auto plan = MakeInstallPlan(texts, supply, options);
    // A plan that cannot be made drops the extra page without a prompt.
    if (!plan)
        return {};
    // The plan is captured by value, so the returned painter stays usable after this call returns.
    return [plan = *plan](QPainter &painter, const QRectF &page) {
        PaintInstallPlan(painter, plan, page);
    };
}

void QuoteWindow::printPreview() {
    if (const auto quote = currentQuote(); !quote) {
        showNotice(quote.notice());
        return;
    }
    // Preview renders with whatever number the field holds, possibly none; paintOn runs each time
    // the preview asks for pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The PDF's margins, so the page looks the same printed, previewed or saved.
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { paintOn(*target); });
    preview.exec();
}

void QuoteWindow::print() {
    if (const auto quote = currentQuote(); !quote) {
        showNotice(quote.notice());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The PDF's margins, so the page looks the same printed, previewed or saved.
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPrintDialog dialog(&printer, this);
    // A number is taken only after the print dialog is accepted; a cancelled print leaves the
    // field as it was.
    if (dialog.exec() == QDialog::Accepted && takeNumberIfNone())
        paintOn(printer);
}

void QuoteWindow::saveAs(const QString &filter, const QString &suffix) {
    // The quote is checked before a number is taken, so a bad rate uses none up. It is built again
    // afterwards, so the header carries the new number.
    if (const auto checked = currentQuote(); !checked) {
        showNotice(checked.notice());
        return;
    }
    if (!takeNumberIfNone())
        return;
    const auto quote = currentQuote();
    if (!quote) {
        showNotice(quote.notice());
        return;
    }
    // The suggested file name joins the quote number with the suffix.
    const QString suggested = QStringLiteral("报价单-%1.%2").arg(quote->header.number, suffix);
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("保存报价单"), suggested, filter);
    if (path.isEmpty())
        return;
    // The suffix is added unless already present in any letter case: "a.PDF" stays as it is, "a"
    // becomes "a.pdf".
    if (!path.endsWith(u'.' + suffix, Qt::CaseInsensitive))
        path += u'.' + suffix;
    // The PDF also gets the plan page when Check1 is ticked; any suffix other than pdf or xlsx is
    // written as CSV bytes.
    const Result<void> saved = suffix == u"pdf"    ? SaveQuotePdf(*quote, path, planPage())
                               : suffix == u"xlsx" ? SaveQuoteWorkbook(*quote, path)
                                                   : SaveBytes(path, QuoteCsv(*quote));
    if (!saved)
        showNotice(saved.notice());
}

void QuoteWindow::copyToClipboard() {
    // Same order as saveAs: check, take a number, rebuild, then copy QuoteTabText's text.
    if (const auto checked = currentQuote(); !checked) {
        showNotice(checked.notice());
        return;
    }
    if (!takeNumberIfNone())
        return;
    const auto quote = currentQuote();
    if (!quote) {
        showNotice(quote.notice());
        return;
    }
    QApplication::clipboard()->setText(QuoteTabText(*quote));
}

void QuoteWindow::editPrices() {
    // Viewing needs no password; the list asks for it only to change prices.
    context_.opener.openModal(WindowId::PriceList, this);
    // Prices are reloaded however the list closed, so anything it stored shows here at once.
    loadPrices();
    refresh();
}

void QuoteWindow::editProfile() {
    context_.opener.openModal(WindowId::QuoteProfile, this);
    // What the dialog stored is what every later quote carries.
    loadProfile();
    refresh();
}

void QuoteWindow::loadProfile() {
    auto profile = LoadQuoteProfile(CurrentUserPlaces().quoteProfile());
    // An unreadable profile falls back to an empty one; the problem is kept for refresh's notes.
    profile_ = profile ? *profile : QuoteProfile();
    // Cleared first so that a problem from an earlier load does not linger.
    profileProblem_.reset();
    if (!profile)
        profileProblem_ = profile.notice();
}

void QuoteWindow::showNotice(const Notice &notice) {
    // A notice's own title wins; an empty one falls back to the application's message title.
    context_.prompts.show(
        this,
        {notice.title.isEmpty() ? context_.settings.messageTitle() : notice.title, notice.text});
}

void QuoteWindow::keyPressEvent(QKeyEvent *event) {
    // Escape goes to EscapeAfterAsking first. Only keys it does not take over reach QDialog, which
    // would otherwise reject on Escape without asking.
    if (!EscapeAfterAsking(event, this, *typedWork_, context_.prompts,
                           context_.settings.messageTitle()))
        QDialog::keyPressEvent(event);
}
