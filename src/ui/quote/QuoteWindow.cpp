#include "QuoteWindow.h"

#include "AppSettings.h"
#include "FormatNumber.h"
#include "ModuleStore.h"
#include "ParseNumber.h"
#include "PriceStore.h"
#include "Prompts.h"
#include "QuoteNumber.h"
#include "QuotePage.h"
#include "QuotePdf.h"
#include "QuoteText.h"
#include "QuoteWorkbook.h"
#include "SaveFile.h"
#include "SteelWeights.h"
#include "Twips.h"
#include "WindowOpener.h"

#include <QApplication>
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

constexpr int clientWidth = 11040;
constexpr int clientHeight = 10470;
const QRect gridRect(120, 4410, 10800, 3720);

ControlDescription control(ControlKind kind, const char *name, const char *parent,
                           const char *caption, QRect rect, ControlTraits traits = NoTrait) {
    ControlDescription d{kind, QString::fromUtf8(name), QString::fromUtf8(parent),
                         QString::fromUtf8(caption), rect};
    d.font = kind == ControlKind::Frame    ? Song(10.5, true)
             : kind == ControlKind::Button ? windowDefaultFont
                                           : Song(10.5);
    d.traits = traits;
    return d;
}

QList<ControlDescription> buildControls() {
    using K = ControlKind;
    QList<ControlDescription> c;
    c << control(K::Frame, "Frame1", "", "报价信息", QRect(120, 120, 10800, 1110));
    c << control(K::Label, "", "Frame1", "客户：", QRect(120, 330, 900, 345));
    c << control(K::Field, "Text1(0)", "Frame1", "", QRect(1020, 330, 4200, 345));
    c << control(K::Label, "", "Frame1", "报价编号：", QRect(5520, 330, 1200, 345));
    c << control(K::Field, "Text1(2)", "Frame1", "", QRect(6720, 330, 2400, 345), Disabled);
    c << control(K::Label, "", "Frame1", "项目：", QRect(120, 720, 900, 345));
    c << control(K::Field, "Text1(1)", "Frame1", "", QRect(1020, 720, 4200, 345));
    c << control(K::Label, "", "Frame1", "日期：", QRect(5520, 720, 1200, 345));
    c << control(K::Field, "Text1(3)", "Frame1", "", QRect(6720, 720, 2400, 345), Disabled);

    c << control(K::Frame, "Frame2", "", "费率与钢结构", QRect(120, 1320, 10800, 1110));
    const struct {
        const char *label;
        const char *field;
        int left;
        int width;
        const char *unit;
    } rates[] = {{"备件率", "Text2(0)", 120, 720, "%"},
                 {"利润率", "Text2(1)", 2160, 720, "%"},
                 {"税率", "Text2(2)", 4200, 720, "%"},
                 {"钢结构", "Text2(3)", 6480, 1200, "公斤"}};
    for (const auto &rate : rates) {
        c << control(K::Label, "", "Frame2", rate.label, QRect(rate.left, 330, 900, 345));
        c << control(K::Field, rate.field, "Frame2", "",
                     QRect(rate.left + 900, 330, rate.width, 345));
        c << control(K::Label, "", "Frame2", rate.unit,
                     QRect(rate.left + 930 + rate.width, 330, 600, 345));
    }
    // The steel helper: the auxiliary window's profile weights, times a length.
    c << control(K::Label, "", "Frame2", "型材", QRect(120, 720, 900, 345));
    c << control(K::Picker, "Combo1", "Frame2", "", QRect(1020, 720, 1200, 345));
    c << control(K::Label, "Label4", "Frame2", "直径 壁厚(mm)", QRect(2280, 720, 1500, 345));
    c << control(K::Field, "Text2(4)", "Frame2", "", QRect(3780, 720, 660, 345));
    c << control(K::Field, "Text2(5)", "Frame2", "", QRect(4500, 720, 660, 345));
    c << control(K::Field, "Text2(6)", "Frame2", "", QRect(5220, 720, 660, 345), Hidden);
    c << control(K::Label, "", "Frame2", "长度(米)", QRect(6000, 720, 900, 345));
    c << control(K::Field, "Text2(7)", "Frame2", "", QRect(6900, 720, 780, 345));
    c << control(K::Button, "Command8", "Frame2", "计算钢重", QRect(7800, 690, 1200, 375));

    c << control(K::Frame, "Frame3", "", "屏体参数", QRect(120, 2520, 10800, 1800));
    c << control(K::Label, "Label1", "Frame3", "", QRect(120, 270, 10560, 1470), WordWrap);

    c << control(K::Label, "Label3", "", "", QRect(120, 8220, 5700, 1680), WordWrap);
    c << control(K::Label, "Label2", "", "", QRect(6000, 8220, 4920, 1680));

    const struct {
        const char *name;
        const char *caption;
    } buttons[] = {{"Command1", "打印预览"},  {"Command2", "打印"},    {"Command3", "保存PDF"},
                   {"Command4", "保存Excel"}, {"Command5", "保存CSV"}, {"Command6", "复制"},
                   {"Command7", "单价表"}};
    int left = 120;
    for (const auto &button : buttons) {
        c << control(K::Button, button.name, "", button.caption, QRect(left, 9960, 1230, 375));
        left += 1290;
    }
    c << control(K::Button, "Command9", "", "关闭", QRect(9690, 9960, 1230, 375));
    return c;
}

