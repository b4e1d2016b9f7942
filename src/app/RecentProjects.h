#pragma once
// The projects the user opened, in the freedesktop list of recently used files
// ($XDG_DATA_HOME/recently-used.xbel, else ~/.local/share/recently-used.xbel), which GTK and
// KDE programs read and write too: the desktop's "Recent" places show our projects, and the main
// window offers the last ones opened.
//
// The list is shared: an opening changes our project's bookmark alone and keeps every other
// byte of the file as it was (other programs' entries, their attributes' order and quoting,
// references, comments, line ends, the encoding), then writes it whole in one step (a temporary
// file renamed over it, every step checked, so that a full disk leaves the old list whole).
// What cannot be kept so is left alone, with a warning on od.recent: a file that is no such list,
// one larger than kRecentFileLimit or nested deeper than kRecentDepthLimit, one whose bytes do not
// come back the same from its text, or something that is no regular file (a pipe or a device is
// never opened). A link to a regular file is followed: the file it leads
// to is replaced in its own folder and the link stays; a link that leads nowhere is left alone.

#include <QString>
#include <QStringList>

namespace od {

// The largest list file merged, in bytes.
inline constexpr qint64 kRecentFileLimit = 8 * 1024 * 1024;
// The deepest nesting of elements in a list merged: GLib's own lists are 6 deep.
inline constexpr int kRecentDepthLimit = 256;
// How many projects the main window offers.
inline constexpr int kRecentProjectsShown = 10;

// The list's file.
QString RecentlyUsedFile();

// Adds project file aProject (an absolute path) to the list, or refreshes its entry: its
// modified and visited times now, this program among its applications with its count raised by
// one. False, with the reason in aError, when the list could not be read or written.
bool AddRecentProject(const QString& aProject, QString* aError = nullptr);

// The project files this program opened, the last one first, those that still exist; at most
// aMax.
QStringList RecentProjects(int aMax = kRecentProjectsShown);

} // namespace od
