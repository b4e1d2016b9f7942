#include "windows/DesignScale.h"

#include <QFontMetricsF>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
// Line height, in pixels, of the 11-pixel font the designs were drawn with.
constexpr double DesignLineHeight = 14.0;
} // namespace

double DesignScale(const QWidget* aWidget) {
  const double height = QFontMetricsF(aWidget->font()).height();
  return std::max(1.0, height / DesignLineHeight);
}

int Scaled(int aPixels, const QWidget* aWidget) {
  return static_cast<int>(std::lround(aPixels * DesignScale(aWidget)));
}
