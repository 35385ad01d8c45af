#include "QuoteWorkbook.h"

#include "ProjectQuote.h"
#include "QuoteDocument.h"
#include "QuoteText.h"
#include "SafeSave.h"

#include <QFile>
#include <QSize>
#include <algorithm>
#include <cerrno>
#include <optional>

#include <xlsxwriter.h>

namespace {

QByteArray utf8(const QString &text) {
    return text.toUtf8();
}

double yuan(Fen amount) {
    return double(amount) / 100.0;
}

QString cellName(int row, int column) {
    return QString(QChar(u'A' + column)) + QString::number(row + 1);
}

// Column letters of the line items.
constexpr int shippedColumn = documentShippedColumn;
constexpr int priceColumn = documentPriceColumn;
constexpr int amountColumn = documentAmountColumn;
constexpr int noteColumn = documentNoteColumn;

class SheetWriter {
public:
    explicit SheetWriter(lxw_workbook *book, const QString &name = QStringLiteral("报价单")) {
        sheet_ = workbook_add_worksheet(book, utf8(name).constData());
        money_ = workbook_add_format(book);
        format_set_num_format(money_, "#,##0.00");
        bold_ = workbook_add_format(book);
        format_set_bold(bold_);
        boldMoney_ = workbook_add_format(book);
        format_set_bold(boldMoney_);
        format_set_num_format(boldMoney_, "#,##0.00");
        worksheet_set_column(sheet_, 0, 0, 10, nullptr);
        worksheet_set_column(sheet_, 1, 1, 16, nullptr);
        worksheet_set_column(sheet_, 2, 2, 24, nullptr);
        worksheet_set_column(sheet_, 3, 6, 10, nullptr);
        worksheet_set_column(sheet_, noteColumn, noteColumn, 14, nullptr);
        // Wide enough for the largest amount in bold with separators, so 合计 never shows ###.
        worksheet_set_column(sheet_, priceColumn, priceColumn, 16, nullptr);
        worksheet_set_column(sheet_, amountColumn, amountColumn, 22, nullptr);
        // Printed as the customer gets it: portrait A4, one page wide, the column titles on
        // every page.
        worksheet_set_paper(sheet_, 9);
        worksheet_set_portrait(sheet_);
        worksheet_fit_to_pages(sheet_, 1, 0);
    }

    void repeatTitles(int row) { note(worksheet_repeat_rows(sheet_, row, row)); }

    void text(int row, int column, const QString &text, lxw_format *format = nullptr) {
        if (text.isEmpty())
            return;
        note(worksheet_write_string(sheet_, row, column, utf8(text).constData(), format));
    }
    void number(int row, int column, double value, lxw_format *format = nullptr) {
        note(worksheet_write_number(sheet_, row, column, value, format));
    }
    // A picture whose top left corner stands in the cell, scaled to `width` × `height` pixels.
    void image(int row, int column, const QString &path, double xScale, double yScale) {
        lxw_image_options options{};
        options.x_scale = xScale;
        options.y_scale = yScale;
        options.object_position = LXW_OBJECT_MOVE_DONT_SIZE;
        note(worksheet_insert_image_opt(sheet_, row, column, QFile::encodeName(path).constData(),
                                        &options));
    }
    void formula(int row, int column, const QString &formula, double value, lxw_format *format) {
        note(worksheet_write_formula_num(sheet_, row, column, utf8(formula).constData(), format,
                                         value));
    }

    lxw_format *money() const { return money_; }
    lxw_format *bold() const { return bold_; }
    lxw_format *boldMoney() const { return boldMoney_; }
    lxw_error firstError() const { return error_; }

private:
    void note(lxw_error error) {
        if (error_ == LXW_NO_ERROR)
            error_ = error;
    }

