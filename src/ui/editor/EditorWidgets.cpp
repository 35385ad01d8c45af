#include "EditorWidgets.h"

#include "Fonts.h"
#include "Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr double fieldPoints = 12;
constexpr double buttonPoints = 10.5;
const QColor unitColour(128, 64, 64);
// The frame and caption bar the outer sizes were measured with.
constexpr int chromeWidth = 120;
constexpr int chromeHeight = 480;
} // namespace

QSize WindowClientSize(int outerWidth, int outerHeight) {
    return twipsSize(outerWidth - chromeWidth, outerHeight - chromeHeight);
}

QRect rectOf(const QRect &twipRect) {
    return twipsRect(twipRect.x(), twipRect.y(), twipRect.width(), twipRect.height());
}

QComboBox *MakeEditableBox(QWidget *parent, const QString &name) {
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // The list only suggests values: a typed text is never completed into an item nor added to
    // the list, and Enter does not store it anywhere.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    // QComboBox treats a typed text that matches an item as a choice of that item once the
    // typing ends (Enter or leaving the box). Here only a choice from the list is a pick: a
    // typed name must not fill the fields.
    QObject::disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
    box->setFont(SongFont(fieldPoints));
    return box;
}

QLineEdit *MakeField(QWidget *parent, const QString &name) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFont(SongFont(fieldPoints));
    return edit;
}

QLabel *MakeLabel(QWidget *parent, const QString &text, const QRect &twipRect, bool unit) {
    auto *label = new QLabel(text, parent);
    label->setFont(SongFont(fieldPoints));
    label->setGeometry(rectOf(twipRect));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (unit) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, unitColour);
        label->setPalette(palette);
    }
    return label;
}

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption,
                        const QRect &twipRect) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(SongFont(buttonPoints));
    button->setGeometry(rectOf(twipRect));
    // In a dialog every button would otherwise be pressed by Enter in any text field.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QGroupBox *MakeFrame(QWidget *parent, const QString &name, const QString &caption,
                     const QRect &twipRect) {
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setFont(SongFont(fieldPoints, true));
    frame->setGeometry(rectOf(twipRect));
    // A frame covers what lies beneath it; the animation pictures show only above it.
    frame->setAutoFillBackground(true);
    return frame;
}
