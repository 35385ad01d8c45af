/*
 * Turns an ordered list of control descriptions into Qt widgets under one window. CreateControls
 * walks the list once. For each control it finds the parent by name among the controls already
 * made, builds the widget by kind, registers its name, sets its font and applies its traits. It
 * then places the widget either at its given twip rect or beside an anchor control, and hides it
 * if asked. After the last control it fits the window to the screen.
 */
#include "ControlTable.h"

#include "ClickableImage.h"
#include "Fonts.h"
#include "NumberInput.h"
#include "ScreenFit.h"
#include "Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>

namespace {

// Room between a placed label and its field, in pixels.
constexpr int besideGap = 2;
// What a unit that fills the row leaves free before the frame's edge, in pixels.
constexpr int frameEdgeMargin = 8;

// Copies the application font with families, size, weight and italic each set explicitly. In Qt a
// font attribute that was set is not taken from the parent widget, so a button inside a bold frame
// stays at normal weight.
QFont applicationFontInFull() {
    QFont font = QApplication::font();
    // An empty families list falls back to a list holding the single family name.
    font.setFamilies(font.families().isEmpty() ? QStringList{font.family()} : font.families());
    font.setPointSizeF(font.pointSizeF());
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

// Yields nullptr for a kind outside the switch.
QWidget *createWidget(const ControlDescription &d, QWidget *parent) {
    switch (d.kind) {
    case ControlKind::Frame:
        return new QGroupBox(d.caption, parent);
    case ControlKind::Label:
        return new QLabel(d.caption, parent);
    case ControlKind::Field:
        return new QLineEdit(parent);
    case ControlKind::Picker: {
        auto *picker = new QComboBox(parent);
        picker->setEditable(true);
        return picker;
    }
    case ControlKind::Option:
        return new QRadioButton(d.caption, parent);
    case ControlKind::Check:
        return new QCheckBox(d.caption, parent);
    case ControlKind::Button:
        return new QPushButton(d.caption, parent);
    case ControlKind::Picture: {
        QLabel *picture = d.traits & Clickable ? new ClickableImage(parent) : new QLabel(parent);
        // For pictures, the caption holds the image's resource path.
        picture->setPixmap(QPixmap(d.caption));
        // The pixmap is stretched to whatever geometry the control gets.
        picture->setScaledContents(true);
        return picture;
    }
    case ControlKind::ScrollBar:
        return new QScrollBar(Qt::Vertical, parent);
    case ControlKind::StatusBar: {
        auto *bar = new QLabel(d.caption, parent);
        bar->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        bar->setIndent(4);
        bar->setProperty(windowEdgeBarProperty, true);
        return bar;
    }
    case ControlKind::ModelGrid: {
        auto *view = new QTableView(parent);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->verticalHeader()->hide();
        return view;
    }
    case ControlKind::Grid: {
        // For example, "A|B|C" gives three titled columns and no rows.
        const QStringList titles = d.caption.split(u'|');
        auto *grid = new QTableWidget(0, int(titles.size()), parent);
        grid->setHorizontalHeaderLabels(titles);
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setStretchLastSection(true);
        return grid;
    }
    }
    return nullptr;
}

void applyTraits(QWidget *widget, const ControlDescription &d) {
    // Only the Label kind takes alignment, wrap and colour; pictures and status bars are QLabels
    // too but keep their own settings.
    if (auto *label = qobject_cast<QLabel *>(widget); label && d.kind == ControlKind::Label) {
        label->setAlignment(d.alignment);
        label->setWordWrap(d.traits & WordWrap);
        // An invalid colour, the default, leaves the palette unchanged.
        if (d.textColour.isValid()) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, d.textColour);
            label->setPalette(palette);
        }
    }
    if (auto *picker = qobject_cast<QComboBox *>(widget)) {
        // A typed text is looked up as it stands: it never becomes a list entry, and it is never
        // completed into one ("nova" would become "NOVA", "室外全彩P1" "室外全彩P10"). Without a
        // completer the box also matches a finished text to its items case-sensitively only.
        picker->setInsertPolicy(QComboBox::NoInsert);
        picker->setCompleter(nullptr);
        if (d.traits & SuggestOnly) {
            // QComboBox treats a typed text that matches an item as a choice of that item once
            // the typing ends (Enter or leaving the box); here only a choice from the list is.
            QObject::disconnect(picker->lineEdit(), &QLineEdit::editingFinished, picker, nullptr);
        }
    }
    if (auto *button = qobject_cast<QPushButton *>(widget); button && (d.traits & NotDefault)) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    if (auto *field = qobject_cast<QLineEdit *>(widget); field && (d.traits & Password)) {
        field->setEchoMode(QLineEdit::Password);
        // The platform's own mask is a bullet; ours shows "*" for every character.
        field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    // A narrow field cuts off a long number without a sign of it; its whole text shows on
    // hovering, also while the field is disabled. A password is never shown.
    if (auto *picker = qobject_cast<QComboBox *>(widget))
        QObject::connect(picker->lineEdit(), &QLineEdit::textChanged, picker, &QWidget::setToolTip);
    else if (auto *field = qobject_cast<QLineEdit *>(widget); field && !(d.traits & Password))
        QObject::connect(field, &QLineEdit::textChanged, field, &QWidget::setToolTip);
    // Full-width digits are accepted in a combo box's line edit, a plain field or each cell of a
    // grid; other kinds ignore the trait.
    if (d.traits & NumberInput) {
        if (auto *picker = qobject_cast<QComboBox *>(widget))
            AcceptFullWidthDigits(picker->lineEdit());
        else if (auto *field = qobject_cast<QLineEdit *>(widget))
            AcceptFullWidthDigits(field);
        else if (auto *grid = qobject_cast<QTableWidget *>(widget))
            AcceptFullWidthDigitsInCells(grid);
    }
    if (d.traits & FillBackground)
        widget->setAutoFillBackground(true);
    if (d.traits & NoFocus)
        widget->setFocusPolicy(Qt::NoFocus);
    // When both NoFocus and ClickFocus are set, ClickFocus wins because it is applied later.
    if (d.traits & ClickFocus)
        widget->setFocusPolicy(Qt::ClickFocus);
    if (d.traits & Disabled)
        widget->setEnabled(false);
}

// Two pixels of slack over the text's advance in the widget's current font.
int textWidth(const QWidget *label, const QString &text) {
    return QFontMetrics(label->font()).horizontalAdvance(text) + 2;
}

// Converts the given twip rect to pixels. Other placements take the anchor's pixel geometry in the
// shared parent and the width of the caption text in the widget's own font, so the font must
// already be set.
QRect placedRect(const ControlDescription &d, const QWidget *widget, const QWidget *anchor,
                 const QWidget *parent) {
    const QRect given =
        twipsRect(d.twipRect.x(), d.twipRect.y(), d.twipRect.width(), d.twipRect.height());
    if (d.placement == Placement::Given)
        return given;
    // The anchor is non-null here: CreateControls passes null only for Given.
    const QRect field = anchor->geometry();
    const int width = textWidth(widget, d.caption);
    switch (d.placement) {
    case Placement::BeforeAnchor:
        // Example: a field at x 56 and a 30-pixel text give x 24, so the label ends at 53 and
        // leaves 54 and 55 as the gap.
        return QRect(field.left() - besideGap - width, field.top(), width, field.height());
    case Placement::AfterAnchor:
        // QRect::right() is left + width − 1, so the label starts two pixels past the field. The
        // given width, zero for an empty rect, serves as a minimum.
        return QRect(field.right() + 1 + besideGap, field.top(), std::max(given.width(), width),
                     field.height());
    case Placement::AfterAnchorToFrameEdge:
        // Example: a parent 289 pixels wide and a field ending at 145 give 289 − 145 − 8 = 136
        // pixels, unless the text is wider.
        return QRect(field.right() + 1 + besideGap, field.top(),
                     std::max(parent->width() - field.right() - frameEdgeMargin, width),
                     field.height());
    case Placement::Given:
        break;
    }
    return given;
}

} // namespace