// The texts of the three size fields, by profile.
struct Profile {
    QString name;
    QString sizes;
    int fields;
};
const QList<Profile> &profiles() {
    static const QList<Profile> list{
        {QStringLiteral("圆管"), QStringLiteral("直径 壁厚(mm)"), 2},
        {QStringLiteral("方管"), QStringLiteral("边长 壁厚(mm)"), 2},
        {QStringLiteral("矩形管"), QStringLiteral("边 边 壁厚(mm)"), 3}};
    return list;
}

QString yuanCell(const QString &label, const QString &amount, bool bold) {
    const QString row = QStringLiteral("<tr><td align=right>%1</td><td width=16></td>"
                                       "<td align=right>%2</td></tr>")
                            .arg(label.toHtmlEscaped(), amount.toHtmlEscaped());
    return bold ? QStringLiteral("<b>%1</b>").arg(row) : row;
}

} // namespace

const WindowTable &QuoteWindowTable() {
    static const WindowTable table{QSize(0, 0), buildControls()};
    return table;
}

QuoteWindow::QuoteWindow(const UiContext &context, const QHash<QString, QString> &estimateTexts,
                         QWidget *parent)
    : QDialog(parent), context_(context), estimateTexts_(estimateTexts) {
    setWindowTitle(QStringLiteral("报价单"));
    setModal(true);
    createControls();
    resize(twipsSize(clientWidth, clientHeight));

    ModuleStore modules(context_.moduleTablePath);
    // Without the module's row the quote still opens: its lines only lack the module's figures.
    if (modules.openStore().ok()) {
        auto rows = modules.findByName(estimateTexts_.value(QStringLiteral("Combo1")));
        if (rows.ok() && rows->count() > 0) {
            rows->moveFirst();
            if (auto record = rows->current(); record.ok())
                module_ = *record;
        }
    }
    loadPrices();

    const QDate today = QDate::currentDate();
    controls_.get<QLineEdit>(QStringLiteral("Text1(3)"))->setText(today.toString(Qt::ISODate));
    const auto number = TakeQuoteNumber(QuoteSequenceFolder(), today);
    controls_.get<QLineEdit>(QStringLiteral("Text1(2)"))
        ->setText(number ? *number : today.toString(QStringLiteral("yyyyMMdd")));
    const QuoteRates rates = RatesOf(prices_);
    controls_.get<QLineEdit>(QStringLiteral("Text2(0)"))->setText(PercentText(rates.spareRate));
    controls_.get<QLineEdit>(QStringLiteral("Text2(1)"))->setText(PercentText(rates.markupRate));
    controls_.get<QLineEdit>(QStringLiteral("Text2(2)"))->setText(PercentText(rates.taxRate));
    refresh();
    if (!number)
        showNotice(number.notice());
}

