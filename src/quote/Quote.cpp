/*
 * Builds a priced quote from the estimate window's field texts and renders its parts. BuildQuote
 * lays out eight line sources and reads each quantity from its field (steel from the request). It
 * multiplies by the screen count, adds spares and prices the shipped quantity, then sums subtotal,
 * markup, tax and total with a range check after each step. Card lines are left unpriced, with a
 * note, when checkCards finds their counts stale or the model unknown; unpriced lines with
 * quantity are named in `incomplete`. The remaining functions turn a finished Quote into labels,
 * cells, totals and words for the writers.
 */
#include "Quote.h"

#include "AmountInWords.h"
#include "Cable.h"
#include "Cards.h"
#include "ParseNumber.h"

namespace {

// The controls the quote reads, with the labels the estimate window gives them.
struct QuotedField {
    const char16_t *control;
    const char16_t *label;
};
constexpr QuotedField moduleTotalField{u"Text2(11)", u"模组数量"};
constexpr QuotedField supplyCountField{u"Text2(13)", u"电源数量"};
constexpr QuotedField receivingCardsField{u"Text6(3)", u"接收卡总数"};
constexpr QuotedField sendingCardsField{u"Text6(0)", u"发送卡"};
constexpr QuotedField edgingAreaField{u"Text8(4)", u"包边面积"};
constexpr QuotedField displayAreaField{u"Text2(2)", u"显示面积"};

QString textOf(const FieldTexts &texts, const char16_t *control) {
    return texts.value(QString::fromUtf16(control));
}

Result<Decimal> quantityOf(const FieldTexts &texts, const QuotedField &field) {
    const QString label = QString::fromUtf16(field.label);
    const QString text = textOf(texts, field.control);
    // A negative field is refused here, naming the field's label; a text FieldDecimal cannot read
    // is already refused by FieldDecimal.
    auto value = FieldDecimal(text, label);
    if (value && value->isNegative())
        return NoticeText(
            QStringLiteral("「%1」是负数（%2），不能报价。").arg(label, text.trimmed()));
    return value;
}

QString sizeText(const FieldTexts &texts, const char16_t *across, const char16_t *down,
                 const QString &unit) {
    // Writes the two fields as the window shows them, across then down, followed by the unit.
    return QStringLiteral("%1 × %2 %3").arg(textOf(texts, across), textOf(texts, down), unit);
}

// A measured value at a customer's precision; the field's own text when it is no number the
// quote can hold.
QString customerFigure(const QString &text, int decimals, bool down) {
    const auto value = FieldDecimal(text, QString());
    // A blank field keeps its blank text rather than becoming a rounded zero. Pixels go down to
    // whole numbers, so "1919.7" becomes "1919"; current goes to one place half away from zero, so
    // "17.2197" becomes "17.2".
    return value && !text.trimmed().isEmpty() ? RoundedDecimalText(*value, decimals, down) : text;
}

QList<SummaryEntry> summaryOf(const QuoteRequest &request, bool cableOverLimit) {
    const FieldTexts &t = request.texts;
    const QuoteLabels &l = LabelsOf(request.language);
    const QStringList &label = l.summary;
    const auto unit = [](const QString &name) { return u' ' + name; };
    const auto column = [&](const QString &name) {
        return request.module ? ColumnText(*request.module, name) : QString();
    };
    // Indices into l.summary run from 0 to 10, so every language's labels must hold at least
    // eleven entries. Pixels and current carry a third text, the figure at the customer's
    // precision, beside the window's own text.
    QList<SummaryEntry> summary{
        {label[0], t.value(QStringLiteral("Combo1"))},
        {label[1], column(QStringLiteral("点间距")) + unit(l.millimetres)},
        {label[2], column(QStringLiteral("可视距离")) + unit(l.metres)},
        {label[3], sizeText(t, u"Text2(0)", u"Text2(1)", l.metres)},
        {label[4], sizeText(t, u"Text2(3)", u"Text2(4)", l.metres)},
        {label[5], textOf(t, u"Text2(2)") + unit(l.squareMetres)},
        {label[6], sizeText(t, u"Text2(6)", u"Text2(7)", l.pixels),
         QStringLiteral("%1 × %2 ")
                 .arg(customerFigure(textOf(t, u"Text2(6)"), 0, true),
                      customerFigure(textOf(t, u"Text2(7)"), 0, true)) +
             l.pixels},
        {label[7], sizeText(t, u"Text2(9)", u"Text2(10)", l.modules)},
        {label[8], textOf(t, u"Text2(14)") + unit(l.kilowatts)},
        {label[9], textOf(t, u"Text2(15)") + unit(l.amperes),
         customerFigure(textOf(t, u"Text2(15)"), 1, false) + unit(l.amperes)},
    };
    // Above 600 A the window keeps the cross-section of an earlier, smaller current.
    summary.append({label[10], cableOverLimit
                                   ? CableOverLimitNotice().text
                                   : textOf(t, u"Text2(16)") + unit(l.squareMillimetres)});
    return summary;
}

// The quantity of `count` identical screens; refused where it leaves the quote's range.
Result<Decimal> timesCount(Decimal quantity, qint64 count, const QString &label) {
    Decimal total = quantity;
    // Multiplies only the units and keeps the scale: 2.5 (25 at scale 1) for 3 screens becomes 75
    // at scale 1, that is 7.5. A 64-bit overflow refuses the quote, naming the line.
    if (__builtin_mul_overflow(quantity.units, count, &total.units))
        return NoticeText(QStringLiteral("「%1」乘以屏幕数量后太大，不能报价。").arg(label));
    return total;
}

struct LineStart {
    QuoteItem item;
    QString name;
    QString detail;
    QString unit;
    std::optional<Fen> unitPrice;
    // A value of 0 or 2 rounds spares up to whole pieces or to hundredths.
    int spareScale; // -1: no spares
};

Result<QuoteLine> pricedLine(const LineStart &start, Decimal quantity, BasisPoints spareRate) {
    // Starts as an unpriced line whose shipped quantity is the quantity itself, with a zero spare.
    QuoteLine line{start.item, start.name, start.detail,    quantity,     Decimal{},
                   quantity,   start.unit, start.unitPrice, std::nullopt, QString()};
    if (start.spareScale >= 0) {
        line.spare = SpareOf(quantity, spareRate, start.spareScale);
        line.shipped = AddDecimals(quantity, line.spare);
    }
    if (line.unitPrice) {
        // The amount is taken on the shipped quantity, spares included; a line beyond
        // LargestAmount refuses the whole quote.
        line.amount = AmountOf(*line.shipped, *line.unitPrice);
        if (!line.amount)
            return AmountTooLargeNotice(start.name);
    }
    return line;
}

// Whether the card fields hold counts of the card step for the inputs shown. The step writes
// nothing when it refuses or when it asks for a model, so the counts shown then are an earlier
// press's; the quote names them instead of pricing them.
struct CardCheck {
    std::optional<QString> reason; // why the card lines are not priced
    bool modelUnknown = false;
};

CardCheck checkCards(const FieldTexts &texts, bool countsStale) {
    const QString askModel =
        QStringLiteral("控制卡：请在“控制卡”面板选择卡型并按“计算”，接收卡和发送卡未计价。");
    // The sending-card field holds the model hint when the step wants a model. That text is
    // checked first, since it is no count.
    if (textOf(texts, sendingCardsField.control).trimmed() == CardModelHintText())
        return {askModel, true};
    // Stale counts are named without running the card step again.
    if (countsStale)
        return {QStringLiteral("控制卡的输入在卡数算出后改过，请按“计算”；接收卡和发送卡未计价。"),
                false};
    // The field texts are copied into the estimate's own text type, so the card step runs again on
    // exactly what the window shows.
    EstimateTexts shown;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        shown.insert(it.key(), it.value());
    const Result<CardEstimate> cards = ControlCardEstimate(CardInputsFrom(shown));
    if (!cards)
        return {
            QStringLiteral("控制卡没有算出（%1），接收卡和发送卡未计价。").arg(cards.notice().text),
            false};
    // A step that succeeds but still has no model is treated like the hint above.
    if (cards->path == CardPath::UnknownModel)
        return {askModel, true};
    return {};
}

} // namespace

