#pragma once

#include "InstallPlan.h"

#include <QPointF>
#include <QWidget>
#include <optional>

// The sheet's picture on screen: the wheel zooms about the pointer, dragging pans, and fit
// shows the whole page again.
class PlanView : public QWidget {
    Q_OBJECT

public:
    explicit PlanView(QWidget *parent = nullptr);

    void setPlan(std::optional<InstallPlan> plan);
    void fitToWindow();
    double zoom() const { return zoom_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void zoomAbout(QPointF point, double factor);
    QRectF pageArea() const;

    std::optional<InstallPlan> plan_;
    double zoom_ = 1;
    QPointF offset_; // of the zoomed page from its fitted place
    std::optional<QPointF> dragFrom_;
};
