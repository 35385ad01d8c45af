#pragma once

#include "UiContext.h"

#include <QDialog>

// The channel-steel table: one picture on the window's background, shown as it is.
class Cgpic : public QDialog {
    Q_OBJECT

public:
    explicit Cgpic(const UiContext &context, QWidget *parent = nullptr);
};
