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
    auto value = FieldDecimal(text, label);
    if (value && value->isNegative())
        return NoticeText(
            QStringLiteral("「%1」是负数（%2），不能报价。").arg(label, text.trimmed()));
    return value;
}

QString sizeText(const FieldTexts &texts, const char16_t *across, const char16_t *down,
                 const QString &unit) {
    return QStringLiteral("%1 × %2 %3").arg(textOf(texts, across), textOf(texts, down), unit);
}

// A measured value at a customer's precision; the field's own text when it is no number the
// quote can hold.
QString customerFigure(const QString &text, int decimals, bool down) {
    const auto value = FieldDecimal(text, QString());
    return value && !text.trimmed().isEmpty() ? RoundedDecimalText(*value, decimals, down) : text;
}

QList<SummaryEntry> summaryOf(const QuoteRequest &request, bool cableOverLimit) {
    const FieldTexts &t = request.texts;
    const auto column = [&](const QString &name) {
        return request.module ? ColumnText(*request.module, name) : QString();
    };
    QList<SummaryEntry> summary{
        {QStringLiteral("模组"), t.value(QStringLiteral("Combo1"))},
        {QStringLiteral("点间距"), column(QStringLiteral("点间距")) + QStringLiteral(" mm")},
        {QStringLiteral("可视距离"), column(QStringLiteral("可视距离")) + QStringLiteral(" 米")},
        {QStringLiteral("显示尺寸"), sizeText(t, u"Text2(0)", u"Text2(1)", QStringLiteral("米"))},
        {QStringLiteral("整屏尺寸"), sizeText(t, u"Text2(3)", u"Text2(4)", QStringLiteral("米"))},
        {QStringLiteral("显示面积"), textOf(t, u"Text2(2)") + QStringLiteral(" 平米")},
        {QStringLiteral("分辨率"), sizeText(t, u"Text2(6)", u"Text2(7)", QStringLiteral("点")),
         QStringLiteral("%1 × %2 点")
             .arg(customerFigure(textOf(t, u"Text2(6)"), 0, true),
                  customerFigure(textOf(t, u"Text2(7)"), 0, true))},
        {QStringLiteral("模组排列"), sizeText(t, u"Text2(9)", u"Text2(10)", QStringLiteral("块"))},
        {QStringLiteral("总功率"), textOf(t, u"Text2(14)") + QStringLiteral(" 千瓦")},
        {QStringLiteral("总电流"), textOf(t, u"Text2(15)") + QStringLiteral(" 安"),
         customerFigure(textOf(t, u"Text2(15)"), 1, false) + QStringLiteral(" 安")},
    };
    // Above 600 A the window keeps the cross-section of an earlier, smaller current.
    summary.append({QStringLiteral("线截面"),
                    cableOverLimit ? CableOverLimitNotice().text
                                   : textOf(t, u"Text2(16)") + QStringLiteral(" 平方")});
    return summary;
}

// The quantity of `count` identical screens; refused where it leaves the quote's range.
Result<Decimal> timesCount(Decimal quantity, qint64 count, const QString &label) {
    Decimal total = quantity;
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
    int spareScale; // -1: no spares
};