    lxw_worksheet *sheet_ = nullptr;
    lxw_format *money_ = nullptr;
    lxw_format *bold_ = nullptr;
    lxw_format *boldMoney_ = nullptr;
    lxw_error error_ = LXW_NO_ERROR;
};

// The width and height of a PNG file from its header; none for a file that is no PNG.
std::optional<QSize> pngSize(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return std::nullopt;
    const auto big = [&head](int at) {
        return (quint32(quint8(head[at])) << 24) | (quint32(quint8(head[at + 1])) << 16) |
               (quint32(quint8(head[at + 2])) << 8) | quint32(quint8(head[at + 3]));
    };
    const quint32 width = big(16);
    const quint32 height = big(20);
    if (width == 0 || height == 0 || width > 100000 || height > 100000)
        return std::nullopt;
    return QSize(int(width), int(height));
}

// The profile's logo at the right of the header rows, above the line items: no higher than the
// title and the four header rows and no wider than the price and amount columns, so it covers
// no cell that holds a figure. A logo that is gone or is no PNG is left out, as the PDF does.
void writeLogo(SheetWriter &sheet, const Quote &quote) {
    if (quote.profile.logoPng.isEmpty())
        return;
    const auto size = pngSize(quote.profile.logoPng);
    if (!size)
        return;
    constexpr double maxWidth = 260; // pixels; the price and amount columns are wider
    constexpr double maxHeight = 90; // pixels; five default rows are 100
    const double scale = std::min({1.0, maxWidth / size->width(), maxHeight / size->height()});
    sheet.image(0, priceColumn, quote.profile.logoPng, scale, scale);
}

void writeHeader(SheetWriter &sheet, int &row, const Quote &quote) {
    writeLogo(sheet, quote);
    const QuoteLabels &l = quote.labels();
    sheet.text(row++, 0, l.title, sheet.bold());
    const QList<SummaryEntry> header = {{l.customer, quote.header.customer},
                                        {l.project, quote.header.project},
                                        {l.date, quote.header.date},
                                        {l.number, quote.header.number}};
    for (const SummaryEntry &entry : header + SellerEntries(quote.profile, quote.language)) {
        sheet.text(row, 0, entry.label);
        sheet.text(row, 1, entry.text);
        ++row;
    }
}

// The screen summary and the line items; returns the range of their amounts and leaves `row`
// past the blank row below them.
QString writeItems(SheetWriter &sheet, int &row, const Quote &quote) {
    ++row;
    for (const SummaryEntry &entry : quote.summary) {
        sheet.text(row, 0, entry.label);
        sheet.text(row, 1, entry.text);
        ++row;
    }
    ++row;
    const QStringList titles = DocumentColumnTitles(quote.language);
    for (int c = 0; c < titles.size(); ++c)
        sheet.text(row, c, titles[c], sheet.bold());
    sheet.repeatTitles(row);
    ++row;

    const int firstItem = row;
    for (int i = 0; i < quote.lines.size(); ++i) {
        const QuoteLine &line = quote.lines[i];
        const QStringList cells = DocumentLineCells(line, i + 1, false);
        sheet.number(row, 0, i + 1);
        sheet.text(row, 1, cells[1]);
        sheet.text(row, 2, cells[2]);
        if (line.theoretical) {
            sheet.number(row, 3, DecimalText(*line.theoretical).toDouble());
            sheet.number(row, 4, DecimalText(line.spare).toDouble());
        }
        if (line.shipped)
            sheet.number(row, shippedColumn, DecimalText(*line.shipped).toDouble());
        sheet.text(row, documentUnitColumn, line.unit);
        sheet.text(row, noteColumn, line.note);
        if (line.unitPrice)
            sheet.number(row, priceColumn, yuan(*line.unitPrice), sheet.money());
        // A line without a quantity or a price has no amount, as in the PDF; the sum skips it.
        if (line.shipped && line.unitPrice)
            sheet.formula(row, amountColumn,
                          QStringLiteral("=ROUND(%1*%2,2)")
                              .arg(cellName(row, shippedColumn), cellName(row, priceColumn)),
                          yuan(line.amount.value_or(0)), sheet.money());
        ++row;
    }
    const int lastItem = row - 1;
    ++row;
    return QStringLiteral("%1:%2").arg(cellName(firstItem, amountColumn),
                                       cellName(lastItem, amountColumn));
}

// 小计 (from `subtotalFormula`), 利润, 税金, 合计, the weight, the rates, the notes and the
// signature.
void writeTotals(SheetWriter &sheet, int &row, const Quote &quote, const QString &subtotalFormula) {
    const QList<SummaryEntry> totals = QuoteTotals(quote, false);
    const int subtotalRow = row;
    const int markupRateRow = row + 5;
    const int taxRateRow = row + 6;
    const QString subtotal = cellName(subtotalRow, amountColumn);
    const QString markup = cellName(subtotalRow + 1, amountColumn);
    const QString tax = cellName(subtotalRow + 2, amountColumn);
    const QString markupRate = cellName(markupRateRow, amountColumn);
    const QString taxRate = cellName(taxRateRow, amountColumn);
    const struct {
        QString formula;
        Fen value;
    } sums[] = {
        {subtotalFormula, quote.subtotal},
        {QStringLiteral("=ROUND(%1*%2/100,2)").arg(subtotal, markupRate), quote.markup},
        {QStringLiteral("=ROUND((%1+%2)*%3/100,2)").arg(subtotal, markup, taxRate), quote.tax},
        {QStringLiteral("=%1+%2+%3").arg(subtotal, markup, tax), quote.total},
    };
    for (int i = 0; i < 4; ++i) {
        const bool grand = i == 3;
        if (grand) {
            // The capitals are text: they stand for the total as quoted, beside the live sum.
            sheet.text(row, 0, TotalInWordsLabel(quote), sheet.bold());
            sheet.text(row, 1, TotalInWords(quote), sheet.bold());
        }
        sheet.text(row, amountColumn - 1, totals[i].label, grand ? sheet.bold() : nullptr);
        sheet.formula(row, amountColumn, sums[i].formula, yuan(sums[i].value),
                      grand ? sheet.boldMoney() : sheet.money());
        ++row;
    }
    sheet.text(row, 0, IncompleteNote(quote), sheet.bold());
    sheet.text(row, amountColumn - 1, totals[4].label);
    if (quote.totalGrams)
        sheet.number(row, amountColumn, KilogramText(*quote.totalGrams).toDouble());
    ++row;
    // The rates the totals use, as percentages the estimator can change in the sheet.
    sheet.text(row, amountColumn - 1, quote.labels().markupRate);
    sheet.number(row, amountColumn, PercentText(quote.rates.markupRate).toDouble());
    ++row;
    sheet.text(row, amountColumn - 1, quote.labels().taxRate);
    sheet.number(row, amountColumn, PercentText(quote.rates.taxRate).toDouble());
    ++row;
    // The spares are figures of the quote, not formulas; the rate they used is text, so nobody
    // changes it expecting the spares to follow.
    sheet.text(row, amountColumn - 1, quote.labels().spareRate);
    sheet.text(row, amountColumn, PercentText(quote.rates.spareRate) + u'%');
    row += 2;
    for (const QString &warning : quote.warnings) {
        sheet.text(row, 0, quote.labels().note);
        sheet.text(row, 1, warning);
        ++row;
    }
    ++row;
    for (const SummaryEntry &term : TermEntries(quote)) {
        sheet.text(row, 0, term.label);
        sheet.text(row, 1, term.text);
        ++row;
    }
    ++row;
    // The seal areas: the caption, the seller's name, room for the seal, the date line.
    const QList<SealArea> seals = SealAreas(quote);
    for (int i = 0; i < seals.size(); ++i) {
        const int column = i == 0 ? 1 : documentPriceColumn;
        sheet.text(row, column, seals[i].caption, sheet.bold());
        sheet.text(row + 1, column, seals[i].name);
        sheet.text(row + 5, column, seals[i].dateLine);
    }
    row += 6;
}

void writeSheet(SheetWriter &sheet, const Quote &quote) {
    int row = 0;
    writeHeader(sheet, row, quote);
    const QString amounts = writeItems(sheet, row, quote);
    writeTotals(sheet, row, quote, QStringLiteral("=SUM(%1)").arg(amounts));
}

// Writes a book whose sheets `fill` adds; the first failed write is the book's failure.
Result<void> saveBook(const QString &path,
                      const std::function<lxw_error(lxw_workbook *book)> &fill) {
    return SaveThrough(path, [&fill, &path](const QString &temporaryPath) -> Result<void> {
        errno = 0;
        lxw_workbook *book = workbook_new(QFile::encodeName(temporaryPath).constData());
        if (book == nullptr)
            return NoticeText(QStringLiteral("「%1」没有保存：无法创建工作簿。").arg(path));
        const lxw_error written = fill(book);
        // workbook_close() writes the file and frees the book in every case.
        const lxw_error closed = workbook_close(book);
        const lxw_error error = written != LXW_NO_ERROR ? written : closed;
        // The library keeps the system's reason in errno; a full disk gets the save's own message.
        if (error != LXW_NO_ERROR && IsOutOfSpace(errno))
            return SaveFailure(path, errno);
        if (error != LXW_NO_ERROR)
            return NoticeText(QStringLiteral("「%1」没有保存：%2")
                                  .arg(path, QString::fromUtf8(lxw_strerror(error))));
        return {};
    });
}

} // namespace

