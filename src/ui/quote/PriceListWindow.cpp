/*
 * Shows and edits the price list as one four-column grid: kind, name, price or rate, and a weight
 * used only by module rows. load reads module names and supply types from the catalogue, then the
 * stored prices through prices_, and passes both to fill. fill lays out module, supply, fixed-item
 * and rate rows in that order. typedPrices turns the grid back into a PriceList, choosing how to
 * read each row by the kind text in column 0, so fill and typedPrices must use the same kind
 * strings. In View the primary button goes through edit; in Edit it calls save.
 */
#include "PriceListWindow.h"

#include "TypedWork.h"

#include <QKeyEvent>

#include "AppSettings.h"
#include "ModuleStore.h"
#include "Money.h"
#include "PriceStore.h"
#include "Prompts.h"
#include "QuoteControls.h"
#include "Twips.h"
#include "WindowOpener.h"

#include <QPushButton>
#include <QTableWidget>

namespace {

// Row kinds that fill writes into column 0; typedPrices tells rows apart only by comparing against
// these texts, so changing one changes both sides.
const QString moduleKind = QStringLiteral("模组");
const QString supplyKind = QStringLiteral("电源");
const QString fixedKind = QStringLiteral("固定");
const QString rateKind = QStringLiteral("费率");

// Kind and name cells are read-only, so typedPrices finds in columns 0 and 1 exactly what fill
// wrote.
QTableWidgetItem *fixedCell(const QString &text) {
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Prices and weights line up on their decimal point, as in the quote.
QTableWidgetItem *numberCell(const QString &text) {
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// An absent price shows as an empty cell, which typedPrices reads back as no price.
QString yuan(const std::optional<Fen> &fen) {
    return fen ? YuanText(*fen, false) : QString();
}

} // namespace

PriceListWindow::PriceListWindow(const UiContext &context, PriceListMode mode, QWidget *parent)
    : QDialog(parent), context_(context), mode_(mode), prices_(context.catalogue) {
    setWindowTitle(QStringLiteral("单价表"));
    setModal(true);
    resize(ClientSizeForOuter(priceListWindowOuter, PriceListWindowTable().borderTwips));
    controls_ = CreateControls(this, PriceListWindowTable().controls);
    Grid1 = controls_.get<QTableWidget>(QStringLiteral("Grid1"));
    typedWork_ = new TypedWork(this);
    // Only the first three columns get widths (900, 3750 and 1950 twips); the weight column keeps
    // the grid's default.
    const int widths[] = {900, 3750, 1950};
    for (int c = 0; c < int(std::size(widths)); ++c)
        Grid1->setColumnWidth(c, twips(widths[c]));
    auto *primary = controls_.get<QPushButton>(QStringLiteral("Command1"));
    auto *close = controls_.get<QPushButton>(QStringLiteral("Command2"));
    // View removes every edit trigger, so nothing can be typed. Edit keeps the table's own
    // captions, and its primary button saves.
    if (mode_ == PriceListMode::View) {
        Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        primary->setText(QStringLiteral("修改…"));
        close->setText(QStringLiteral("关闭"));
        connect(primary, &QPushButton::clicked, this, &PriceListWindow::edit);
    } else {
        connect(primary, &QPushButton::clicked, this, &PriceListWindow::save);
    }
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // load runs last because fill writes into Grid1, which must already be fetched.
    load();
}

void PriceListWindow::load() {
    QStringList moduleNames;
    QStringList supplyTypes;
    ModuleStore modules(context_.catalogue);
    const auto modulesOpened = modules.openStore();
    // A store that fails to open is turned into a failed listing carrying its notice, so the
    // single branch below handles both failures.
    const Result<RowCursor> rows = modulesOpened ? modules.listRows(RowOrder::EstimateOrder)
                                                 : Result<RowCursor>(modulesOpened.notice());
    if (!rows) {
        // Said, rather than shown as an empty list that looks like a table without modules.
        context_.prompts.show(this, {context_.settings.messageTitle(), rows.notice().text});
        // The grid still gets the fixed-item and rate rows at PriceList's defaults, with no module
        // or supply rows.
        fill(PriceList(), moduleNames, supplyTypes);
        return;
    }
    RowCursor cursor = *rows;
    for (cursor.moveFirst(); !cursor.atEnd(); cursor.moveNext()) {
        const auto record = cursor.current();
        // A record that fails to read is skipped rather than ending the listing.
        if (!record.ok())
            continue;
        moduleNames << record->显示屏名称;
        // Supply types are kept once each, in first-seen order, skipping modules without one:
        // types A, empty, A, B give A, B.
        if (!record->电源类型.isEmpty() && !supplyTypes.contains(record->电源类型))
            supplyTypes << record->电源类型;
    }
    auto opened = prices_.open();
    auto prices = opened ? prices_.load() : Result<PriceList>(opened.notice());
    if (!prices) {
        context_.prompts.show(this, {context_.settings.messageTitle(), prices.notice().text});
        // When only the prices fail, the module and supply rows still appear, with empty price
        // cells.
        fill(PriceList(), moduleNames, supplyTypes);
        return;
    }
    fill(*prices, moduleNames, supplyTypes);
}

void PriceListWindow::edit() {
    // The gate asks for the editor's password and opens the editable list; what it stored shows
    // here when it closes.
    context_.opener.openModal(WindowId::PriceGate, this);
    load();
}

void PriceListWindow::fill(const PriceList &prices, const QStringList &moduleNames,
                           const QStringList &supplyTypes) {
    QList<QStringList> rows;
    // Table modules come first, in table order, and stored-only names follow. The match ignores
    // letter case, so a stored "ab" beside table module "AB" gives one row.
    QStringList names = moduleNames;
    // Prices of modules the table no longer holds stay listed, so a save keeps them.
    for (auto it = prices.modules.cbegin(); it != prices.modules.cend(); ++it)
        if (!names.contains(it.key(), Qt::CaseInsensitive))
            names << it.key();
    for (const QString &name : names) {
        // A module without a stored price or weight gets empty cells; the weight is shown only
        // when gramsPerModule is set.
        const auto price = prices.modulePrice(name);
        rows << QStringList{moduleKind, name, price ? yuan(price->unitPrice) : QString(),
                            price && price->gramsPerModule
                                ? KilogramText(Decimal{*price->gramsPerModule, 0})
                                : QString()};
    }
    // Stored supply types that no module uses any more are appended after the used ones, so a save
    // keeps them.
    QStringList supplies = supplyTypes;
    for (auto it = prices.supplies.cbegin(); it != prices.supplies.cend(); ++it)
        if (!supplies.contains(it.key()))
            supplies << it.key();
    for (const QString &type : supplies)
        rows << QStringList{supplyKind, type, yuan(prices.supplyPrice(type)), QString()};
    // One row per fixed item, by index, named through FixedItemName; typedPrices matches the rows
    // back by that name.
    for (int i = 0; i < fixedItemCount; ++i)
        rows << QStringList{fixedKind, FixedItemName(FixedItem(i)), yuan(prices.fixed[i]), {}};
    // The three rates are always the last rows, in this order, shown as percentages.
    rows << QStringList{rateKind, QStringLiteral("备件率"), PercentText(prices.spareRate), {}}
         << QStringList{rateKind, QStringLiteral("利润率"), PercentText(prices.markupRate), {}}
         << QStringList{rateKind, QStringLiteral("税率"), PercentText(prices.taxRate), {}};

    // Setting the row count first drops all earlier rows; setItem then hands each new item to the
    // grid.
    Grid1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        Grid1->setItem(r, 0, fixedCell(rows[r][0]));
        Grid1->setItem(r, 1, fixedCell(rows[r][1]));
        Grid1->setItem(r, 2, numberCell(rows[r][2]));
        // Only module rows get an editable weight cell. Every other row gets an empty read-only
        // one, so each row has an item in column 3 and typedPrices can read it directly.
        Grid1->setItem(r, 3,
                       rows[r][0] == moduleKind ? numberCell(rows[r][3]) : fixedCell(QString()));
    }
}

Result<PriceList> PriceListWindow::typedPrices() const {
    PriceList prices;
    for (int r = 0; r < Grid1->rowCount(); ++r) {
        const QString kind = Grid1->item(r, 0)->text();
        const QString name = Grid1->item(r, 1)->text();
        const QString value = Grid1->item(r, 2)->text().trimmed();
        const QString weight = Grid1->item(r, 3)->text().trimmed();
        // Names the row for a notice, counting from 1: the first row, named X, gives 第 1 行「X」的,
        // then 单价, 重量 or 费率 is appended.
        const QString what = QStringLiteral("第 %1 行「%2」的").arg(r + 1).arg(name);
        // Rate rows are parsed as percentages and skip the price handling below; the first bad
        // cell ends the whole read with its notice.
        if (kind == rateKind) {
            const auto rate = RateFromPercentText(value, what + QStringLiteral("费率"));
            if (!rate)
                return rate.notice();
            // Any rate row not named 备件率 or 利润率 is taken as the tax rate.
            if (name == u"备件率")
                prices.spareRate = *rate;
            else if (name == u"利润率")
                prices.markupRate = *rate;
            else
                prices.taxRate = *rate;
            continue;
        }
        std::optional<Fen> price;
        // An empty value cell means no price; any other text must parse as yuan, or the read
        // fails.
        if (!value.isEmpty()) {
            const auto read = YuanFromText(value, what + QStringLiteral("单价"));
            if (!read)
                return read.notice();
            price = *read;
        }
        // A module row is kept even with neither price nor weight, so every listed module yields
        // an entry.
        if (kind == moduleKind) {
            ModulePrice modulePrice{price, std::nullopt};
            if (!weight.isEmpty()) {
                const auto grams = GramsFromKilogramText(weight, what + QStringLiteral("重量"));
                if (!grams)
                    return grams.notice();
                modulePrice.gramsPerModule = *grams;
            }
            prices.modules.insert(name, modulePrice);
        } else if (kind == supplyKind) {
            if (price)
                prices.supplies.insert(name, *price);
        } else {
            // Any other kind is treated as a fixed item and matched by name; a name that matches
            // none sets nothing.
            for (int i = 0; i < fixedItemCount; ++i)
                if (name == FixedItemName(FixedItem(i)))
                    prices.fixed[i] = price;
        }
    }
    return prices;
}

void PriceListWindow::save() {
    // Nothing is stored when a cell fails to parse; the notice names the row and the window stays
    // open.
    const auto prices = typedPrices();
    if (!prices) {
        context_.prompts.show(this, {context_.settings.messageTitle(), prices.notice().text});
        return;
    }
    // Saved through the store that loaded the list, so it knows what this desk read.
    const Result<void> saved = prices_.save(*prices);
    // A refused save leaves the window open with what was typed; only success closes it through
    // accept.
    if (!saved) {
        context_.prompts.show(this, {context_.settings.messageTitle(), saved.notice().text});
        return;
    }
    accept();
}

// Escape goes to EscapeAfterAsking first. Only keys it does not take over reach QDialog, whose own
// Escape handling would reject at once.
void PriceListWindow::keyPressEvent(QKeyEvent *event) {
    if (!EscapeAfterAsking(event, this, *typedWork_, context_.prompts,
                           context_.settings.messageTitle()))
        QDialog::keyPressEvent(event);
}
