#pragma once
// The environment the benchmarks start the program in: the Qt platform of the caller's
// environment (offscreen when none), the start-up trace on, the user's own settings and desktop
// registration left alone (the XDG folders in aConfig and aData), and aBus as the session bus,
// or none when it does not run, so the program never hands over to one the user is running.

#include "../../tests/support/PrivateBus.h"

#include <QProcessEnvironment>
#include <QString>

namespace od {

inline QProcessEnvironment ProgramEnvironment(const QString& aConfig, const QString& aData,
                                              const TPrivateBus& aBus) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (env.value("QT_QPA_PLATFORM").isEmpty()) env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QT_LOGGING_RULES", "od.startup.debug=true");
  env.insert("XDG_CONFIG_HOME", aConfig);
  env.insert("XDG_DATA_HOME", aData);
  env.insert("XDG_STATE_HOME", aConfig);
  env.insert("XDG_CACHE_HOME", aConfig);
  if (aBus.isRunning()) return aBus.Environment(env);
  env.remove("DBUS_SESSION_BUS_ADDRESS");
  return env;
}

} // namespace od
