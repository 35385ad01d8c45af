#pragma once

#include <QRect>
#include <QString>

class ClickableImage;
class QScrollBar;
class QWidget;

// A reference picture stretched to its box at the top-left of a viewer; it reports clicks.
ClickableImage *AddStretchedPicture(QWidget *window, const QString &objectName,
                                    const QString &resource, const QRect &rect);

// The viewers' scroll bar. Its position is a distance in twips, from 0 (the top of the
// picture) to the point where the bottom of the picture meets the bottom of the window. It
// reports a change after a click and when a dragged thumb is let go, not while dragging.
QScrollBar *AddPictureScrollBar(QWidget *window, const QRect &rect, int pictureHeightTwips,
                                int visibleHeightTwips);

// Where a picture's top goes for a scroll position: the position in twips, upward.
int PictureTopForScroll(int scrollTwips);
