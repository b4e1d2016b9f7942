#include "windows/DesignScale.h"

#include <QFontMetricsF>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace od {

namespace {
// The design font's average letter width and line height, in pixels.
constexpr double DesignLetterWidth = 6.0;
constexpr double DesignLineHeight = 13.5;

double LetterWidth(const QWidget* aWidget) {
  static const QString letters =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return QFontMetricsF(aWidget->font()).horizontalAdvance(letters) / letters.size();
}
} // namespace

double DesignScaleX(const QWidget* aWidget) {
  return std::max(1.0, LetterWidth(aWidget) / DesignLetterWidth);
}

double DesignScaleY(const QWidget* aWidget) {
  return std::max(1.0, QFontMetricsF(aWidget->font()).height() / DesignLineHeight);
}

int ScaledX(int aPixels, const QWidget* aWidget) {
  return static_cast<int>(std::lround(aPixels * DesignScaleX(aWidget)));
}

int ScaledY(int aPixels, const QWidget* aWidget) {
  return static_cast<int>(std::lround(aPixels * DesignScaleY(aWidget)));
}

} // namespace od