Result<QuoteLine> pricedLine(const LineStart &start, Decimal quantity, BasisPoints spareRate) {
    QuoteLine line{start.item, start.name, start.detail,    quantity,     Decimal{},
                   quantity,   start.unit, start.unitPrice, std::nullopt, QString()};
    if (start.spareScale >= 0) {
        line.spare = SpareOf(quantity, spareRate, start.spareScale);
        line.shipped = AddDecimals(quantity, line.spare);
    }
    if (line.unitPrice) {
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
    if (textOf(texts, sendingCardsField.control).trimmed() == CardModelHintText())
        return {askModel, true};
    if (countsStale)
        return {QStringLiteral("控制卡的输入在卡数算出后改过，请按“计算”；接收卡和发送卡未计价。"),
                false};
    EstimateTexts shown;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        shown.insert(it.key(), it.value());
    const Result<CardEstimate> cards = ControlCardEstimate(CardInputsFrom(shown));
    if (!cards)
        return {
            QStringLiteral("控制卡没有算出（%1），接收卡和发送卡未计价。").arg(cards.notice().text),
            false};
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
    for (QString *text : {&quote.header.customer, &quote.header.project, &quote.header.number})
        *text = SingleLineText(*text);
    quote.rates = rates;

    const QString moduleName = texts.value(QStringLiteral("Combo1"));
    const auto modulePrice = prices.modulePrice(moduleName);
    const QString supplyType = textOf(texts, u"Text2(12)");

    struct Source {
        LineStart start;
        const QuotedField *field; // nullptr: the line's quantity is not an estimate field
    };
    const Source sources[] = {
        {{QuoteItem::Modules, QStringLiteral("单元模组"), moduleName, QStringLiteral("块"),
          modulePrice ? modulePrice->unitPrice : std::nullopt, 0},
         &moduleTotalField},
        {{QuoteItem::Supplies, QStringLiteral("电源"), supplyType, QStringLiteral("个"),
          prices.supplyPrice(supplyType), 0},
         &supplyCountField},
        {{QuoteItem::ReceivingCards, QStringLiteral("接收卡"), QString(), QStringLiteral("张"),
          prices.fixedPrice(FixedItem::ReceivingCard), 0},
         &receivingCardsField},
        {{QuoteItem::SendingCards, QStringLiteral("发送卡"),
          texts.value(QStringLiteral("Combo6(0)")), QStringLiteral("张"),
          prices.fixedPrice(FixedItem::SendingCard), 0},
         &sendingCardsField},
        // Sheet is cut to the hundredth of a square metre.
        {{QuoteItem::Edging, QStringLiteral("包边"), QStringLiteral("包边面积"),
          QStringLiteral("平米"), prices.fixedPrice(FixedItem::Edging), 2},
         &edgingAreaField},
        {{QuoteItem::Steel, QStringLiteral("钢结构"), QString(), QStringLiteral("公斤"),
          prices.fixedPrice(FixedItem::Steel), -1},
         nullptr},
        {{QuoteItem::Installation, QStringLiteral("安装"), QStringLiteral("显示面积"),
          QStringLiteral("平米"), prices.fixedPrice(FixedItem::Installation), -1},
         &displayAreaField},
        {{QuoteItem::Transport, QStringLiteral("运输"), QString(), QStringLiteral("项"),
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
        if (cardLine && cards.reason) {
            const bool askModel =
                source.start.item == QuoteItem::SendingCards && cards.modelUnknown;
            QuoteLine line{source.start.item,   source.start.name,
                           source.start.detail, std::nullopt,
                           Decimal{},           std::nullopt,
                           source.start.unit,   std::nullopt,
                           std::nullopt,        askModel ? CardModelHintText() : NotComputedText()};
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
        if (line.amount)
            quote.subtotal += *line.amount;
        else if (!line.shipped || !line.shipped->isZero())
            quote.incomplete.append(line.name);
    }
    if (quote.subtotal > LargestAmount)
        return AmountTooLargeNotice(QStringLiteral("小计"));
    quote.markup = ShareOf(quote.subtotal, rates.markupRate);
    if (quote.subtotal + quote.markup > LargestAmount)
        return AmountTooLargeNotice(QStringLiteral("利润"));
    quote.tax = ShareOf(quote.subtotal + quote.markup, rates.taxRate);
    quote.total = quote.subtotal + quote.markup + quote.tax;
    if (quote.total > LargestAmount)
        return AmountTooLargeNotice(QStringLiteral("合计"));

    const QuoteLine &modules = quote.lines.first();
    const QuoteLine &steel = quote.lines[int(QuoteItem::Steel)];
    if (modulePrice && modulePrice->gramsPerModule)
        quote.totalGrams = AddDecimals(GramsOf(*modules.shipped, *modulePrice->gramsPerModule),
                                       GramsOf(*steel.shipped, 1000));
    else
        quote.warnings.append(QStringLiteral("单价表中没有此模组的重量，总重量未计。"));

    const bool cableOverLimit = !CableSection(ParseNumber(textOf(texts, u"Text2(15)"))).has_value();
    quote.summary = summaryOf(request, cableOverLimit);
    if (cableOverLimit)
        quote.warnings.append(CableOverLimitNotice().text);
    return quote;
}

QString SingleLineText(const QString &text) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(0x2028), u' ');
    return line;
}

QString NotComputedText() {
    return QStringLiteral("未计算");
}

QString IncompleteNote(const Quote &quote) {
    if (quote.incomplete.isEmpty())
        return {};
    return QStringLiteral("不含未定价项目：") + quote.incomplete.join(QStringLiteral("、"));
}

QString TotalInWordsLabel() {
    return QStringLiteral("合计金额（大写）");
}

QString TotalInWords(const Quote &quote) {
    return ChineseAmountInWords(quote.total);
}

QStringList QuoteColumnTitles() {
    return {QStringLiteral("项目"),     QStringLiteral("规格"),     QStringLiteral("理论数量"),
            QStringLiteral("备件"),     QStringLiteral("发货数量"), QStringLiteral("单位"),
            QStringLiteral("单价(元)"), QStringLiteral("金额(元)")};
}

QStringList QuoteLineCells(const QuoteLine &line, bool separators) {
    const auto decimal = [](const std::optional<Decimal> &value) {
        return value ? DecimalText(*value) : QString();
    };
    const auto money = [separators](const std::optional<Fen> &value) {
        return value ? YuanText(*value, separators) : QString();
    };
    return {line.name,
            line.detail,
            line.theoretical ? decimal(line.theoretical) : line.note,
            line.theoretical ? DecimalText(line.spare) : QString(),
            decimal(line.shipped),
            line.unit,
            money(line.unitPrice),
            money(line.amount)};
}

QList<SummaryEntry> QuoteTotals(const Quote &quote, bool separators) {
    return {
        {QStringLiteral("小计"), YuanText(quote.subtotal, separators)},
        {QStringLiteral("利润（%1%）").arg(PercentText(quote.rates.markupRate)),
         YuanText(quote.markup, separators)},
        {QStringLiteral("税金（%1%）").arg(PercentText(quote.rates.taxRate)),
         YuanText(quote.tax, separators)},
        {QStringLiteral("合计（元）"), YuanText(quote.total, separators)},
        {QStringLiteral("总重量（公斤）"),
         quote.totalGrams ? separators ? WithThousandsSeparators(KilogramText(*quote.totalGrams))
                                       : KilogramText(*quote.totalGrams)
                          : QString()},
    };
}
