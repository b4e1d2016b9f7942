#pragma once
// Reads the frame number that every picture of tests/data/media/frames.mp4 carries: 12 bars
// across the width, bit 0 leftmost, white for 1 and black for 0.

#include "playback/TVideoPicture.h"

#include <QImage>

namespace od {

inline int FrameNumberOf(const QImage& aFrame) {
  if (aFrame.width() < 12 || aFrame.height() < 1) return -1;
  const int y = aFrame.height() / 2;
  int number = 0;
  for (int bit = 0; bit < 12; ++bit) {
    const int x = (2 * bit + 1) * aFrame.width() / 24; // the middle of the bar
    if (qGray(aFrame.pixel(x, y)) > 128) number |= 1 << bit;
  }
  return number;
}

// The same from a picture the player presented, straight from its luma plane (white is 235,
// black 16); -1 for a null picture.
inline int FrameNumberOf(const TVideoPicture& aPicture) {
  const QSize size = aPicture.Size();
  if (aPicture.isNull() || size.width() < 12 || size.height() < 1) return -1;
  const uchar* line = aPicture.Plane(0) + size_t(size.height() / 2) * size_t(aPicture.Pitch(0));
  int number = 0;
  for (int bit = 0; bit < 12; ++bit)
    if (line[(2 * bit + 1) * size.width() / 24] > 128) number |= 1 << bit;
  return number;
}

} // namespace od
