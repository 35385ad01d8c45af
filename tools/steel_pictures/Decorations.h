#pragma once

#include <QImage>

constexpr int bannerFrameCount = 5;

// One frame of the calculator window's banner (2150 x 180): a slogan that slides to the left
// and comes round again, so the five frames loop without a jump.
QImage DrawBannerFrame(int frame);