ControlFont Song(double points, bool bold) {
    return ControlFont{ControlFont::Face::Song, points, bold};
}

// Converts the UTF-8 strings and picks a font by kind: bold Song 10.5 for frames,
// windowDefaultFont for buttons and plain Song 10.5 for the rest.
ControlDescription PlainControl(ControlKind kind, const char *name, const char *parent,
                                const char *caption, QRect rect, ControlTraits traits) {
    ControlDescription d{kind, QString::fromUtf8(name), QString::fromUtf8(parent),
                         QString::fromUtf8(caption), rect};
    d.font = kind == ControlKind::Frame    ? Song(10.5, true)
             : kind == ControlKind::Button ? windowDefaultFont
                                           : Song(10.5);
    d.traits = traits;
    return d;
}

ControlFont SongColumns(double points) {
    return ControlFont{ControlFont::Face::SongColumns, points, false};
}

// For example, ("Frame2", 3) gives "Frame2(3)".
QString IndexedName(const QString &array, int index) {
    return QStringLiteral("%1(%2)").arg(array).arg(index);
}

// Example: Form1's outer size of 12555 × 7185 less its 90 × 420 border gives a client area of
// 12465 × 6765 twips, then converted to pixels.
QSize ClientSizeForOuter(const QSize &outerTwips, const QSize &borderTwips) {
    return twipsSize(outerTwips.width() - borderTwips.width(),
                     outerTwips.height() - borderTwips.height());
}

void WindowControls::missing(const QString &name) {
    // qFatal ends the program with a message naming the control.
    qFatal("no control named %s of the kind asked for", qPrintable(name));
}

WindowControls CreateControls(QWidget *window, const QList<ControlDescription> &controls) {
    WindowControls created;
    for (const ControlDescription &d : controls) {
        // An empty parent means the window; any other parent must appear earlier in the list.
        QWidget *parent = d.parent.isEmpty() ? window : created.get<QWidget>(d.parent);
        QWidget *widget = createWidget(d, parent);
        // An unnamed control is not registered, so nothing can use it as a parent or anchor.
        if (!d.name.isEmpty()) {
            widget->setObjectName(d.name);
            created.byName_.insert(d.name, widget);
        }
        // The font is set before placement because placedRect measures the text in it.
        switch (d.font.face) {
        case ControlFont::Face::Inherited:
            break;
        case ControlFont::Face::Song:
            widget->setFont(SongFont(d.font.points, d.font.bold));
            break;
        case ControlFont::Face::SongColumns:
            widget->setFont(SongColumnsFont(d.font.points));
            break;
        case ControlFont::Face::WindowDefault:
            widget->setFont(applicationFontInFull());
            break;
        }
        applyTraits(widget, d);
        // A placed control finds its anchor among the controls already made.
        const QWidget *anchor =
            d.placement == Placement::Given ? nullptr : created.get<QWidget>(d.anchor);
        QRect rect = placedRect(d, widget, anchor, parent);
        // GrowToFit only raises the height, never lowers it.
        if (d.traits & GrowToFit)
            rect.setHeight(std::max(rect.height(), widget->sizeHint().height()));
        widget->setGeometry(rect);
        // Hidden controls are still created and placed; they only start out hidden.
        if (d.traits & Hidden)
            widget->hide();
    }
    // Runs once, after every control has been placed.
    FitWindowToScreen(window);
    return created;
}
