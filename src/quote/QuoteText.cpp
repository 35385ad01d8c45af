/*
 * Turns a Quote into text in four forms. QuoteRows builds one list of rows, and blank rows
 * separate its blocks. QuoteCsv, QuoteTabText and QuotePlainText each format that same list.
 * QuoteJson reads the quote's fields directly instead. inertCell is shared by the CSV and tab
 * paths, so a cell that looks like a formula gets the same apostrophe in both.
 */
#include "QuoteText.h"

#include "QuoteDocument.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A text that a spreadsheet would run as a formula ("=HYPERLINK(…)", "+1+1", "@SUM(…)") gets a
// leading apostrophe, so it shows as the text typed; numbers such as "-5" stay numbers.
QString inertCell(const QString &cell) {
    // An empty cell returns at once, since front() needs at least one character.
    if (cell.isEmpty())
        return cell;
    const QChar first = cell.front();
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' &&
        first != u'\r')
        return cell;
    bool number = false;
    cell.toDouble(&number);
    return number ? cell : u'\'' + cell;
}

QString csvCell(const QString &given) {
    // The apostrophe is added before quoting, so it lands inside the quotes. For example, "=a,b"
    // is written as "'=a,b" wrapped in double quotes.
    const QString cell = inertCell(given);
    if (!cell.contains(u',') && !cell.contains(u'"') && !cell.contains(u'\n') &&
        !cell.contains(u'\r'))
        return cell;
    // Embedded quotes are doubled, so a"b is written as "a""b".
    QString quoted = cell;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Terminal columns: CJK characters take two cells.
int displayWidth(const QString &text) {
    // Counts UTF-16 code units, and any unit at 0x1100 or above counts as two. For example, "合计5"
    // measures 2+2+1 = 5.
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

QJsonValue decimalValue(const std::optional<Decimal> &value) {
    // A missing figure becomes JSON null rather than 0, so readers can tell "no value" from zero.
    if (!value)
        return QJsonValue::Null;
    return DecimalText(*value).toDouble();
}

QJsonValue moneyValue(const std::optional<Fen> &value) {
    if (!value)
        return QJsonValue::Null;
    return YuanText(*value, false).toDouble();
}

} // namespace

QList<QStringList> QuoteRows(const Quote &quote, bool separators) {
    const QuoteLabels &l = quote.labels();
    QList<QStringList> rows;
    // Rows hold at most two cells except the column titles and line items. Each empty QStringList
    // becomes a blank line in every output.
    rows << QStringList{l.title};
    rows << QStringList{l.customer, quote.header.customer}
         << QStringList{l.project, quote.header.project} << QStringList{l.date, quote.header.date}
         << QStringList{l.number, quote.header.number};
    const QList<SummaryEntry> seller = SellerEntries(quote.profile, quote.language);
    // The seller block, and the blank row before it, appear only when the profile yields entries.
    if (!seller.isEmpty()) {
        rows << QStringList();
        for (const SummaryEntry &entry : seller)
            rows << QStringList{entry.label, entry.text};
    }
    rows << QStringList();
    for (const SummaryEntry &entry : quote.summary)
        rows << QStringList{entry.label, entry.text};
    rows << QStringList();
    // QuotePlainText finds the line items by searching for this exact row. The lines must follow
    // it directly, one row each, numbered from 1.
    rows << DocumentColumnTitles(quote.language);
    for (int i = 0; i < quote.lines.size(); ++i)
        rows << DocumentLineCells(quote.lines[i], i + 1, separators);
    rows << QStringList();
    const QList<SummaryEntry> totals = QuoteTotals(quote, separators);
    for (qsizetype i = 0; i < totals.size(); ++i) {
        rows << QStringList{totals[i].label, totals[i].text};
        // The capitals and what the total leaves out stand right under 合计.
        if (i != quoteGrandTotalIndex)
            continue;
        rows << QStringList{TotalInWordsLabel(quote), TotalInWords(quote)};
        if (const QString note = IncompleteNote(quote); !note.isEmpty())
            rows << QStringList{l.note, note};
    }
    rows << QStringList();
    for (const SummaryEntry &term : TermEntries(quote))
        rows << QStringList{term.label, term.text};
    for (const QString &warning : quote.warnings)
        rows << QStringList{l.note, warning};
    rows << QStringList();
    for (const SealArea &area : SealAreas(quote))
        rows << QStringList{area.caption.chopped(1), area.name};
    return rows;
}

QByteArray QuoteCsv(const Quote &quote) {
    // Amounts go without separators so a spreadsheet reads them as numbers.
    return CsvOfQuoteRows(QuoteRows(quote, false));
}

QByteArray CsvOfQuoteRows(const QList<QStringList> &rows) {
    QString text;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells << csvCell(cell);
        // Rows end in CR LF. The three leading bytes below are the UTF-8 byte-order mark.
        text += cells.join(u',') + QStringLiteral("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString QuoteTabText(const Quote &quote) {
    QString text;
    // The row is taken by value so its cells can be rewritten in place.
    for (QStringList row : QuoteRows(quote, false)) {
        // A tab or line break inside a cell would split it on pasting.
        for (QString &cell : row)
            cell = inertCell(cell.replace(u'\t', u' ').replace(u'\n', u' ').remove(u'\r'));
        text += row.join(u'\t') + u'\n';
    }
    return text;
}

QString QuotePlainText(const Quote &quote) {
    const QList<QStringList> rows = QuoteRows(quote, true);
    // Columns are as wide as their widest cell among the line items, which start at the titles.
    const QStringList titles = DocumentColumnTitles(quote.language);
    // Widths come only from the titles row and the line-item rows; label rows don't widen any
    // column.
    QList<int> widths(titles.size(), 0);
    const qsizetype firstItem = rows.indexOf(titles);
    // indexOf gives -1 when the titles are absent. The r >= 0 test then skips the loop, and every
    // row is printed as a label row.
    for (qsizetype r = firstItem; r >= 0 && r <= firstItem + quote.lines.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(rows[r][c]));
    QString text;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const bool item = firstItem >= 0 && r >= firstItem && r <= firstItem + quote.lines.size();
        QString line;
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QString &cell = rows[r][c];
            if (!item) {
                // Label rows have no padding: the first cell gets the labels' colon, with its
                // spaces trimmed, and later cells follow straight after.
                line += c == 0 ? cell + quote.labels().labelColon.trimmed() : cell;
                continue;
            }
            // The cell's own rows set widths[c], so the count is never negative. With width 6,
            // "12" gets 4 spaces, giving "    12" in a figure column or "12    " otherwise.
            const QString padding(widths[c] - displayWidth(cell), u' ');
            // Quantities and money read right-aligned.
            line += IsFigureColumn(int(c)) ? padding + cell : cell + padding;
            // Two spaces separate columns; the trailing gap is trimmed below.
            line += QStringLiteral("  ");
        }
        // Trimming removes the last column's padding and gap, and it turns blank separator rows
        // into empty lines.
        text += line.trimmed().isEmpty() ? QString() : line.trimmed();
        text += u'\n';
    }
    return text;
}

