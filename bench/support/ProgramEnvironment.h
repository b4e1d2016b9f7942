#pragma once
// The environment the benchmarks start the program in: the Qt platform of the caller's
// environment (offscreen when none), the start-up trace on, and aBus as the session bus, or
// none when it does not run, so the program never hands over to one the user is running. The
// user's own settings and desktop registration are left alone by the benchmark's private home
// (PrivateHome.h), which the program inherits.

#include "../../tests/support/PrivateBus.h"

#include <QProcessEnvironment>
#include <QString>

namespace od {

inline QProcessEnvironment ProgramEnvironment(const TPrivateBus& aBus) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (env.value("QT_QPA_PLATFORM").isEmpty()) env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QT_LOGGING_RULES", "od.startup.debug=true");
  if (aBus.isRunning()) return aBus.Environment(env);
  env.remove("DBUS_SESSION_BUS_ADDRESS");
  return env;
}

} // namespace od
