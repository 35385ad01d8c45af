#pragma once

#include "UiContext.h"

#include <QDialog>
#include <QPixmap>

// The channel-steel table: one picture on the window's background, shown as it is.
class Cgpic : public QDialog {
    Q_OBJECT

public:
    explicit Cgpic(const UiContext &context, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap background_;
};
