#pragma once
// The program's command line: the project to open, --help and --version, and Qt's own options
// (-platform xcb, -display :1, -style ...), which pass to Qt. Read from argv before the
// application object exists, so that help, version and a refusal need no display.

#include <QString>

namespace od {

struct TCommandLine {
  enum TAction { Run, Help, Version, Refuse };
  TAction action = Run;
  QString project;       // the first argument that is no option (empty: none)
  QString wrongArgument; // for Refuse: the argument that is not understood
};

TCommandLine ParseCommandLine(int aArgc, const char* const* aArgv);

// The texts printed for --help and --version, and the refusal's two lines.
QString UsageText();
QString VersionText(const QString& aVersion);
QString RefusalText(const QString& aArgument);

// The exit status of a wrong command line (EX_USAGE).
inline constexpr int kExitUsage = 64;

} // namespace od
