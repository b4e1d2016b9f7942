#pragma once
// The windows were designed in pixels for an 11-pixel interface font (letters 6 pixels wide on
// average, lines 13.5 pixels high). Sizes given in those design pixels are converted with the
// user's font, the way dialog units work: widths by how much wider its letters are, heights by
// how much taller its lines are. Windows, columns and rows so grow with a larger or wider font
// or a high-density screen, and never shrink below the design.

class QWidget;

namespace od {

// At least 1.0: the average letter width of aWidget's font over the design font's.
double DesignScaleX(const QWidget* aWidget);
// At least 1.0: the line height of aWidget's font over the design font's.
double DesignScaleY(const QWidget* aWidget);
// aPixels design pixels, horizontally and vertically, in pixels of aWidget's font.
int ScaledX(int aPixels, const QWidget* aWidget);
int ScaledY(int aPixels, const QWidget* aWidget);

} // namespace od
