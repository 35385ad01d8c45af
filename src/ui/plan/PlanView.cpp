/*
 * Draws the current install plan and lets the user zoom and pan it. The view's state is only a
 * zoom factor and an offset of the zoomed page from its fitted place. pageArea turns these two
 * values into the rectangle the plan is painted into. The wheel, key and drag handlers only adjust
 * zoom and offset and then schedule a repaint.
 */
#include "PlanView.h"

#include "PlanDrawing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
constexpr double leastZoom = 1;
constexpr double mostZoom = 64;
} // namespace

PlanView::PlanView(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    // paintEvent fills the whole rect itself, so Qt does not need to clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlanView::setPlan(std::optional<InstallPlan> plan) {
    plan_ = std::move(plan);
    update();
}

void PlanView::fitToWindow() {
    zoom_ = 1;
    offset_ = QPointF();
    update();
}

QRectF PlanView::pageArea() const {
    const QRectF fitted(QPointF(0, 0), QSizeF(size()));
    return QRectF(fitted.topLeft() * zoom_ + offset_, fitted.size() * zoom_);
}

void PlanView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!plan_)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    PaintInstallPlan(painter, *plan_, pageArea(), QRectF(rect()));
}

void PlanView::zoomAbout(QPointF point, double factor) {
    // Worked example: at zoom 1 with offset 0, a factor of 1.25 at pointer (100,0) makes the
    // offset 100 − 100×1.25 = −25. Page point 100 then maps to 100×1.25 − 25 = 100, so it stays
    // under the pointer.
    const double zoom = std::clamp(zoom_ * factor, leastZoom, mostZoom);
    // The page point under the pointer stays under it.
    offset_ = point - (point - offset_) * (zoom / zoom_);
    zoom_ = zoom;
    // Back at the fitted size, the page returns to its place, so earlier panning cannot leave it
    // shifted.
    if (zoom_ == leastZoom)
        offset_ = QPointF();
    update();
}

void PlanView::wheelEvent(QWheelEvent *event) {
    // angleDelta is in eighths of a degree, and one wheel notch is usually 120. Each notch
    // therefore scales by 1.25, and smaller deltas scale by a fraction of that.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomAbout(event->position(), std::pow(1.25, steps));
    event->accept();
}

void PlanView::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        dragFrom_ = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void PlanView::mouseMoveEvent(QMouseEvent *event) {
    if (!dragFrom_)
        return;
    // The offset moves by the pointer's travel since the last event, so the page follows the drag
    // one to one at any zoom.
    offset_ += event->position() - *dragFrom_;
    dragFrom_ = event->position();
    update();
}

void PlanView::mouseReleaseEvent(QMouseEvent *) {
    dragFrom_.reset();
    setCursor(Qt::OpenHandCursor);
}

void PlanView::keyPressEvent(QKeyEvent *event) {
    const QPointF centre = QRectF(rect()).center();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAbout(centre, 1.25);
        break;
    case Qt::Key_Minus:
        zoomAbout(centre, 0.8);
        break;
    case Qt::Key_0:
        fitToWindow();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
