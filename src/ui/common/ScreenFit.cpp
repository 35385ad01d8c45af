/*
 * Keeps a window larger than its screen's free area usable: its controls move onto a surface
 * inside a scroll area and the window shrinks to what fits. One ScreenFit per window, kept among
 * its children, watches the window's Show and Resize events; the first too-large check reparents
 * the direct child controls, after which size requests go to the surface and the window is sized
 * around it. Bars marked with windowEdgeBarProperty stay outside the scroll area at the bottom
 * edge, and applying_ keeps the filter from reacting to resizes made here.
 */
#include "ScreenFit.h"

#include "ScreenPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// Room for the caption bar and the borders until the window manager has framed the window.
constexpr QSize frameAllowance(16, 40);

class ScreenFit : public QObject {
public:
    // Parented to the window, so it lives as long as the window and of() finds it.
    explicit ScreenFit(QWidget *window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    static ScreenFit *of(const QWidget *window) {
        for (QObject *child : window->children())
            if (auto *fit = dynamic_cast<ScreenFit *>(child))
                return fit;
        return nullptr;
    }

    QWidget *surface() const { return surface_ ? surface_ : window_; }

    void setClientSize(const QSize &client, bool fixed) {
        // Once scrolling, the requested size goes to the surface and the window is sized around
        // it; before that the window takes it directly and is checked afterwards.
        if (surface_) {
            fixed_ = fixed;
            wanted_ = client;
            surface_->resize(surfaceSize());
            sizeWindow();
            return;
        }
        applying_ = true;
        if (fixed)
            window_->setFixedSize(client);
        else
            window_->resize(client);
        applying_ = false;
        fitIfTooLarge();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != window_ || applying_)
            return false;
        if (event->type() == QEvent::Show) {
            fitIfTooLarge();
            if (surface_)
                keepFrameOnScreen();
        } else if (event->type() == QEvent::Resize) {
            if (!surface_) {
                fitIfTooLarge();
            } else if (beyondScreen(window_->size())) {
                // The window's own code asked for more room than the screen has.
                wanted_ = window_->size();
                surface_->resize(surfaceSize());
                sizeWindow();
            } else {
                layOut();
            }
        }
        return false;
    }

private:
    QRect availableArea() const {
        const QScreen *screen = window_->screen();
        return screen ? screen->availableGeometry() : QRect();
    }

    QSize frameExtra() const {
        const QSize extra = window_->frameGeometry().size() - window_->size();
        // An unframed window reports no extra size; then frameAllowance is used.
        return extra.width() <= 0 && extra.height() <= 0 ? frameAllowance : extra;
    }

    bool beyondScreen(const QSize &client) const {
        const QRect area = availableArea();
        if (area.isEmpty())
            return false;
        const QSize framed = client + frameExtra();
        return framed.width() > area.width() || framed.height() > area.height();
    }

    void fitIfTooLarge() {
        if (surface_ || !beyondScreen(window_->size()))
            return;
        // Equal minimum and maximum sizes mean a fixed window, which stays fixed once scrolling.
        fixed_ = window_->minimumSize() == window_->maximumSize();
        wanted_ = window_->size();
        QWidget *focused = window_->focusWidget();

        scroll_ = new QScrollArea(window_);
        scroll_->setObjectName(QStringLiteral("screenFitScroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        surface_ = new QWidget;
        surface_->setObjectName(QStringLiteral("controlSurface"));
        // Only direct children move, taking their own children along; the scroll area and separate
        // top-level windows stay.
        for (QWidget *child :
             window_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child == scroll_ || child->isWindow())
                continue;
            if (child->property(windowEdgeBarProperty).toBool()) {
                edgeBars_.append(child);
                continue;
            }
            // A new parent hides a control; one that was not hidden on purpose shows again.
            const bool hiddenOnPurpose =
                child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
            child->setParent(surface_);
            child->setVisible(!hiddenOnPurpose);
        }
        surface_->resize(surfaceSize());
        scroll_->setWidget(surface_);
        scroll_->show();
        // Reparenting loses focus, so the control that had it takes it back.
        if (focused && surface_->isAncestorOf(focused))
            focused->setFocus();
        sizeWindow();
    }

    // As large as the screen's free area allows, and no larger than the controls need with
    // the scroll bars they then need.
    void sizeWindow() {
        const QSize room = availableArea().size() - frameExtra() - QSize(0, edgeBarsHeight());
        const QSize wanted = surfaceSize();
        const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
        // Each scroll bar takes room the other axis may need. With room 800 by 600, bar 16 and
        // wanted 790 by 700: down is true, across is 806 > 800 so true, and the size is 800 by
        // 600; with wanted 790 by 500 neither bar is needed and the size is 790 by 500.
        bool down = wanted.height() > room.height();
        const bool across = wanted.width() + (down ? bar : 0) > room.width();
        down = down || (across && wanted.height() + bar > room.height());
        const QSize size(std::min(wanted.width() + (down ? bar : 0), room.width()),
                         std::min(wanted.height() + (across ? bar : 0), room.height()) +
                             edgeBarsHeight());
        applying_ = true;
        // A fixed window is fixed at the fitted size; otherwise the minimum is cleared so the
        // window can be smaller than before.
        if (fixed_) {
            window_->setFixedSize(size);
        } else {
            window_->setMinimumSize(0, 0);
            window_->resize(size);
        }
        applying_ = false;
        layOut();
        if (window_->isVisible())
            keepFrameOnScreen();
    }

    // A status bar along the window's bottom edge stays there, below the scrolled controls, so
    // what it says is seen without scrolling.
    int edgeBarsHeight() const {
        int height = 0;
        for (const QWidget *bar : edgeBars_)
            height += bar->height();
        return height;
    }

    // The edge bars take part of the wanted client height; the surface gets the rest.
    QSize surfaceSize() const { return wanted_ - QSize(0, edgeBarsHeight()); }

    void layOut() {
        // Bars stack upward from the bottom edge in list order and are raised above the scroll
        // area.
        int bottom = window_->height();
        scroll_->setGeometry(0, 0, window_->width(), bottom - edgeBarsHeight());
        for (QWidget *bar : edgeBars_) {
            bottom -= bar->height();
            bar->setGeometry(0, bottom, window_->width(), bar->height());
            bar->raise();
        }
    }

    // The caption bar stays where the mouse can reach it.
    void keepFrameOnScreen() {
        const QRect area = availableArea();
        const QRect frame(window_->pos(), window_->size() + frameExtra());
        if (!area.isEmpty() && !area.contains(frame))
            window_->move(CentredFrameOnScreen(frame.size(), area));
    }

    QWidget *window_;
    QScrollArea *scroll_ = nullptr;
    QList<QWidget *> edgeBars_;
    QWidget *surface_ = nullptr;
    QSize wanted_;
    bool fixed_ = false;
    bool applying_ = false;
};

// Creates the window's ScreenFit on first use and returns the same one afterwards.
ScreenFit *fitOf(QWidget *window) {
    ScreenFit *fit = ScreenFit::of(window);
    return fit ? fit : new ScreenFit(window);
}

} // namespace

void FitWindowToScreen(QWidget *window) {
    if (window->isWindow())
        fitOf(window);
}

void SetClientSize(QWidget *window, const QSize &client, bool fixed) {
    fitOf(window)->setClientSize(client, fixed);
}

QWidget *ControlSurface(QWidget *window) {
    // Without a fit, or before it scrolls, controls sit on the window itself.
    const ScreenFit *fit = ScreenFit::of(window);
    return fit ? fit->surface() : window;
}
