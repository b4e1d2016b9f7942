#pragma once

#include <QString>

namespace od {

// The folder of the running program, ending in "/". Read-only resources (the language files)
// are found from it; settings live in the user's configuration folder instead, since a
// program installed under /usr cannot write beside itself.
extern QString AppPath;

// The folder of the running program as the system reports it, ending in "/".
QString ProgramFolder();

// The user's configuration folder for this program ($XDG_CONFIG_HOME, else ~/.config, followed
// by "ovrimo-dezire/"), created when missing, followed by aFileName. The settings files live
// there (common/Settings.h names them).
QString ConfigFilePath(const QString& aFileName);

// The user's folder for this program's state (the error log): $XDG_STATE_HOME, else
// ~/.local/state, followed by "ovrimo-dezire/".
QString StateFolder();

// The user's folder for this program's disposable files (working copies that cannot lie beside
// their project): $XDG_CACHE_HOME, else ~/.cache, followed by "ovrimo-dezire/".
QString CacheFolder();

} // namespace od
