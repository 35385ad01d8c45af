/*
 * Creates a line edit on a panel with an optional caption label to its left and an optional unit
 * label to its right. Each label is sized to its text in Song 9 and kept two pixels off the field.
 * The three pointers come back together, null for a label that was not made.
 */
#include "PanelFields.h"

#include "Fonts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

namespace {

// Room between a caption or unit and its field, in pixels.
constexpr int gap = 2;

QLabel *addLabel(QWidget *panel, const QString &text) {
    auto *label = new QLabel(text, panel);
    label->setFont(SongFont(9));
    return label;
}

int textWidth(const QLabel *label) {
    // Two pixels of slack over the measured advance of the text.
    return QFontMetrics(label->font()).horizontalAdvance(label->text()) + 2;
}

} // namespace

PanelField AddPanelField(QWidget *panel, const QString &objectName, const QRect &rect,
                         const QString &caption, const QString &unit, FieldRole role,
                         int unitWidthPx) {
    PanelField added;
    added.field = new QLineEdit(panel);
    added.field->setObjectName(objectName);
    added.field->setGeometry(rect);
    added.field->setEnabled(role == FieldRole::Input);

    if (!caption.isEmpty()) {
        added.caption = addLabel(panel, caption);
        const int width = textWidth(added.caption);
        added.caption->setGeometry(rect.left() - gap - width, rect.top(), width, rect.height());
        added.caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // With unitWidthPx above zero, the unit label is made even for an empty text, holding its
    // width for a text set later.
    if (!unit.isEmpty() || unitWidthPx > 0) {
        added.unit = addLabel(panel, unit);
        // For example, a unitWidthPx of 80 and a text 30 pixels wide give 80.
        const int width = std::max(unitWidthPx, textWidth(added.unit));
        // QRect::right() is left + width − 1, hence the +1 to start just past the field.
        added.unit->setGeometry(rect.right() + 1 + gap, rect.top(), width, rect.height());
        added.unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return added;
}
