#pragma once
// The windows were designed in pixels for an 11-pixel interface font. Sizes given in those
// design pixels are multiplied by how much taller the user's font is, so that columns, rows and
// windows grow with a larger font or a high-density screen and never shrink below the design.

class QWidget;

// At least 1.0: the line height of aWidget's font over the design font's line height.
double DesignScale(const QWidget* aWidget);
// aPixels design pixels in pixels of aWidget's font.
int Scaled(int aPixels, const QWidget* aWidget);
