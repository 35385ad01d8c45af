/*
 * Builds the installer's sheet dialog from the estimate's texts and the chosen supply system, and
 * recomputes the plan whenever any picker or field changes. Construction order matters: the
 * catalogue is read before the controls are made, because the sender picker and the module weight
 * field are filled from it, and refresh runs last, once every control exists. refresh turns the
 * controls into PlanOptions, calls MakeInstallPlan, and passes the result to the message line, the
 * drawing view, the figures grid and the export buttons. Saving and copying work only from the
 * last computed plan.
 */
#include "PlanWindow.h"

#include "AppSettings.h"
#include "Circuits.h"
#include "FormatNumber.h"
#include "ParseNumber.h"
#include "PlanControls.h"
#include "PlanPictures.h"
#include "PlanReport.h"
#include "PlanView.h"
#include "PriceStore.h"
#include "Prompts.h"
#include "SafeSave.h"
#include "SenderStore.h"
#include "Twips.h"
#include "WindowOpener.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The port rules of the picker: the trade rule, then by colour depth at the typed rate.
const int colourDepths[] = {0, 8, 10, 12};

} // namespace

PlanWindow::PlanWindow(const UiContext &context, const QHash<QString, QString> &estimateTexts,
                       SupplySystem supply, QWidget *parent)
    : QDialog(parent), context_(context), supply_(supply) {
    // The hash is copied entry by entry into texts_, whose type is EstimateTexts.
    for (auto it = estimateTexts.cbegin(); it != estimateTexts.cend(); ++it)
        texts_.insert(it.key(), it.value());
    setWindowTitle(QStringLiteral("施工配置"));
    setModal(true);
    loadCatalogue();
    createControls();
    resize(ClientSizeForOuter(planWindowOuter, PlanWindowTable().borderTwips));
    // This single refresh sees every default value. The defaults were set before any change signal
    // was connected, so setting them triggered no earlier refresh.
    refresh();
}

void PlanWindow::loadCatalogue() {
    // Without the catalogue's tables the sheet still opens, with the generic senders and no
    // weight.
    loadSenders();
    // Any failed step leaves kilogramsPerModule_ empty. A weight found in grams is converted to
    // kilograms; for example, 850 becomes 0.85.
    PriceStore prices(context_.catalogue);
    if (prices.open())
        if (const auto list = prices.loadFor({texts_[EstimateField::moduleName]}))
            if (const auto price = list->modulePrice(texts_[EstimateField::moduleName]))
                if (price->gramsPerModule)
                    kilogramsPerModule_ = double(*price->gramsPerModule) / 1000;
}

void PlanWindow::loadSenders() {
    // The list is cleared first, so a failed open or load leaves it empty rather than holding the
    // previous table.
    senders_.clear();
    SenderStore senders(context_.catalogue);
    if (senders.open())
        if (auto list = senders.load())
            senders_ = *list;
    // An empty result, whether from a failure or from an empty stored table, is replaced by the
    // generic senders.
    if (senders_.isEmpty())
        senders_ = GenericSenders();
}

void PlanWindow::fillSenders(const QString &chosen) {
    auto *sender = controls_.get<QComboBox>(QStringLiteral("Combo5"));
    // The picker's signals are blocked so that clearing and refilling it does not call refresh on
    // a half-built list.
    const QSignalBlocker quiet(sender);
    sender->clear();
    for (const SenderModel &model : senders_)
        sender->addItem(QStringLiteral("%1（%2 口）").arg(model.name).arg(model.ports));
    // The sender picked before stays picked while the table still has it.
    int index = 0;
    // When several rows match, the last one wins. With no match, index 0 is picked.
    for (int i = 0; i < senders_.size(); ++i)
        if (FindSender({senders_[i]}, chosen))
            index = i;
    sender->setCurrentIndex(index);
}

void PlanWindow::editSenders() {
    // The pick is remembered by name rather than by index, because the table may change while the
    // editor is open. value() gives a default-constructed model when the index is -1 or out of
    // range.
    const int current = controls_.get<QComboBox>(QStringLiteral("Combo5"))->currentIndex();
    const QString chosen = senders_.value(current).name;
    context_.opener.openModal(WindowId::SenderList, this);
    // The reload, refill and refresh run after openModal returns, so they pick up whatever the
    // table holds by then.
    loadSenders();
    fillSenders(chosen);
    // refresh must be called explicitly here, because fillSenders blocked the picker's change
    // signal.
    refresh();
}

