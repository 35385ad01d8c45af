#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

// A document on A4 pages for the customer: texts and boxes placed in millimetres from the top
// left of the printable area, flowing onto as many pages as they need. Each page ends with
// "第 n 页 共 m 页"; each page after the first starts with what setRepeat() draws (a running
// head, a table's column titles). The quote draws itself through it, and so can any other
// document of several pages (a project's quote).
//
//     QString drawn = PaintPaged(painter, page, dotsPerMm, [&] { return writer.newPage(); },
//                                [&](PageFlow &flow) {
//                                    flow.keep(7);
//                                    flow.text(0, flow.y, 40, 7, QStringLiteral("…"), font,
//                                              Qt::AlignLeft);
//                                    flow.y += 7;
//                                });
class PageFlow {
public:
    // `pageCount` 0 while the pages are being counted.
    PageFlow(QPainter &painter, const QRectF &page, double dotsPerMm, std::function<bool()> newPage,
             int pageCount);

    double width() const; // of the printable area, mm
    double mm(double millimetres) const { return millimetres * dots_; }
    const QString &drawn() const { return drawn_; }
    QPainter &painter() { return painter_; }

    // The position on the current page where the next block goes, mm from the top.
    double y = 0;

    // Starts the next page unless `height` mm still fit above the page number.
    void keep(double height);
    // What every following page starts with; it draws at flow.y and moves it on.
    void setRepeat(std::function<void(PageFlow &)> head) { repeat_ = std::move(head); }
    // The page number's texts: %1 the page and %2 the pages, and %1 alone while counting.
    void setPageTexts(const QString &pageOf, const QString &page) {
        pageOf_ = pageOf;
        pageOnly_ = page;
    }

    // One line of text in a box, elided with "…" when it cannot fit.
    void text(double x, double y, double w, double h, const QString &text, const QFont &font,
              Qt::Alignment align);
    // Text that wraps inside a box `w` wide, at least `h` high; returns the height it takes.
    double wrappedText(double x, double y, double w, double h, const QString &text,
                       const QFont &font, Qt::Alignment align = Qt::AlignLeft);
    // The height wrappedText would take, without drawing.
    double wrappedHeight(double w, double h, const QString &text, const QFont &font);
    void box(double x, double y, double w, double h);
    void line(double x1, double y1, double x2, double y2);
    void image(double x, double y, double w, double h, const QImage &picture);

    // Ends the last page; returns how many pages there are.
    int finish();

private:
    void footer();
    QRectF rect(double x, double y, double w, double h) const;

    QPainter &painter_;
    QRectF page_;
    double dots_;
    std::function<bool()> newPage_;
    std::function<void(PageFlow &)> repeat_;
    int pageCount_;
    int pageNumber_ = 1;
    QString pageOf_ = QStringLiteral("第 %1 页 共 %2 页");
    QString pageOnly_ = QStringLiteral("第 %1 页");
    QString drawn_;
};

// The Song face the windows use, or its installed substitute.
QFont DocumentFont(double pointSize, bool bold = false);

// Lays the document out twice: once on a scratch device of the same resolution to count its
// pages, then on `painter` with "第 n 页 共 m 页". `newPage` starts the next page on the device
// (QPdfWriter::newPage, QPrinter::newPage). Returns every text drawn, for the PDF's text layer.
QString PaintPaged(QPainter &painter, const QRectF &page, double dotsPerMm,
                   const std::function<bool()> &newPage,
                   const std::function<void(PageFlow &)> &draw);
