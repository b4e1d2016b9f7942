#pragma once
// Colours that hold on a light and on a dark desktop theme. The windows keep the colours of
// their design (a navy name, a grey note box, a light header) where the palette the desktop
// gives is light and they read on it; on a dark palette, or wherever a colour of the design
// would not stand out from the palette's background, the palette's own colour comes instead.
// "Stands out" is the contrast ratio of WCAG 2 (1:1 to 21:1): kTextContrast, 4.5:1, for text
// and kIconContrast, 3:1, for the glyph of an icon.

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QString>
#include <QStyle>

class QAbstractButton;
class QWidget;

namespace od {

constexpr double kTextContrast = 4.5;
constexpr double kIconContrast = 3.0;

// The contrast ratio of two opaque colours, (L1 + 0.05) / (L2 + 0.05) of their relative
// luminances, the lighter first: 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& aOne, const QColor& aOther);

// Whether aPalette is a dark theme's: its window's colour is darker than its text's.
bool isDarkPalette(const QPalette& aPalette);

// aWanted where it stands out from aBackground by aRatio; else aFallback where that does; else
// black or white, whichever stands out more.
QColor Legible(const QColor& aWanted, const QColor& aBackground, const QColor& aFallback,
               double aRatio = kTextContrast);

// The style's icon aIcon for aWidget. Qt's own transport icons (what a style gives without an
// icon theme) are dark grey glyphs, which vanish on a dark palette: there they are drawn in the
// palette's button text colour. An icon theme's icon is left as the theme draws it.
QIcon TransportIcon(const QWidget* aWidget, QStyle::StandardPixmap aIcon);

// Gives aButton TransportIcon(aButton, aIcon), and draws it again whenever the button's palette
// changes (the desktop's theme switched while the program runs).
void SetTransportIcon(QAbstractButton* aButton, QStyle::StandardPixmap aIcon);

// The style sheet of a list's header: the design's light gradient on a light palette, the
// palette's button colours on a dark one, and a text colour that reads on either.
QString HeaderStyleSheet(const QPalette& aPalette);

} // namespace od