void PlanWindow::createControls() {
    controls_ = CreateControls(this, PlanWindowTable().controls);
    Grid1 = controls_.get<QTableWidget>(QStringLiteral("Grid1"));
    // The figures grid is read-only, and showFigures rebuilds its rows on every refresh.
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->verticalHeader()->setDefaultSectionSize(22);
    // The label column gets a fixed width given in twips, and the value column stretches to fill
    // what is left.
    Grid1->setColumnWidth(0, twips(1350));
    Grid1->horizontalHeader()->setStretchLastSection(true);
    Grid1->setWordWrap(true);

    auto *frame = controls_.get<QGroupBox>(QStringLiteral("Frame2"));
    // The drawing view sits inside Frame2 through a layout, so it follows the frame's size.
    view_ = new PlanView(frame);
    view_->setObjectName(QStringLiteral("PlanView"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(view_);

    const auto picker = [this](const char *name) {
        auto *combo = controls_.get<QComboBox>(QString::fromUtf8(name));
        combo->setEditable(false);
        return combo;
    };
    auto *pattern = picker("Combo1");
    // Each item stores its enum as int data, which chosenOptions casts back. The stored value, not
    // the caption, decides what is chosen.
    for (ChainPattern p : {ChainPattern::Rows, ChainPattern::Columns, ChainPattern::UTurn})
        pattern->addItem(PatternCaption(p), int(p));
    auto *corner = picker("Combo2");
    for (StartCorner s : {StartCorner::TopLeft, StartCorner::TopRight, StartCorner::BottomLeft,
                          StartCorner::BottomRight})
        corner->addItem(CornerCaption(s), int(s));
    auto *breaker = picker("Combo3");
    for (int amps : BranchBreakerRatings())
        breaker->addItem(QStringLiteral("%1 A").arg(amps), amps);
    // The breaker picker starts at the 16 A rating.
    breaker->setCurrentIndex(BranchBreakerRatings().indexOf(16));
    auto *rule = picker("Combo4");
    // Depth 0 stands for the points-per-port rule. The other entries are colour depths in bits,
    // stored as the item's data.
    for (int depth : colourDepths)
        rule->addItem(depth == 0 ? QStringLiteral("650000 点/口")
                                 : QStringLiteral("%1 位色深").arg(depth),
                      depth);
    auto *sender = picker("Combo5");
    // There is no earlier choice to keep yet.
    fillSenders(QString());
    controls_.get<QLineEdit>(QStringLiteral("Text1(0)"))->setText(QStringLiteral("60"));
    controls_.get<QLineEdit>(QStringLiteral("Text1(1)"))->setText(QStringLiteral("100"));
    // The module weight field is pre-filled only when the catalogue gave a weight. Otherwise it
    // stays empty, and no weight is passed on.
    if (kilogramsPerModule_)
        controls_.get<QLineEdit>(QStringLiteral("Text1(3)"))
            ->setText(FormatNumber(*kilogramsPerModule_));

    // These connections are made only after all defaults are in place, so construction triggers no
    // refresh before the final one.
    for (QComboBox *combo : {pattern, corner, breaker, rule, sender})
        connect(combo, &QComboBox::currentIndexChanged, this, &PlanWindow::refresh);
    for (const char *field : {"Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)"})
        connect(controls_.get<QLineEdit>(QString::fromUtf8(field)), &QLineEdit::textChanged, this,
                &PlanWindow::refresh);

    const auto button = [this](const char *name) {
        return controls_.get<QPushButton>(QString::fromUtf8(name));
    };
    // Fit only resets the view's zoom and offset; it does not recompute the plan.
    connect(button("Command1"), &QPushButton::clicked, view_, &PlanView::fitToWindow);
    connect(button("Command2"), &QPushButton::clicked, this,
            [this] { savePicture(QStringLiteral("PNG 图片 (*.png)"), QStringLiteral("png")); });
    connect(button("Command3"), &QPushButton::clicked, this,
            [this] { savePicture(QStringLiteral("SVG 图片 (*.svg)"), QStringLiteral("svg")); });
    connect(button("Command4"), &QPushButton::clicked, this,
            [this] { savePicture(QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf")); });
    connect(button("Command5"), &QPushButton::clicked, this, &PlanWindow::copyToClipboard);
    connect(button("Command6"), &QPushButton::clicked, this, &PlanWindow::editSenders);
    connect(button("Command9"), &QPushButton::clicked, this, &QDialog::accept);
}

PlanOptions PlanWindow::chosenOptions() const {
    PlanOptions options;
    const auto combo = [this](const char *name) {
        return controls_.get<QComboBox>(QString::fromUtf8(name));
    };
    const auto field = [this](const char *name) {
        return controls_.get<QLineEdit>(QString::fromUtf8(name))->text();
    };
    options.pattern = ChainPattern(combo("Combo1")->currentData().toInt());
    options.start = StartCorner(combo("Combo2")->currentData().toInt());
    options.breakerAmps = combo("Combo3")->currentData().toInt();
    // With depth 0 (the trade rule), the port rule's depth and frame rate are left as they are, so
    // the frame-rate field is not read.
    if (const int depth = combo("Combo4")->currentData().toInt(); depth != 0) {
        options.portRule.colourDepthBits = depth;
        // A rate that is no whole number is refused by the rule with its message.
        const double hz = ParseNumber(field("Text1(0)"));
        // For example, '60' gives 60, while '59.94', '0' or '1500' give 0.
        options.portRule.frameRateHz = hz >= 1 && hz <= 1000 && hz == int(hz) ? int(hz) : 0;
    }
    const double fill = ParseNumber(field("Text1(1)"));
    // The fill percentage follows the same rule: whole numbers from 1 to 100, otherwise 0. For
    // example, '85' gives 85 and '120' gives 0.
    options.fillPercent = fill >= 1 && fill <= 100 && fill == int(fill) ? int(fill) : 0;
    // An index outside senders_, such as -1 when the picker is empty, falls back to the first
    // generic sender.
    options.sender = senders_.value(combo("Combo5")->currentIndex(), GenericSenders().front());
    // A blank field leaves its optional weight unset, and a negative entry is raised to 0.
    if (!field("Text1(2)").trimmed().isEmpty())
        options.steelKilograms = std::max(0.0, ParseNumber(field("Text1(2)")));
    if (!field("Text1(3)").trimmed().isEmpty())
        options.kilogramsPerModule = std::max(0.0, ParseNumber(field("Text1(3)")));
    return options;
}

void PlanWindow::refresh() {
    // plan_ holds either the plan or the notice that explains why none could be made.
    plan_ = MakeInstallPlan(texts_, supply_, chosenOptions());
    auto *message = controls_.get<QLabel>(QStringLiteral("Label1"));
    // The message line shows the notice only when there is no plan, and is cleared otherwise.
    message->setText(plan_ ? QString() : plan_.notice().text);
    // The view gets its own copy of the plan. When there is no plan it gets nothing and paints
    // only the background.
    view_->setPlan(plan_ ? std::optional<InstallPlan>(*plan_) : std::nullopt);
    showFigures();
    // The save and copy buttons are enabled only while a plan exists, and the fit button is never
    // disabled here.
    for (const char *name : {"Command2", "Command3", "Command4", "Command5"})
        controls_.get<QPushButton>(QString::fromUtf8(name))->setEnabled(plan_.ok());
}

void PlanWindow::showFigures() {
    // Dropping to zero rows first removes the old items, so a failed plan leaves an empty grid.
    Grid1->setRowCount(0);
    if (!plan_)
        return;
    const QList<PlanFigure> figures = PlanFigures(*plan_);
    Grid1->setRowCount(int(figures.size()));
    for (int row = 0; row < int(figures.size()); ++row) {
        const PlanFigure &figure = figures[row];
        auto *label = new QTableWidgetItem(figure.label);
        auto *value = new QTableWidgetItem(figure.value);
        // The tooltip shows the whole value when the column is too narrow for it.
        value->setToolTip(figure.value);
        // Heading rows are bold on grey and warning rows are red; a row can be both.
        if (figure.heading) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            label->setBackground(QColor(235, 235, 235));
            value->setBackground(QColor(235, 235, 235));
        }
        if (figure.warning) {
            label->setForeground(QColor(200, 0, 0));
            value->setForeground(QColor(200, 0, 0));
        }
        Grid1->setItem(row, 0, label);
        Grid1->setItem(row, 1, value);
    }
    Grid1->resizeRowsToContents();
}

void PlanWindow::savePicture(const QString &filter, const QString &suffix) {
    if (!plan_)
        return;
    // The suggested file name is built from the screen's name and the format's suffix.
    const QString suggested = QStringLiteral("施工配置-%1.%2").arg(plan_->screen.name, suffix);
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("保存施工配置"), suggested, filter);
    if (path.isEmpty())
        return;
    // The suffix is added when the chosen name lacks it in any letter case. For example, 'plan'
    // becomes 'plan.png', while 'plan.PNG' stays as it is.
    if (!path.endsWith(u'.' + suffix, Qt::CaseInsensitive))
        path += u'.' + suffix;
    // PNG output is produced by PlanPng with the argument 2, and any suffix other than png or svg
    // produces PDF.
    const Result<QByteArray> bytes = suffix == u"png"   ? PlanPng(*plan_, 2)
                                     : suffix == u"svg" ? PlanSvg(*plan_)
                                                        : PlanPdf(*plan_);
    // A rendering failure is carried on as the save result, so one prompt reports either kind of
    // failure.
    const Result<void> saved = bytes ? SaveBytes(path, *bytes) : Result<void>(bytes.notice());
    if (!saved)
        context_.prompts.show(this, {context_.settings.messageTitle(), saved.notice().text});
}

void PlanWindow::copyToClipboard() {
    // Nothing is copied when there is no plan; the copy button is disabled then as well.
    if (plan_)
        QApplication::clipboard()->setText(PlanPlainText(*plan_));
}
