#pragma once

#include "UiContext.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The update notes window: the running version and what changed so far. It holds no state;
// the text is rebuilt (replaced, then appended to) every time the window becomes active.
class NewNr : public QDialog {
    Q_OBJECT

public:
    explicit NewNr(const UiContext &context, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void activate();

    UiContext context_;

    QLabel *Label1;
    QLabel *Label2;
    QPushButton *Command1;
};
