/*
 * Shared drawing for the steel tables: a font factory, DrawTable, which lays out a heading row and
 * body rows column by column, and DrawCentredText for title bands. DrawTable sets the painter's
 * font and pen as it goes and returns the y just below its last row, where callers place what
 * follows. With rowRules set every body cell gets its own box; otherwise the body text is placed
 * by its digit height and one tall box per column is drawn after all rows.
 */
#include "TableDrawing.h"

#include <QFontMetrics>
#include <QPainter>

QFont TableStyle::font(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

namespace {

QList<QRect> cellRects(const QRect &area, const QList<TableColumn> &columns, int top, int height) {
    QList<QRect> cells;
    int left = area.left();
    for (qsizetype column = 0; column < columns.size(); ++column) {
        const bool last = column == columns.size() - 1;
        // Every column keeps its own width except the last, which runs to area.right(); in a 400
        // px area with columns of 96 and 116 px the last one gets 188.
        const int width = last ? area.right() + 1 - left : columns[column].width;
        cells.append(QRect(left, top, width, height));
        left += width;
    }
    return cells;
}

void drawCell(QPainter &painter, const QRect &cell, const QString &text) {
    painter.setPen(TableStyle::rule);
    // Shrinking by one keeps the one-pixel outline inside the cell, since drawRect reaches one
    // pixel past the rectangle's width and height.
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.setPen(TableStyle::ink);
    painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignCenter, text);
}

// Centres the digits themselves, not the font's line, in a row that is only a little taller
// than they are.
void drawBodyText(QPainter &painter, const QRect &cell, const QString &text) {
    const QFontMetrics metrics(painter.font());
    // In a 14 px row with digits 10 px tall the baseline sits at top + 12, leaving 2 px above and
    // below the digits.
    const int digitHeight = metrics.tightBoundingRect(QStringLiteral("0123456789")).height();
    const int baseline = cell.top() + (cell.height() + digitHeight) / 2;
    const int left = cell.left() + (cell.width() - metrics.horizontalAdvance(text)) / 2;
    painter.setPen(TableStyle::ink);
    painter.drawText(QPoint(left, baseline), text);
}

} // namespace

int DrawTable(QPainter &painter, const QRect &area, const QList<TableColumn> &columns,
              const QList<QStringList> &rows, const TableLayout &layout) {
    int top = area.top();
    painter.setFont(layout.headingFont);
    const QList<QRect> headings = cellRects(area, columns, top, layout.headingHeight);
    painter.fillRect(QRect(area.left(), top, area.width(), layout.headingHeight),
                     TableStyle::headingFill);
    for (qsizetype column = 0; column < columns.size(); ++column)
        drawCell(painter, headings[column], columns[column].heading);
    top += layout.headingHeight;

    painter.setFont(layout.bodyFont);
    const int bodyTop = top;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // Odd rows get a band behind them, so every second line is tinted.
        if (row % 2 == 1)
            painter.fillRect(QRect(area.left(), top, area.width(), layout.rowHeight),
                             TableStyle::band);
        const QList<QRect> cells = cellRects(area, columns, top, layout.rowHeight);
        for (qsizetype column = 0; column < columns.size(); ++column) {
            // value() gives an empty string for a row shorter than the column list.
            if (layout.rowRules)
                drawCell(painter, cells[column], rows[row].value(column));
            else
                drawBodyText(painter, cells[column], rows[row].value(column));
        }
        top += layout.rowHeight;
    }
    if (!layout.rowRules) {
        painter.setPen(TableStyle::rule);
        for (const QRect &column : cellRects(area, columns, bodyTop, top - bodyTop))
            painter.drawRect(column.adjusted(0, -1, -1, -1));
    }
    return top;
}

void DrawCentredText(QPainter &painter, const QRect &band, const QString &text, const QFont &font,
                     const QColor &colour) {
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(band, Qt::AlignCenter, text);
}
