#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// A labelled field of a calculator panel: the field at its given place, the caption before it
// and the unit after it, each as wide as its text so that neighbours on one row never overlap.
struct PanelField {
    QLineEdit *field = nullptr;
    QLabel *caption = nullptr;
    QLabel *unit = nullptr;
};

enum class FieldRole { Input, Output };

// Output fields are disabled: they show results and take no typing. `unitWidthPx`, when given,
// reserves room for a unit label whose text grows at run time.
PanelField AddPanelField(QWidget *panel, const QString &objectName, const QRect &rect,
                         const QString &caption, const QString &unit, FieldRole role,
                         int unitWidthPx = 0);
