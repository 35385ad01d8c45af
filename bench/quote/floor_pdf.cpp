// The floor of `quote --format pdf`: a bare program that writes the same texts on one A4 page
// with QPdfWriter and the same face, each row's cells side by side with a rule under them.
#include "QuoteFloorRows.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QList<QStringList> rows = ReadQuoteRows(QString::fromLocal8Bit(argv[1]));
    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Noto Serif CJK SC"));
    font.setPointSizeF(9.5);
    font.setStyleStrategy(QFont::PreferNoShaping);
    painter.setFont(font);
    const int rowHeight = 80;
    const int cellWidth = 2100 / 8;
    int y = 0;
    for (const QStringList &row : rows) {
        for (int c = 0; c < row.size() && c < 8; ++c)
            painter.drawText(QRect(c * cellWidth, y, cellWidth, rowHeight), Qt::AlignVCenter,
                             row[c]);
        painter.drawLine(0, y + rowHeight, 8 * cellWidth, y + rowHeight);
        y += rowHeight;
    }
    return 0;
}
