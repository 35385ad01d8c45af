#pragma once

#include "UiContext.h"

#include <QDialog>

class ClickableImage;
class QLabel;
class QScrollBar;

// Round steel pipes: two pictures in one place, the list of common sizes ("图片1") and the
// table by nominal diameter ("图片2"). A click on the one on show switches to the other; both
// scroll together, so a switch keeps the place.
class Yggg : public QDialog {
    Q_OBJECT

public:
    explicit Yggg(const UiContext &context, QWidget *parent = nullptr);

    ClickableImage *Image1 = nullptr;
    ClickableImage *Image2 = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QLabel *Picture1 = nullptr; // names the picture on show

private:
    void showPicture(ClickableImage *shown, ClickableImage *hidden, const QString &name);
};