Result<void> SaveQuoteWorkbook(const Quote &quote, const QString &path) {
    return saveBook(path, [&quote](lxw_workbook *book) {
        SheetWriter sheet(book, quote.labels().title);
        writeSheet(sheet, quote);
        return sheet.firstError();
    });
}

Result<void> SaveProjectWorkbook(const ProjectQuote &quote, const QString &path) {
    if (quote.isOneScreen())
        return SaveQuoteWorkbook(quote.whole, path);
    return saveBook(path, [&quote](lxw_workbook *book) {
        // The summary comes first, so the book opens on the project's totals.
        SheetWriter summary(book, QStringLiteral("汇总"));
        QStringList taken{QStringLiteral("汇总")};
        struct Section {
            QString sheet;
            QString subtotalCell;
        };
        QList<Section> sections;
        lxw_error error = LXW_NO_ERROR;
        for (int i = 0; i < quote.sections.size(); ++i) {
            const QuoteSection &section = quote.sections[i];
            const QString name = SectionSheetName(i + 1, section.name, taken);
            SheetWriter sheet(book, name);
            int row = 0;
            sheet.text(row, 0, QStringLiteral("屏幕"), sheet.bold());
            sheet.text(row++, 1, section.name, sheet.bold());
            sheet.text(row, 0, QStringLiteral("数量"));
            sheet.number(row++, 1, double(section.count));
            const QString amounts = writeItems(sheet, row, section.quote);
            sheet.text(row, amountColumn - 1, QStringLiteral("本屏小计"), sheet.bold());
            sheet.formula(row, amountColumn, QStringLiteral("=SUM(%1)").arg(amounts),
                          yuan(section.quote.subtotal), sheet.boldMoney());
            sections.append(Section{name, cellName(row, amountColumn)});
            if (error == LXW_NO_ERROR)
                error = sheet.firstError();
        }
        int row = 0;
        writeHeader(summary, row, quote.whole);
        ++row;
        summary.text(row, 0, QStringLiteral("屏幕"), summary.bold());
        summary.text(row, 2, QStringLiteral("数量"), summary.bold());
        summary.text(row, amountColumn, QStringLiteral("小计(元)"), summary.bold());
        ++row;
        const int firstScreen = row;
        for (int i = 0; i < sections.size(); ++i) {
            const QuoteSection &section = quote.sections[i];
            summary.text(row, 0, sections[i].sheet);
            summary.number(row, 2, double(section.count));
            // A sheet name with a blank or a quote must be quoted, its quotes doubled.
            QString sheetName = sections[i].sheet;
            sheetName.replace(QStringLiteral("'"), QStringLiteral("''"));
            summary.formula(row, amountColumn,
                            QStringLiteral("='%1'!%2").arg(sheetName, sections[i].subtotalCell),
                            yuan(section.quote.subtotal), summary.money());
            ++row;
        }
        const QString screens = sections.isEmpty() ? QStringLiteral("0")
                                                   : QStringLiteral("SUM(%1:%2)")
                                                         .arg(cellName(firstScreen, amountColumn),
                                                              cellName(row - 1, amountColumn));
        ++row;
        writeTotals(summary, row, quote.whole, u'=' + screens);
        return error != LXW_NO_ERROR ? error : summary.firstError();
    });
}
