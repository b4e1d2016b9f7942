/*
 * Chooses colours by measured contrast and paints icons and a header style sheet with them.
 * Luminance feeds ContrastRatio and isDarkPalette, and Legible tries its candidate colours in turn
 * by that ratio. TransportIcon recolours a style's icon only when the icon theme lacks it and the
 * palette is dark. SetTransportIcon stores the icon's number on the button, where an event filter
 * reads it back to build the icon again after a palette change.
 */
#include "windows/ThemeColors.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace od {

namespace {

// Undoes the sRGB transfer curve for one channel from 0 to 1, as luminance is a sum of linear
// light: 0.5 gives about 0.214.
double Channel(double aValue) {
  return aValue <= 0.04045 ? aValue / 12.92 : std::pow((aValue + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1. Alpha plays no part.
double Luminance(const QColor& aColor) {
  const QColor c = aColor.toRgb();
  return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

// The name an icon theme gives each transport icon a style asks it for (freedesktop's icon
// naming): where the theme has it, the style's icon is the theme's.
QString ThemeName(QStyle::StandardPixmap aIcon) {
  switch (aIcon) {
  case QStyle::SP_MediaPlay:
    return QStringLiteral("media-playback-start");
  case QStyle::SP_MediaPause:
    return QStringLiteral("media-playback-pause");
  case QStyle::SP_MediaStop:
    return QStringLiteral("media-playback-stop");
  case QStyle::SP_MediaSeekForward:
    return QStringLiteral("media-seek-forward");
  case QStyle::SP_MediaSeekBackward:
    return QStringLiteral("media-seek-backward");
  case QStyle::SP_MediaSkipForward:
    return QStringLiteral("media-skip-forward");
  case QStyle::SP_MediaSkipBackward:
    return QStringLiteral("media-skip-backward");
  case QStyle::SP_MediaVolume:
    return QStringLiteral("audio-volume-medium");
  case QStyle::SP_MediaVolumeMuted:
    return QStringLiteral("audio-volume-muted");
  case QStyle::SP_BrowserReload:
    return QStringLiteral("view-refresh");
  // An empty name makes TransportIcon skip the theme lookup and go by the palette alone.
  default:
    return QString();
  }
}

// aIcon with every size it has drawn in aColor, its shape (the alpha) kept.
QIcon Tinted(const QIcon& aIcon, const QColor& aColor) {
  QIcon tinted;
  QList<QSize> sizes = aIcon.availableSizes();
  // An icon may list no sizes, for instance when it is drawn on demand; without one here the
  // result would be an empty icon.
  if (sizes.isEmpty()) sizes << QSize(32, 32);
  for (const QSize& size : std::as_const(sizes)) {
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
      QPixmap pixmap = aIcon.pixmap(size, mode);
      if (pixmap.isNull()) continue;
      QPainter painter(&pixmap);
      // SourceIn multiplies the fill by the alpha already in the pixmap, so transparent pixels
      // stay transparent and soft edges stay soft.
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      QColor color = aColor;
      if (mode == QIcon::Disabled) color.setAlphaF(0.45);
      painter.fillRect(pixmap.rect(), color);
      // Painting must be over before the icon takes its copy of the pixmap.
      painter.end();
      tinted.addPixmap(pixmap, mode);
    }
  }
  return tinted;
}

// Holds the QStyle::StandardPixmap as an int; its presence also tells that the button has its
// filter.
const char* const kIconProperty = "od-transport-icon";

// Draws a button's transport icon again when its palette changes.
class TIconKeeper : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aEvent->type() == QEvent::PaletteChange) {
      // The cast holds because SetTransportIcon, the one place that installs this filter, takes a
      // button.
      auto* button = static_cast<QAbstractButton*>(aWatched);
      button->setIcon(TransportIcon(
          button, static_cast<QStyle::StandardPixmap>(button->property(kIconProperty).toInt())));
    }
    // The event is not consumed, so the button still handles its own palette change.
    return QObject::eventFilter(aWatched, aEvent);
  }
};

} // namespace

double ContrastRatio(const QColor& aOne, const QColor& aOther) {
  const double one = Luminance(aOne);
  const double other = Luminance(aOther);
  // The 0.05 also keeps the divisor above zero when one colour is black.
  return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

bool isDarkPalette(const QPalette& aPalette) {
  return Luminance(aPalette.color(QPalette::Window)) <
         Luminance(aPalette.color(QPalette::WindowText));
}

QColor Legible(const QColor& aWanted, const QColor& aBackground, const QColor& aFallback,
               double aRatio) {
  if (ContrastRatio(aWanted, aBackground) >= aRatio) return aWanted;
  if (ContrastRatio(aFallback, aBackground) >= aRatio) return aFallback;
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  // The two ratios multiply to 21, so the better one is at least 4.58, enough for kTextContrast.
  // On #808080 black gives about 5.3 and white 3.9, so black is taken.
  return ContrastRatio(black, aBackground) >= ContrastRatio(white, aBackground) ? black : white;
}

QIcon TransportIcon(const QWidget* aWidget, QStyle::StandardPixmap aIcon) {
  const QIcon icon = aWidget->style()->standardIcon(aIcon, nullptr, aWidget);
  const QString name = ThemeName(aIcon);
  if (!name.isEmpty() && QIcon::hasThemeIcon(name)) return icon;
  const QPalette& palette = aWidget->palette();
  if (!isDarkPalette(palette)) return icon;
  return Tinted(icon, Legible(palette.color(QPalette::ButtonText), palette.color(QPalette::Button),
                              palette.color(QPalette::WindowText), kIconContrast));
}

void SetTransportIcon(QAbstractButton* aButton, QStyle::StandardPixmap aIcon) {
  // Tested before the property is set below, so that the first call installs one filter and later
  // calls only change the icon. The button owns the filter.
  if (!aButton->property(kIconProperty).isValid())
    aButton->installEventFilter(new TIconKeeper(aButton));
  aButton->setProperty(kIconProperty, int(aIcon));
  aButton->setIcon(TransportIcon(aButton, aIcon));
}

QString HeaderStyleSheet(const QPalette& aPalette) {
  QColor top(0xfd, 0xfd, 0xfd);
  QColor bottom(0xdc, 0xdf, 0xe4);
  QColor line(0xb8, 0xbc, 0xc4);
  if (isDarkPalette(aPalette)) {
    bottom = aPalette.color(QPalette::Button);
    top = bottom.lighter(115);
    line = aPalette.color(QPalette::Mid);
  }
  // The text is checked against the end of the gradient nearer its own colour: the darker,
  // lower end under dark text, the lighter, upper end under light text.
  const QColor text =
      Legible(aPalette.color(QPalette::ButtonText), isDarkPalette(aPalette) ? top : bottom,
              aPalette.color(QPalette::WindowText));
  // The colours are written in as fixed names, so the sheet has to be built again when the palette
  // changes.
  return QStringLiteral("QHeaderView::section {\n"
                        "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
                        "stop:1 %2);\n"
                        "  color: %3;\n"
                        "  border: none;\n"
                        "  border-right: 1px solid %4;\n"
                        "  border-bottom: 1px solid %4;\n"
                        "  padding: 0px 4px;\n"
                        "}")
      .arg(top.name(), bottom.name(), text.name(), line.name());
}

} // namespace od
