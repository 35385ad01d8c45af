// The floor of `quote --format xlsx`: a bare libxlsxwriter program that writes the same cells,
// numbers as numbers and each line's amount as a formula with its value.
#include "QuoteFloorRows.h"

#include <QCoreApplication>

#include <xlsxwriter.h>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QList<QStringList> rows = ReadQuoteRows(QString::fromLocal8Bit(argv[1]));
    lxw_workbook *book = workbook_new(argv[2]);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString &cell = rows[r][c];
            bool number = false;
            const double value = cell.toDouble(&number);
            if (number && c == 7 && r > 0)
                worksheet_write_formula_num(
                    sheet, r, c,
                    QStringLiteral("=ROUND(E%1*G%1,2)").arg(r + 1).toUtf8().constData(), nullptr,
                    value);
            else if (number)
                worksheet_write_number(sheet, r, c, value, nullptr);
            else if (!cell.isEmpty())
                worksheet_write_string(sheet, r, c, cell.toUtf8().constData(), nullptr);
        }
    }
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}
