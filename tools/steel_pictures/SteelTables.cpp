/*
 * Draws the steel reference pictures from SteelCsv rows, each at a fixed pixel size. Each function
 * picks and formats the cells it needs into rows of strings, works out heights so the content fits
 * its canvas, and hands the rows with a column list and a TableLayout to DrawTable. DrawTable
 * returns the y where its table ended, and the titles, name cells and footnotes that follow are
 * placed from it. The helpers in the anonymous namespace prepare a white canvas, set render hints,
 * format numbers, give DN sizes in inches and choose which angle sections to show.
 */
#include "SteelTables.h"

#include "TableDrawing.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <algorithm>

namespace {

QImage blankCanvas(int width, int height) {
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    return canvas;
}

void beginPainting(QPainter &painter) {
    // Rules are drawn without antialiasing so one-pixel lines stay sharp on whole pixels, while
    // text keeps smooth edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
}

QString trimmedNumber(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    // The check for a point keeps a whole number such as 100 from losing its zeros.
    while (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Welded pipe sizes are ordered and spoken of in inches as often as by DN.
QString inchesOf(const QString &nominal) {
    static const QHash<QString, QString> inches = {
        {"DN15", "1/2\""}, {"DN20", "3/4\""}, {"DN25", "1\""},  {"DN32", "1¼\""},
        {"DN40", "1½\""},  {"DN50", "2\""},   {"DN65", "2½\""}, {"DN80", "3\""},
        {"DN100", "4\""},  {"DN125", "5\""},  {"DN150", "6\""},
    };
    // A nominal size not in the map shows a dash.
    return inches.value(nominal, QStringLiteral("—"));
}

// The sections stocked and asked for in screen frames: equal angles up to 200 mm without
// the 60 and 150 mm series, the 9 mm walls and the heaviest 100 mm walls; unequal angles
// from 40 x 25 to 160 x 100 without the 45 x 28, 100 x 80 and 150 x 90 series.
bool isCommonAngle(int longLeg, int shortLeg, int thickness) {
    // Equal angles: ∠63×9 is dropped for its 9 mm wall, ∠100×14 as a 100 mm section thicker than
    // 12, ∠75×8 is kept. Unequal angles are judged by their legs alone, so ∠100×63 is kept and
    // ∠100×80 dropped.
    if (longLeg == shortLeg)
        return longLeg <= 200 && longLeg != 60 && longLeg != 150 && thickness != 9 &&
               !(longLeg == 100 && thickness > 12);
    return longLeg >= 40 && longLeg <= 160 && longLeg != 45 &&
           !(longLeg == 100 && shortLeg == 80) && longLeg != 150;
}

} // namespace

QImage DrawChannelTable(const SteelCsv &channels) {
    QImage canvas = blankCanvas(658, 611);
    QPainter painter(&canvas);
    beginPainting(painter);

    // Drawn as the angle table's body: no rules between rows, bands to follow a line, and
    // digits 11 px tall at 1x centred in rows just as tall, with one-line headings so that
    // every section still fits the picture's height.
    const int margin = 3;
    const int titleHeight = 24;
    const int footHeight = 18;
    const int headingHeight = 22;
    const int rowCount = int(channels.rows.size());
    // The rows share what is left of the 611 px after margins, title, foot and heading, 611 − 6 −
    // 24 − 18 − 22 = 541 px; 18 rows would get 30 px each, and the leftover pixel stays blank
    // below the foot.
    const int rowHeight =
        (canvas.height() - 2 * margin - titleHeight - footHeight - headingHeight) / rowCount;

    DrawCentredText(painter, QRect(0, margin, canvas.width(), titleHeight),
                    QStringLiteral("热轧普通槽钢规格及理论重量（GB/T 706）"),
                    TableStyle::font(17, true), TableStyle::titleInk);

    const int tableTop = margin + titleHeight;
    const int nameWidth = 64;
    // The table begins right of the name column, which is drawn on its own after DrawTable.
    const QRect table(margin + nameWidth, tableTop, canvas.width() - 2 * margin - nameWidth,
                      headingHeight + rowCount * rowHeight);
    QList<QStringList> rows;
    // The cells are taken in the order of the column list below.
    for (const QStringList &row : channels.rows)
        rows.append({channels.cell(row, "型号"), channels.cell(row, "h_mm"),
                     channels.cell(row, "b_mm"), channels.cell(row, "d_mm"),
                     channels.cell(row, "weight_kg_per_m")});
    // The last column's width of 0 is not used: DrawTable stretches the last column to the area's
    // right edge.
    const QList<TableColumn> columns = {
        {QStringLiteral("型号"), 96},           {QStringLiteral("高度 h (mm)"), 116},
        {QStringLiteral("腿宽 b (mm)"), 116},   {QStringLiteral("腰厚 d (mm)"), 116},
        {QStringLiteral("理论重量 (kg/m)"), 0},
    };
    TableLayout layout{headingHeight, rowHeight, TableStyle::font(13, true), TableStyle::font(15)};
    layout.rowRules = false;
    const int bottom = DrawTable(painter, table, columns, rows, layout);

    // The name holds for every row, so it stands once in a cell as tall as the table.
    const QRect nameHeading(margin, tableTop, nameWidth, headingHeight);
    // The name cells use the table's fill and rule colours, and their height comes from bottom, so
    // they match however many rows were drawn.
    painter.fillRect(nameHeading, TableStyle::headingFill);
    painter.setPen(TableStyle::rule);
    painter.drawRect(nameHeading.adjusted(0, 0, -1, -1));
    const QRect nameCell(margin, tableTop + headingHeight, nameWidth,
                         bottom - tableTop - headingHeight);
    painter.drawRect(nameCell.adjusted(0, 0, -1, -1));
    painter.setPen(TableStyle::ink);
    painter.setFont(TableStyle::font(13, true));
    painter.drawText(nameHeading, Qt::AlignCenter, QStringLiteral("名称"));
    painter.setFont(TableStyle::font(18, true));
    // A newline after each character stacks the name vertically in the tall, narrow cell.
    painter.drawText(nameCell, Qt::AlignCenter, QStringLiteral("热\n轧\n普\n通\n槽\n钢"));

    DrawCentredText(
        painter, QRect(0, bottom, canvas.width(), footHeight),
        QStringLiteral("型号数字为高度的厘米数；a、b、c 为同一高度的腿宽与腰厚由小到大；"
                       "理论重量按钢的密度 7.85 g/cm³ 计"),
        TableStyle::font(11), TableStyle::ink);
    return canvas;
}

QImage DrawAngleTable(const SteelCsv &angles) {
    QImage canvas = blankCanvas(372, 1040);
    QPainter painter(&canvas);
    beginPainting(painter);

    // Every digit stands at least 11 px tall at 1x: that fixes the row height, and the row
    // height fixes how many sections fit, so the picture keeps the sections a frame builder
    // buys and leaves out the rare ones.
    const int margin = 3;
    const int titleHeight = 26;
    const int legendHeight = 20;
    const int headingHeight = 22;
    const int rowHeight = 14;
    const int footHeight = 22;
    const int gap = 4;

    DrawCentredText(painter, QRect(0, margin, canvas.width(), titleHeight),
                    QStringLiteral("热轧角钢理论重量表（GB/T 706）"), TableStyle::font(16, true),
                    TableStyle::titleInk);
    DrawCentredText(painter, QRect(0, margin + titleHeight, canvas.width(), legendHeight),
                    QStringLiteral("等边角钢 ∠边宽×边厚，不等边角钢 ∠长边×短边×边厚"),
                    TableStyle::font(12), TableStyle::ink);

    QList<QStringList> rows;
    for (const QStringList &row : angles.rows) {
        const QString longLeg = angles.cell(row, "b_mm");
        const QString shortLeg = angles.cell(row, "b2_mm");
        const QString thickness = angles.cell(row, "d_mm");
        // Rows that fail isCommonAngle are left out before the halves are formed, so they take no
        // room.
        if (!isCommonAngle(longLeg.toInt(), shortLeg.toInt(), thickness.toInt()))
            continue;
        // Equal angles are told apart by comparing the leg texts, so an equal angle shows two
        // numbers and an unequal one three.
        const QString size = longLeg == shortLeg
                                 ? QStringLiteral("∠%1×%2").arg(longLeg, thickness)
                                 : QStringLiteral("∠%1×%2×%3").arg(longLeg, shortLeg, thickness);
        rows.append({size, angles.cell(row, "weight_kg_per_m")});
    }

    // Two column pairs side by side; the first takes the upper half of the list. The upper
    // half holds the short equal-angle sizes and the lower one the long unequal ones, so each
    // pair's size column is as wide as its own longest size, and the weights share the rest.
    TableLayout layout{headingHeight, rowHeight, TableStyle::font(12, true), TableStyle::font(16)};
    layout.rowRules = false;
    const QString sizeHeading = QStringLiteral("规格 (mm)");
    const QString weightHeading = QStringLiteral("重量 kg/m");
    const int cellPadding = 8;
    const auto sizeColumnWidth = [&](const QList<QStringList> &half) {
        int width = QFontMetrics(layout.headingFont).horizontalAdvance(sizeHeading);
        for (const QStringList &row : half)
            width = std::max(width, QFontMetrics(layout.bodyFont).horizontalAdvance(row[0]));
        return width + cellPadding;
    };
    // (n + 1) / 2 gives the first pair the extra row when the count is odd: 45 rows split into 23
    // and 22.
    const qsizetype firstHalf = (rows.size() + 1) / 2;
    const QList<QStringList> halves[] = {rows.mid(0, firstHalf), rows.mid(firstHalf)};
    const int sizeWidths[] = {sizeColumnWidth(halves[0]), sizeColumnWidth(halves[1])};
    // Both pairs get the same weight width: with size widths of 70 and 110 px, (372 − 6 − 4 − 70 −
    // 110) / 2 = 91 px each.
    const int weightWidth = (canvas.width() - 2 * margin - gap - sizeWidths[0] - sizeWidths[1]) / 2;
    const int tableTop = margin + titleHeight + legendHeight;
    int bottom = tableTop;
    int left = margin;
    for (int pair = 0; pair < 2; ++pair) {
        const QList<TableColumn> columns = {{sizeHeading, sizeWidths[pair]}, {weightHeading, 0}};
        const int pairWidth = sizeWidths[pair] + weightWidth;
        // Only the area's top, left and width matter to DrawTable, so its height is 0; bottom
        // keeps the lower end of the taller pair for the footnote.
        bottom = std::max(bottom, DrawTable(painter, QRect(left, tableTop, pairWidth, 0), columns,
                                            halves[pair], layout));
        left += pairWidth + gap;
    }
    DrawCentredText(painter, QRect(0, bottom + 2, canvas.width(), footHeight),
                    QStringLiteral("理论重量按钢的密度 7.85 g/cm³ 计"), TableStyle::font(15),
                    TableStyle::ink);
    return canvas;
}

QImage DrawPipeList(const SteelCsv &pipes) {
    QImage canvas = blankCanvas(684, 1096);
    QPainter painter(&canvas);
    beginPainting(painter);

    struct Group {
        QString title;
        QList<QStringList> rows;
    };
    QList<Group> groups = {
        {QStringLiteral("一、焊接钢管（低压流体输送用，按公称直径）"), {}},
        {QStringLiteral("二、无缝钢管　小口径（外径 32～60 mm）"), {}},
        {QStringLiteral("三、无缝钢管　中、大口径（外径 76 mm 以上）"), {}},
    };
    for (const QStringList &row : pipes.rows) {
        const QString nominal = pipes.cell(row, "公称直径");
        const double outer = pipes.cell(row, "outer_diameter_mm").toDouble();
        // A row with a nominal size is a welded pipe; the others go by outer diameter, so 57 mm
        // falls into the small group and 76 mm into the large one.
        const int group = !nominal.isEmpty() ? 0 : outer <= 60 ? 1 : 2;
        groups[group].rows.append({nominal.isEmpty() ? QStringLiteral("—") : nominal,
                                   pipes.cell(row, "outer_diameter_mm"), pipes.cell(row, "wall_mm"),
                                   pipes.cell(row, "weight_kg_per_m"),
                                   pipes.cell(row, "usual_length_m")});
    }

    const int margin = 8;
    const int titleHeight = 44;
    const int subtitleHeight = 24;
    const int groupTitleHeight = 34;
    const int headingHeight = 30;
    const int groupGap = 10;
    const int footHeight = 50;
    int rowTotal = 0;
    for (const Group &group : groups)
        rowTotal += int(group.rows.size());
    const int fixed = 2 * margin + titleHeight + subtitleHeight + footHeight +
                      int(groups.size()) * (groupTitleHeight + headingHeight + groupGap);
    // With 40 rows the fixed parts take 16 + 44 + 24 + 50 + 3 × 74 = 356 px, leaving 740 px, and
    // 740 / 40 gives rows of 18 px.
    const int rowHeight = (canvas.height() - fixed) / rowTotal;

    DrawCentredText(painter, QRect(0, margin, canvas.width(), titleHeight),
                    QStringLiteral("常用钢管规格表"), TableStyle::font(28, true),
                    TableStyle::titleInk);
    DrawCentredText(painter, QRect(0, margin + titleHeight, canvas.width(), subtitleHeight),
                    QStringLiteral("外径、壁厚单位为毫米，重量为每米理论重量，长度为通常供货长度"),
                    TableStyle::font(15), TableStyle::ink);

    const QList<TableColumn> columns = {
        {QStringLiteral("公称直径"), 130},   {QStringLiteral("外径 (mm)"), 130},
        {QStringLiteral("壁厚 (mm)"), 130},  {QStringLiteral("重量 (kg/m)"), 140},
        {QStringLiteral("通常长度 (m)"), 0},
    };
    const TableLayout layout{headingHeight, rowHeight, TableStyle::font(16, true),
                             TableStyle::font(17)};
    int top = margin + titleHeight + subtitleHeight;
    for (const Group &group : groups) {
        painter.setFont(TableStyle::font(18, true));
        painter.setPen(TableStyle::titleInk);
        painter.drawText(QRect(margin + 4, top, canvas.width() - 2 * margin, groupTitleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, group.title);
        top += groupTitleHeight;
        // Each group starts where the one before ended, plus groupGap.
        top = DrawTable(painter, QRect(margin, top, canvas.width() - 2 * margin, 0), columns,
                        group.rows, layout);
        top += groupGap;
    }
    painter.setFont(TableStyle::font(15));
    painter.setPen(TableStyle::ink);
    painter.drawText(QRect(margin, top, canvas.width() - 2 * margin, footHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("理论重量 = (外径 − 壁厚) × 壁厚 × 0.02466 kg/m，"
                                    "与本软件“钢管重量计算”一致。\n"
                                    "整根重量 = 每米重量 × 长度。"));
    return canvas;
}

QImage DrawPipeTable(const SteelCsv &pipes) {
    QImage canvas = blankCanvas(685, 723);
    QPainter painter(&canvas);
    beginPainting(painter);
    // The viewer stretches this picture to 684 x 1096. Drawn on a canvas of that shape and
    // squeezed into the picture's height, it comes out of the stretch with upright letters
    // and true proportions.
    const QSize shown(canvas.width(), 1096);
    // Everything after this is laid out in 1096 px tall coordinates and drawn at 723 / 1096, about
    // 0.66 of that height.
    painter.scale(1.0, double(canvas.height()) / shown.height());

    QList<QStringList> rows;
    for (const QStringList &row : pipes.rows) {
        const QString nominal = pipes.cell(row, "公称直径");
        // Only welded pipes, the rows with a nominal size, go into this table.
        if (nominal.isEmpty())
            continue;
        const double weight = pipes.cell(row, "weight_kg_per_m").toDouble();
        const double length = pipes.cell(row, "usual_length_m").toDouble();
        // The last cell is the weight of a whole length: 1.63 kg/m at 6 m gives 9.78.
        rows.append({nominal, inchesOf(nominal),
                     pipes.cell(row, "outer_diameter_mm") + QStringLiteral(" × ") +
                         pipes.cell(row, "wall_mm"),
                     pipes.cell(row, "weight_kg_per_m"), trimmedNumber(weight * length, 2)});
    }

    const int margin = 12;
    const int titleHeight = 72;
    const int headingHeight = 72;
    const int footHeight = 84;
    // The row height is worked out from the 1096 px height because the scale set above already
    // maps it onto the canvas.
    const int rowHeight =
        (shown.height() - 2 * margin - titleHeight - headingHeight - footHeight) / int(rows.size());

    DrawCentredText(painter, QRect(0, margin, canvas.width(), titleHeight),
                    QStringLiteral("焊接钢管公称直径与外径、壁厚、重量对照表"),
                    TableStyle::font(28, true), TableStyle::titleInk);
    const QList<TableColumn> columns = {
        {QStringLiteral("公称直径"), 110},          {QStringLiteral("英制"), 90},
        {QStringLiteral("外径 × 壁厚\n(mm)"), 170}, {QStringLiteral("理论重量\n(kg/m)"), 140},
        {QStringLiteral("每根重量\n(6 m, kg)"), 0},
    };
    const int bottom = DrawTable(
        painter, QRect(margin, margin + titleHeight, canvas.width() - 2 * margin, 0), columns, rows,
        {headingHeight, rowHeight, TableStyle::font(19, true), TableStyle::font(22)});
    painter.setFont(TableStyle::font(17));
    painter.setPen(TableStyle::ink);
    painter.drawText(QRect(margin, bottom, canvas.width() - 2 * margin, footHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("公称直径 DN 为管子的名义内径，实际外径见上表。\n"
                                    "点击图片可切换到常用钢管规格表。"));
    return canvas;
}