QuoteRates RatesOf(const PriceList &prices) {
    return QuoteRates{prices.spareRate, prices.markupRate, prices.taxRate};
}

Result<Quote> BuildQuote(const QuoteRequest &request) {
    const FieldTexts &texts = request.texts;
    const PriceList &prices = request.prices;
    const QuoteRates &rates = request.rates;
    Quote quote;
    quote.header = request.header;
    quote.profile = request.profile;
    // Customer, project and number are each put on one line; the other header fields are left as
    // given.
    for (QString *text : {&quote.header.customer, &quote.header.project, &quote.header.number})
        *text = SingleLineText(*text);
    quote.rates = rates;
    quote.language = request.language;

    const QString moduleName = texts.value(QStringLiteral("Combo1"));
    // A module absent from the price list leaves the modules line unpriced and the weight
    // uncounted.
    const auto modulePrice = prices.modulePrice(moduleName);
    const QString supplyType = textOf(texts, u"Text2(12)");

    struct Source {
        LineStart start;
        const QuotedField *field; // nullptr: the line's quantity is not an estimate field
    };
    const QuoteLabels &l = LabelsOf(request.language);
    const auto item = [&l](QuoteItem which) { return l.items[int(which)]; };
    const auto unit = [&l](QuoteItem which) { return l.units[int(which)]; };
    // Sources stand in QuoteItem order, and lines are later read back by that order (the first for
    // modules, index Steel for steel), so any source added or moved must keep it. Steel has no
    // field and reads the request's kilograms; transport has no field and stays at one.
    const Source sources[] = {
        {{QuoteItem::Modules, item(QuoteItem::Modules), moduleName, unit(QuoteItem::Modules),
          modulePrice ? modulePrice->unitPrice : std::nullopt, 0},
         &moduleTotalField},
        {{QuoteItem::Supplies, item(QuoteItem::Supplies), supplyType, unit(QuoteItem::Supplies),
          prices.supplyPrice(supplyType), 0},
         &supplyCountField},
        {{QuoteItem::ReceivingCards, item(QuoteItem::ReceivingCards), QString(),
          unit(QuoteItem::ReceivingCards), prices.fixedPrice(FixedItem::ReceivingCard), 0},
         &receivingCardsField},
        {{QuoteItem::SendingCards, item(QuoteItem::SendingCards),
          texts.value(QStringLiteral("Combo6(0)")), unit(QuoteItem::SendingCards),
          prices.fixedPrice(FixedItem::SendingCard), 0},
         &sendingCardsField},
        // Sheet is cut to the hundredth of a square metre.
        {{QuoteItem::Edging, item(QuoteItem::Edging), l.edgingDetail, unit(QuoteItem::Edging),
          prices.fixedPrice(FixedItem::Edging), 2},
         &edgingAreaField},
        {{QuoteItem::Steel, item(QuoteItem::Steel), QString(), unit(QuoteItem::Steel),
          prices.fixedPrice(FixedItem::Steel), -1},
         nullptr},
        {{QuoteItem::Installation, item(QuoteItem::Installation), l.displayDetail,
          unit(QuoteItem::Installation), prices.fixedPrice(FixedItem::Installation), -1},
         &displayAreaField},
        {{QuoteItem::Transport, item(QuoteItem::Transport), QString(), unit(QuoteItem::Transport),
          prices.fixedPrice(FixedItem::Transport), -1},
         nullptr},
    };

    const CardCheck cards = checkCards(texts, request.cardCountsStale);
    if (cards.reason)
        quote.warnings.append(*cards.reason);
    for (const Source &source : sources) {
        Decimal quantity = WholeDecimal(1);
        const bool cardLine = source.start.item == QuoteItem::ReceivingCards ||
                              source.start.item == QuoteItem::SendingCards;
        // Unpriced card lines carry no shipped quantity, so they land in `incomplete` below. The
        // sending-card line asks for a model when that is the reason; otherwise each card line
        // says it was not computed.
        if (cardLine && cards.reason) {
            const bool askModel =
                source.start.item == QuoteItem::SendingCards && cards.modelUnknown;
            QuoteLine line{source.start.item,   source.start.name,
                           source.start.detail, std::nullopt,
                           Decimal{},           std::nullopt,
                           source.start.unit,   std::nullopt,
                           std::nullopt,        askModel ? l.askCardModel : l.notComputed};
            quote.lines.append(line);
            continue;
        }
        if (source.field != nullptr) {
            auto read = quantityOf(texts, *source.field);
            if (!read)
                return read.notice();
            quantity = *read;
        } else if (source.start.item == QuoteItem::Steel) {
            auto read = FieldDecimal(request.steelKilograms, QStringLiteral("钢结构重量"));
            if (!read)
                return read.notice();
            if (read->isNegative())
                return NoticeText(QStringLiteral("钢结构重量不能是负数。"));
            quantity = *read;
        }
        // The count multiplies the quantity before spares, so spares are reckoned on the total of
        // all identical screens.
        if (request.count != 1) {
            auto total = timesCount(quantity, request.count, source.start.name);
            if (!total)
                return total.notice();
            quantity = *total;
        }
        auto line = pricedLine(source.start, quantity, rates.spareRate);
        if (!line)
            return line.notice();
        quote.lines.append(*line);
    }

    // Every line stays within the largest amount, so eight of them fit a 64-bit sum; each sum
    // is checked before the next one builds on it.
    for (const QuoteLine &line : quote.lines) {
        // A line without an amount is named as left out of the total unless its shipped quantity
        // is known to be zero, since a zero line needs no price.
        if (line.amount)
            quote.subtotal += *line.amount;
        else if (!line.shipped || !line.shipped->isZero())
            quote.incomplete.append(line.name);
    }
    if (quote.subtotal > LargestAmount)
        return AmountTooLargeNotice(QStringLiteral("小计"));
    // Markup is a share of the subtotal, and tax is a share of subtotal plus markup. For example,
    // a subtotal of 10,000.00 with 10 % markup and 6 % tax gives 1,000.00 and 660.00, for a total
    // of 11,660.00.
    quote.markup = ShareOf(quote.subtotal, rates.markupRate);
    if (quote.subtotal + quote.markup > LargestAmount)
        return AmountTooLargeNotice(QStringLiteral("利润"));
    quote.tax = ShareOf(quote.subtotal + quote.markup, rates.taxRate);
    quote.total = quote.subtotal + quote.markup + quote.tax;
    if (quote.total > LargestAmount)
        return AmountTooLargeNotice(QStringLiteral("合计"));

    // Neither line is a card line, so pricedLine has set both shipped quantities; steel counts
    // 1000 grams for each kilogram shipped.
    const QuoteLine &modules = quote.lines.first();
    const QuoteLine &steel = quote.lines[int(QuoteItem::Steel)];
    if (modulePrice && modulePrice->gramsPerModule)
        quote.totalGrams = AddDecimals(GramsOf(*modules.shipped, *modulePrice->gramsPerModule),
                                       GramsOf(*steel.shipped, 1000));
    else
        quote.warnings.append(QStringLiteral("单价表中没有此模组的重量，总重量未计。"));

    // The cable table is looked up with the window's current; no section for it means the current
    // is over the limit.
    const bool cableOverLimit = !CableSection(ParseNumber(textOf(texts, u"Text2(15)"))).has_value();
    quote.summary = summaryOf(request, cableOverLimit);
    if (cableOverLimit)
        quote.warnings.append(CableOverLimitNotice().text);
    return quote;
}

