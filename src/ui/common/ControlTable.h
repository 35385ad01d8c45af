#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Every window is built from a table of these: what kind each control is, its name, the frame
// it sits in, its caption and its place in twips. One loop creates them all, so a control's
// position or caption is changed in its window's table and nowhere else.

enum class ControlKind {
    Frame,     // a captioned group (QGroupBox)
    Label,     // a caption, a unit or a text shown
    Field,     // a single-line text field
    Picker,    // an editable drop-down list
    Option,    // a radio button; the options of one frame form one group
    Check,     // a check box
    Button,    // a command button
    Picture,   // a stretched picture; the caption is its resource
    ScrollBar, // a vertical scroll bar
    Grid,      // a table of rows; the caption holds its column titles, separated by "|"
    StatusBar, // a sunken line of status texts along a window's edge (a QLabel)
    ModelGrid, // a read-only table over a model its window sets (QTableView): rows are read
               // when shown, so a table of any length costs no widget per row
};

// The font a control asks for. Inherited sets nothing, so the control takes its parent's;
// WindowDefault is the application's font with every attribute set, so a control inside a bold
// frame does not take the frame caption's weight.
struct ControlFont {
    // SongColumns: 宋体 for texts aligned in columns of blanks (SongColumnsFont).
    enum class Face { Inherited, Song, SongColumns, WindowDefault };
    Face face = Face::Inherited;
    double points = 0;
    bool bold = false;
};
ControlFont Song(double points, bool bold = false);
ControlFont SongColumns(double points);
inline constexpr ControlFont windowDefaultFont{ControlFont::Face::WindowDefault};

// What sets a control apart beyond kind, place and font. Combine with |.
enum ControlTrait : unsigned {
    NoTrait = 0,
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    WordWrap = 1u << 2,
    // Not pressed by Enter in a dialog's text fields.
    NotDefault = 1u << 3,
    // A frame covers what lies beneath it.
    FillBackground = 1u << 4,
    // A picker whose list only suggests: a typed text counts as a pick only when chosen from
    // the list. (No picker ever completes a typed text.)
    SuggestOnly = 1u << 5,
    // An option or check box taller than given when its indicator and text need it.
    GrowToFit = 1u << 6,
    // Out of the Tab order: NoFocus takes no focus at all, ClickFocus only from the mouse.
    NoFocus = 1u << 7,
    ClickFocus = 1u << 8,
    // A field that shows "*" for every character typed.
    Password = 1u << 9,
    // A picture that reports a click (ClickableImage).
    Clickable = 1u << 10,
    // A field or picker that takes a number, or a grid whose editable cells all do: the
    // full-width digits, point and signs a Chinese input method types become ASCII
    // (AcceptFullWidthDigits). Never on password or name fields.
    NumberInput = 1u << 11,
};
using ControlTraits = unsigned;

// Where a label goes: at its given rectangle, or beside the field named as its anchor, as wide
// as its text, so that neighbours on one row never overlap. A unit after its field is at least
// as wide as its given width; one that fills the row reaches the frame's edge.
enum class Placement { Given, BeforeAnchor, AfterAnchor, AfterAnchorToFrameEdge };

struct ControlDescription {
    ControlKind kind;
    QString name;    // objectName, as the estimator knows the control ("Text2(0)"); may be empty
    QString parent;  // the frame's name; empty for the window itself
    QString caption; // the text of a label, button, option or frame; the resource of a picture
    QRect twipRect;  // left, top, width, height in twips, relative to the parent
    ControlFont font = {};
    ControlTraits traits = NoTrait;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter; // of a label's text
    QColor textColour = {}; // a label's; the palette's when invalid
    Placement placement = Placement::Given;
    QString anchor = {}; // the field a placed label belongs to
};

// A window as a table: its controls, parents before their children, and the allowance its
// outer sizes make for the caption bar and borders around the client area.
struct WindowTable {
    QSize borderTwips;
    QList<ControlDescription> controls;
};

// The windows added beside the first ones (quote, installer's sheet, project) share one style:
// a caption bar and thin borders around the client area, 宋体 10.5 with bold frame captions,
// and buttons in the window's own font.
inline constexpr QSize plainWindowBorderTwips(90, 390);
ControlDescription PlainControl(ControlKind kind, const char *name, const char *parent,
                                const char *caption, QRect rect, ControlTraits traits = NoTrait);

// "Text2(14)": the name of one element of a control array.
QString IndexedName(const QString &array, int index);

// The client area, in pixels, of a window whose outer size (caption bar and borders included,
// as a classic desktop window measures it) is given in twips.
QSize ClientSizeForOuter(const QSize &outerTwips, const QSize &borderTwips);

// The controls one loop created, found by name. Asking for a name that no control has, or for
// the wrong kind, is a fault in the window's own code and stops the program at once, in every
// build, so a misspelt name cannot go unnoticed.
class WindowControls {
public:
    template <typename T> T *get(const QString &name) const {
        return checked<T>(qobject_cast<T *>(byName_.value(name)), name);
    }
    QWidget *find(const QString &name) const { return byName_.value(name); }
    const QHash<QString, QWidget *> &all() const { return byName_; }

private:
    friend WindowControls CreateControls(QWidget *window, const QList<ControlDescription> &);
    template <typename T> static T *checked(T *widget, const QString &name) {
        if (!widget)
            missing(name);
        return widget;
    }
    [[noreturn]] static void missing(const QString &name);
    QHash<QString, QWidget *> byName_;
};

// The one creation loop: creates every described control on `window`, in table order. A
// window too large for its screen's free area scrolls inside itself (ScreenFit.h).
WindowControls CreateControls(QWidget *window, const QList<ControlDescription> &controls);
