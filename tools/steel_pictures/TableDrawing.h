#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QStringList>

class QPainter;

// The look shared by every reference table: one family, ruled cells, a tinted heading row and
// light bands on every other row so a line can be followed across.
namespace TableStyle {
QFont font(int pixelSize, bool bold = false);
inline const QColor ink{0x1a, 0x1a, 0x1a};
inline const QColor rule{0x8a, 0x94, 0xa3};
inline const QColor headingFill{0xd9, 0xe4, 0xf2};
inline const QColor titleInk{0x0b, 0x3d, 0x7a};
inline const QColor band{0xf3, 0xf6, 0xfa};
} // namespace TableStyle

struct TableColumn {
    QString heading; // may hold a line feed for a two-line heading
    int width;       // pixels; the last column takes what is left
};

struct TableLayout {
    int headingHeight;
    int rowHeight;
    QFont headingFont;
    QFont bodyFont;
    // Without rules between body rows the bands alone guide the eye, so a row can be barely
    // taller than its digits and no rule ever cuts through one.
    bool rowRules = true;
};

// Draws the heading row and the body rows from the top of `area`; returns the y just below
// the last row.
int DrawTable(QPainter &painter, const QRect &area, const QList<TableColumn> &columns,
              const QList<QStringList> &rows, const TableLayout &layout);

// A centred line of text in its own band.
void DrawCentredText(QPainter &painter, const QRect &band, const QString &text, const QFont &font,
                     const QColor &colour);
