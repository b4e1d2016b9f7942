// Registers the .mmrk file type with the desktop (freedesktop shared-mime-info and a desktop
// entry in the user's data folder), so that a double click on a project starts this program.
#pragma once

#include <QString>
#include <QStringList>

namespace od {

// Run at every start. Writes only what is missing or different; failures go to the error log
// and are never shown. The desktop's tools run in the background, so the caller never waits.
void RegisterFileType();

// How the desktop's tools (update-mime-database, update-desktop-database, xdg-mime) run:
// started one after the other and left to finish while the event loop goes on, or waited for
// right away. Without an application object they are always waited for.
enum class TToolRun { trBackground, trWait };

// What one registration did.
struct TFileTypeRegistration {
  QStringList FWritten; // files written (full paths)
  QStringList FTools;   // tools started, by program name, in order
  bool FOk = true;      // false when a file could not be written or a waited-for tool failed
};

// Registers the program at the absolute path aProgram as the opener of project files, in the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share) and, for the default application,
// the user's configuration folder. Each tool runs at most aToolTimeoutMs milliseconds.
TFileTypeRegistration RegisterFileTypeFor(const QString& aProgram, TToolRun aRun,
                                          int aToolTimeoutMs = 10000);

// The MIME type of project files.
inline constexpr char ProjectMimeType[] = "application/x-mmrk";
// The desktop entry's file name: the application id and ".desktop".
QString DesktopEntryName();
// The icon's name in the icon theme (the application id).
QString DesktopIconName();

// The Exec value of a desktop entry that starts aProgram with one file: the path quoted and
// escaped as desktop entries require, then "%f". Empty when the path cannot stand in a desktop
// entry (it holds a line break or another control character).
QString DesktopExec(const QString& aProgram);

} // namespace od
