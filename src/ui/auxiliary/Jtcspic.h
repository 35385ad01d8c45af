#pragma once

#include "UiContext.h"

#include <QDialog>

class QLabel;
class QScrollBar;

// The angle-steel table: a tall picture beside a scroll bar.
class Jtcspic : public QDialog {
    Q_OBJECT

public:
    explicit Jtcspic(const UiContext &context, QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QScrollBar *VScroll1 = nullptr;
};
