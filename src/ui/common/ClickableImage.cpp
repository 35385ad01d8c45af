/*
 * Emits clicked when a left-button press and the following left release both land on the picture.
 */
#include "ClickableImage.h"

#include <QMouseEvent>

void ClickableImage::mousePressEvent(QMouseEvent *event) {
    // A press with any other button clears a pending left press.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickableImage::mouseReleaseEvent(QMouseEvent *event) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    event->accept();
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        emit clicked();
}
