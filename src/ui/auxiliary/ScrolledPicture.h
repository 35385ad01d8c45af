#pragma once

class QScrollBar;
class QWidget;

// The viewers' scroll bar. Its position is a distance in twips, from 0 (the top of the
// picture) to the point where the bottom of the picture meets the bottom of the window. It
// reports a change after a click and when a dragged thumb is let go, not while dragging.
void SetPictureScrollRange(QScrollBar *scrollBar, int pictureHeightTwips, int visibleHeightTwips);

// Wheel turns over the picture scroll it as they would over its scroll bar.
void ScrollPictureByWheel(QWidget *picture, QScrollBar *scrollBar);

// Where a picture's top goes for a scroll position: the position in twips, upward.
int PictureTopForScroll(int scrollTwips);
