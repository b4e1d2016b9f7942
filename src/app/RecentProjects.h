#pragma once
// The projects the user opened, in the freedesktop list of recently used files
// ($XDG_DATA_HOME/recently-used.xbel, else ~/.local/share/recently-used.xbel), which GTK and
// KDE programs read and write too: the desktop's "Recent" places show our projects, and the main
// window offers the last ones opened.
//
// The list is shared: an opening merges its entry into the file as it stands (other programs'
// entries, and whatever we do not know of ours, are kept as they are) and writes it whole in one
// step (a temporary file renamed over it, every step checked, so that a full disk leaves the old
// list whole), as GLib writes it. A file that cannot be read as such a list, or is larger than
// kRecentFileLimit, is left alone, and so is anything in its place that is no regular file (a
// pipe or a device is never opened) or a link that leads nowhere. A link to a regular file is
// followed: the file it leads to is replaced in its own folder, and the link stays.

#include <QString>
#include <QStringList>

namespace od {

// The largest list file merged, in bytes.
inline constexpr qint64 kRecentFileLimit = 8 * 1024 * 1024;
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
