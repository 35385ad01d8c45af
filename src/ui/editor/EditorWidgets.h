#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The editor's controls as it creates them: 宋体 12 pt for boxes, labels and frame captions
// (captions bold), unit labels in dark red, positions in twips.

QRect rectOf(const QRect &twipRect); // twips to pixels

// The client area of a window whose outer size (frame and caption bar included, as a classic
// desktop window measures it) is given in twips.
QSize WindowClientSize(int outerWidth, int outerHeight);

// A drop-down with an editable text part whose list only suggests values.
QComboBox *MakeEditableBox(QWidget *parent, const QString &name);
QLineEdit *MakeField(QWidget *parent, const QString &name);
QLabel *MakeLabel(QWidget *parent, const QString &text, const QRect &twipRect, bool unit = false);
QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption,
                        const QRect &twipRect);
QGroupBox *MakeFrame(QWidget *parent, const QString &name, const QString &caption,
                     const QRect &twipRect);
