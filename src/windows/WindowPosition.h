#pragma once
// Where the windows remember their place: small INI files in the user's configuration folder,
// one section "Posicao" with the integer keys "Top", "Left", "Width" and "Height" (pixels).
// "Top" and "Left" are the window's outer top left corner; "Width" and "Height" the size of
// its client area, which is what a window can be given before the window manager frames it.
// "Geometry" beside them holds what QWidget::saveGeometry gives, so that a maximised or full
// screen window comes back so; files without it are read from the four integers. The files and
// keys are named in common/Settings.h; what is read is fitted to the screen here.

#include "common/Settings.h"

#include <QString>
#include <QWidget>

namespace od {

// Applies what aIniPath holds to aWindow: a maximised or full screen state from "Geometry"
// with its normal place, else the four integers (over what "Geometry" gave). A missing file, key or
// a key that is not an integer keeps the window's present value for it. The place and size are then
// fitted to the available geometry of the screen the place falls on (else the primary screen): a
// size larger than that area is cut to it, and the window is moved until it lies wholly within it.
// A window not shown yet has no frame: once the window manager has framed it (at its first
// exposure, or when a window that came back maximised is first restored) it is fitted again, so
// that its frame lies wholly within the area too. So what the window has is what
// SaveWindowPosition writes back, never the refused values. True when the file gave the window a
// place (both "Top" and "Left"); false leaves the place to whoever lays the windows out.
bool ReadWindowPosition(QWidget* aWindow, const QString& aIniPath);

// Writes aWindow's place and size to aIniPath atomically (a temporary file, then a rename),
// keeping the file's other sections (TSettingsFile). False when the file or its folder cannot be
// written, the old file then left whole, or when something else than a file of its own stands
// in its place (a link, a pipe, a device), which is left as it is.
bool SaveWindowPosition(const QWidget* aWindow, const QString& aIniPath);

// A top-level window that keeps its place in the file TSettings names for it, as
// ReadWindowPosition and SaveWindowPosition read and write it.
class TPlacedWindow : public QWidget {
  Q_OBJECT
public:
  // Full path of the position file.
  QString IniName() const { return FIniName; }
  // Whether the position file gave the window its place (else its owner lays it out).
  bool isPlaceSaved() const { return FPlaceSaved; }
  // Writes the window's place and size to its position file; false when it cannot be written.
  virtual bool SavePlace();

protected:
  // A top-level window (Qt::Window). Takes the position file's path (its folder made when
  // missing); nothing is read yet.
  TPlacedWindow(TSavedWindow aName, QWidget* aParent);
  // Applies the position file, once the window has its designed size and place: the end of its
  // constructor.
  void ReadPosition();

private:
  const TSavedWindow FName;
  const QString FIniName;
  bool FPlaceSaved = false;
};

} // namespace od