QByteArray QuoteJson(const Quote &quote) {
    // The JSON is built from the quote's own fields rather than the text rows, so its numbers are
    // doubles, not formatted strings.
    QJsonObject header{{QStringLiteral("customer"), quote.header.customer},
                       {QStringLiteral("project"), quote.header.project},
                       {QStringLiteral("date"), quote.header.date},
                       {QStringLiteral("number"), quote.header.number},
                       {QStringLiteral("signature"), quote.header.signature}};
    QJsonArray summary;
    for (const SummaryEntry &entry : quote.summary)
        summary.append(QJsonObject{{QStringLiteral("label"), entry.label},
                                   {QStringLiteral("text"), entry.text}});
    QJsonArray lines;
    for (int i = 0; i < quote.lines.size(); ++i) {
        const QuoteLine &line = quote.lines[i];
        // Item numbers start at 1, matching the rows in the text outputs.
        lines.append(QJsonObject{{QStringLiteral("number"), i + 1},
                                 {QStringLiteral("item"), line.name},
                                 {QStringLiteral("detail"), line.detail},
                                 {QStringLiteral("quantity"), decimalValue(line.theoretical)},
                                 {QStringLiteral("spare"), decimalValue(line.spare)},
                                 {QStringLiteral("shipped"), decimalValue(line.shipped)},
                                 {QStringLiteral("unit"), line.unit},
                                 {QStringLiteral("unitPrice"), moneyValue(line.unitPrice)},
                                 {QStringLiteral("amount"), moneyValue(line.amount)},
                                 {QStringLiteral("note"), line.note}});
    }
    const QJsonObject totals{
        {QStringLiteral("subtotal"), moneyValue(quote.subtotal)},
        {QStringLiteral("markup"), moneyValue(quote.markup)},
        {QStringLiteral("tax"), moneyValue(quote.tax)},
        {QStringLiteral("total"), moneyValue(quote.total)},
        {QStringLiteral("totalInWords"), TotalInWords(quote)},
        {QStringLiteral("incomplete"), QJsonArray::fromStringList(quote.incomplete)},
        {QStringLiteral("totalWeightKg"),
         quote.totalGrams ? QJsonValue(KilogramText(*quote.totalGrams).toDouble())
                          : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("spareRatePercent"), PercentText(quote.rates.spareRate).toDouble()},
        {QStringLiteral("markupRatePercent"), PercentText(quote.rates.markupRate).toDouble()},
        {QStringLiteral("taxRatePercent"), PercentText(quote.rates.taxRate).toDouble()}};
    const QuoteProfile &profile = quote.profile;
    const QJsonObject seller{{QStringLiteral("companyName"), profile.companyName},
                             {QStringLiteral("address"), profile.address},
                             {QStringLiteral("phone"), profile.phone},
                             {QStringLiteral("contact"), profile.contact},
                             {QStringLiteral("bank"), profile.bank},
                             {QStringLiteral("account"), profile.account}};
    // A date that is not ISO 8601 gives an invalid QDate, and validUntil is then null.
    const QDate date = QDate::fromString(quote.header.date, Qt::ISODate);
    const QJsonObject terms{
        {QStringLiteral("taxStatement"), TaxStatement(quote)},
        {QStringLiteral("validityDays"), profile.validityDays},
        {QStringLiteral("validUntil"),
         date.isValid() ? QJsonValue(ValidUntil(date, profile.validityDays).toString(Qt::ISODate))
                        : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("paymentTerms"), profile.paymentTerms},
        {QStringLiteral("deliveryTime"), profile.deliveryTime},
        {QStringLiteral("warranty"), profile.warranty},
        {QStringLiteral("remarks"), profile.remarks}};
    const QJsonObject root{
        {QStringLiteral("header"), header},
        {QStringLiteral("seller"), seller},
        {QStringLiteral("terms"), terms},
        {QStringLiteral("summary"), summary},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("totals"), totals},
        {QStringLiteral("warnings"), QJsonArray::fromStringList(quote.warnings)}};
    // Indented output keeps the JSON readable for people as well as programs.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