QString SingleLineText(const QString &text) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // CRLF is replaced first, so it becomes one space rather than two; a lone CR, LF or U+2028
    // line separator then becomes one space each.
    line.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(0x2028), u' ');
    return line;
}

QString NotComputedText() {
    return QStringLiteral("未计算");
}

QString IncompleteNote(const Quote &quote) {
    if (quote.incomplete.isEmpty())
        return {};
    // Names the left-out items in the quote's language, joined by its list separator.
    return quote.labels().leftOut + quote.incomplete.join(quote.labels().listJoin);
}

QString TotalInWordsLabel() {
    return QStringLiteral("合计金额（大写）");
}

QString TotalInWordsLabel(const Quote &quote) {
    return quote.labels().inWords;
}

QString TotalInWords(const Quote &quote) {
    return quote.language == QuoteLanguage::English ? EnglishAmountInWords(quote.total)
                                                    : ChineseAmountInWords(quote.total);
}

QStringList QuoteColumnTitles() {
    // The document's columns without 序号 and 备注.
    return LabelsOf(QuoteLanguage::Chinese).columns.mid(1, 8);
}

QStringList QuoteLineCells(const QuoteLine &line, bool separators) {
    const auto decimal = [](const std::optional<Decimal> &value) {
        return value ? DecimalText(*value) : QString();
    };
    const auto money = [separators](const std::optional<Fen> &value) {
        return value ? YuanText(*value, separators) : QString();
    };
    // A line without a theoretical quantity, such as an unpriced card line, shows its note in the
    // quantity column and leaves the spare blank.
    return {line.name,
            line.detail,
            line.theoretical ? decimal(line.theoretical) : line.note,
            line.theoretical ? DecimalText(line.spare) : QString(),
            decimal(line.shipped),
            line.unit,
            money(line.unitPrice),
            money(line.amount)};
}

// The weight cell is blank when the quote has no weight; with separators, its kilograms get
// thousands commas.
QList<SummaryEntry> QuoteTotals(const Quote &quote, bool separators) {
    const QuoteLabels &l = quote.labels();
    return {
        {l.subtotal, YuanText(quote.subtotal, separators)},
        {l.markup.arg(PercentText(quote.rates.markupRate)), YuanText(quote.markup, separators)},
        {l.tax.arg(PercentText(quote.rates.taxRate)), YuanText(quote.tax, separators)},
        {l.total, YuanText(quote.total, separators)},
        {l.totalWeight, quote.totalGrams
                            ? separators ? WithThousandsSeparators(KilogramText(*quote.totalGrams))
                                         : KilogramText(*quote.totalGrams)
                            : QString()},
    };
}