void QuoteWindow::createControls() {
    controls_ = CreateControls(this, QuoteWindowTable().controls);
    Grid1 = new QTableWidget(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setGeometry(
        twipsRect(gridRect.left(), gridRect.top(), gridRect.width(), gridRect.height()));
    Grid1->setFont(QuoteFont(10.5));
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->verticalHeader()->hide();
    // Eight line items and the titles fit without scrolling.
    Grid1->verticalHeader()->setDefaultSectionSize(24);
    Grid1->setColumnCount(int(QuoteColumnTitles().size()));
    Grid1->setHorizontalHeaderLabels(QuoteColumnTitles());
    const int widths[] = {80, 170, 78, 52, 78, 44, 90, 110};
    for (int c = 0; c < Grid1->columnCount(); ++c)
        Grid1->setColumnWidth(c, widths[c]);
    Grid1->horizontalHeader()->setStretchLastSection(true);

    auto *profile = controls_.get<QComboBox>(QStringLiteral("Combo1"));
    profile->setEditable(false);
    for (const Profile &p : profiles())
        profile->addItem(p.name);
    connect(profile, &QComboBox::currentIndexChanged, this, [this](int index) {
        const Profile &p = profiles().value(index, profiles().first());
        controls_.get<QLabel>(QStringLiteral("Label4"))->setText(p.sizes);
        controls_.get<QLineEdit>(QStringLiteral("Text2(6)"))->setVisible(p.fields == 3);
    });

    for (const char *field :
         {"Text1(0)", "Text1(1)", "Text2(0)", "Text2(1)", "Text2(2)", "Text2(3)"})
        connect(controls_.get<QLineEdit>(QString::fromUtf8(field)), &QLineEdit::textChanged, this,
                &QuoteWindow::refresh);
    const auto button = [this](const char *name) {
        return controls_.get<QPushButton>(QString::fromUtf8(name));
    };
    connect(button("Command8"), &QPushButton::clicked, this, &QuoteWindow::computeSteel);
    connect(button("Command1"), &QPushButton::clicked, this, &QuoteWindow::printPreview);
    connect(button("Command2"), &QPushButton::clicked, this, &QuoteWindow::print);
    connect(button("Command3"), &QPushButton::clicked, this,
            [this] { saveAs(QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf")); });
    connect(button("Command4"), &QPushButton::clicked, this,
            [this] { saveAs(QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx")); });
    connect(button("Command5"), &QPushButton::clicked, this,
            [this] { saveAs(QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("csv")); });
    connect(button("Command6"), &QPushButton::clicked, this, &QuoteWindow::copyToClipboard);
    connect(button("Command7"), &QPushButton::clicked, this, &QuoteWindow::editPrices);
    connect(button("Command9"), &QPushButton::clicked, this, &QDialog::reject);
}

void QuoteWindow::loadPrices() {
    PriceStore store(context_.moduleTablePath);
    auto opened = store.open();
    auto loaded = opened ? store.load() : Result<PriceList>(opened.notice());
    if (loaded) {
        prices_ = *loaded;
        priceProblem_.reset();
    } else {
        prices_ = PriceList();
        priceProblem_ = loaded.notice();
    }
}

Result<Quote> QuoteWindow::currentQuote() const {
    const auto text = [this](const char *name) {
        return controls_.get<QLineEdit>(QString::fromUtf8(name))->text();
    };
    QuoteRequest request;
    request.texts = estimateTexts_;
    request.module = module_;
    request.prices = prices_;
    const struct {
        const char *field;
        const char *label;
        BasisPoints QuoteRates::*rate;
    } rates[] = {{"Text2(0)", "备件率", &QuoteRates::spareRate},
                 {"Text2(1)", "利润率", &QuoteRates::markupRate},
                 {"Text2(2)", "税率", &QuoteRates::taxRate}};
    for (const auto &rate : rates) {
        const QString typed = text(rate.field);
        const auto read = typed.trimmed().isEmpty()
                              ? Result<BasisPoints>(BasisPoints(0))
                              : RateFromPercentText(typed, QString::fromUtf8(rate.label));
        if (!read)
            return read.notice();
        request.rates.*rate.rate = *read;
    }
    request.steelKilograms = text("Text2(3)");
    request.header = {text("Text1(0)"), text("Text1(1)"), text("Text1(3)"), text("Text1(2)"),
                      context_.settings.makerSignature()};
    return BuildQuote(request);
}

void QuoteWindow::refresh() {
    const auto quote = currentQuote();
    auto *warnings = controls_.get<QLabel>(QStringLiteral("Label3"));
    auto *totals = controls_.get<QLabel>(QStringLiteral("Label2"));
    if (!quote) {
        warnings->setText(QStringLiteral("<font color=#b00000>%1</font>")
                              .arg(quote.notice().text.toHtmlEscaped()));
        totals->clear();
        return;
    }
    QString summary = QStringLiteral("<table width=100%>");
    for (qsizetype i = 0; i < quote->summary.size(); ++i) {
        if (i % 3 == 0)
            summary += QStringLiteral("<tr>");
        const SummaryEntry &entry = quote->summary[i];
        summary += QStringLiteral("<td>%1：%2</td>")
                       .arg(entry.label.toHtmlEscaped(), entry.text.toHtmlEscaped());
        if (i % 3 == 2)
            summary += QStringLiteral("</tr>");
    }
    controls_.get<QLabel>(QStringLiteral("Label1"))->setText(summary + QStringLiteral("</table>"));

    Grid1->setRowCount(int(quote->lines.size()));
    for (int r = 0; r < quote->lines.size(); ++r) {
        const QStringList cells = QuoteLineCells(quote->lines[r], true);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c >= 2 && c != 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid1->setItem(r, c, item);
        }
    }

    QString rows;
    for (const SummaryEntry &entry : QuoteTotals(*quote, true))
        rows += yuanCell(entry.label, entry.text, entry.label.startsWith(QStringLiteral("合计")));
    totals->setText(QStringLiteral("<table align=right>") + rows + QStringLiteral("</table>"));

    QStringList notes = quote->warnings;
    if (priceProblem_)
        notes.prepend(priceProblem_->text);
    warnings->setText(notes.isEmpty() ? QString()
                                      : QStringLiteral("<font color=#b00000>%1</font>")
                                            .arg(notes.join(QStringLiteral("<br>"))));
}

void QuoteWindow::computeSteel() {
    const auto text = [this](const char *name) {
        return controls_.get<QLineEdit>(QString::fromUtf8(name))->text();
    };
    const int profile = controls_.get<QComboBox>(QStringLiteral("Combo1"))->currentIndex();
    const AuxiliaryOutcome<QString> perMetre =
        profile == 0 ? PipeWeightPerMetre(text("Text2(4)"), text("Text2(5)"))
        : profile == 1
            ? SquareTubeWeight(text("Text2(4)"), text("Text2(5)"))
            : RectangularTubeWeight(text("Text2(4)"), text("Text2(5)"), text("Text2(6)"));
    if (perMetre.isRefused()) {
        showNotice(*perMetre.refusal);
        return;
    }
    const double total = ParseNumber(*perMetre.texts) * ParseNumber(text("Text2(7)"));
    if (!std::isfinite(total) || total < 0) {
        showNotice(ResultOutOfRangeNotice());
        return;
    }
    controls_.get<QLineEdit>(QStringLiteral("Text2(3)"))->setText(FormatNumber(total));
}

void QuoteWindow::paintOn(QPrinter &printer) const {
    const auto quote = currentQuote();
    if (!quote)
        return;
    QPainter painter(&printer);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    PaintQuotePage(painter, QRectF(QPointF(0, 0), page.size()), printer.resolution() / 25.4,
                   *quote);
}

void QuoteWindow::printPreview() {
    if (const auto quote = currentQuote(); !quote) {
        showNotice(quote.notice());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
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
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        paintOn(printer);
}

void QuoteWindow::saveAs(const QString &filter, const QString &suffix) {
    const auto quote = currentQuote();
    if (!quote) {
        showNotice(quote.notice());
        return;
    }
    const QString suggested = QStringLiteral("报价单-%1.%2").arg(quote->header.number, suffix);
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("保存报价单"), suggested, filter);
    if (path.isEmpty())
        return;
    if (!path.endsWith(u'.' + suffix, Qt::CaseInsensitive))
        path += u'.' + suffix;
    const Result<void> saved = suffix == u"pdf"    ? SaveQuotePdf(*quote, path)
                               : suffix == u"xlsx" ? SaveQuoteWorkbook(*quote, path)
                                                   : SaveBytes(path, QuoteCsv(*quote));
    if (!saved)
        showNotice(saved.notice());
}

void QuoteWindow::copyToClipboard() {
    const auto quote = currentQuote();
    if (!quote) {
        showNotice(quote.notice());
        return;
    }
    QApplication::clipboard()->setText(QuoteTabText(*quote));
}

void QuoteWindow::editPrices() {
    context_.opener.openModal(WindowId::PriceGate, this);
    loadPrices();
    refresh();
}

void QuoteWindow::showNotice(const Notice &notice) {
    context_.prompts.show(
        this,
        {notice.title.isEmpty() ? context_.settings.messageTitle() : notice.title, notice.text});
}
