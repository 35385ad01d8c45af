#pragma once

#include <QList>
#include <QRect>
#include <QString>

// The controls of frm_modifydata described as data: what kind each one is, its name, its
// caption, the frame it sits in and its place in twips. The window creates them all in one
// loop, so a control's position or caption is changed here and nowhere else.

enum class ControlKind {
    Frame,   // a captioned group (QGroupBox)
    Label,   // a caption or unit label
    Field,   // a single-line text field
    Picker,  // an editable drop-down list
    Option,  // a radio button; the options of one frame form one group
    Button,  // a command button
    Picture, // a stretched picture
};

enum class FontRole {
    ByKind,    // frames bold "宋体" 12 pt; labels, fields, pickers "宋体" 12 pt; others default
    SongBold,  // "确定"
    SongSmall, // "控制卡" at 10.5 pt
    WindowDefault, // buttons and options
};

struct ControlDescription {
    ControlKind kind;
    QString name;    // objectName ("Text2(0)"); empty for captions, which get Label1(n)
    QString parent;  // the frame's name; empty for the window itself
    QString caption; // the text of a label, button, option or frame; the resource of a picture
    QRect twipRect;  // left, top, width, height in twips, relative to the parent
    FontRole font = FontRole::ByKind;
    bool hidden = false;
};

// Every control of the window, parents before their children.
const QList<ControlDescription> &EstimateWindowControls();

// The outer window sizes, in twips: narrow shows the left part, wide the control-card panel.
inline constexpr int narrowWindowWidth = 6825;
inline constexpr int wideWindowWidth = 13440;
inline constexpr int windowHeight = 8100;
