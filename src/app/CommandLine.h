#pragma once
// The program's command line: the project to open, --help and --version, and Qt's own options
// (-platform xcb, -display :1, -style ...), which pass to Qt. Read from argv before the
// application object exists, so that help, version and a refusal need no display.

#include <QByteArray>
#include <QString>
#include <vector>

namespace od {

struct TCommandLine {
  enum TAction { Run, Help, Keys, Version, Refuse };
  TAction action = Run;
  QString project;       // the first argument that is no option (empty: none)
  QString wrongArgument; // for Refuse: the argument that is not understood
};

TCommandLine ParseCommandLine(int aArgc, const char* const* aArgv);

// The command line in the form Qt reads: Qt takes the value of its own options only as the
// next argument ("-platform offscreen"), so "--platform=offscreen" or "-style=fusion" is
// split into the option and its value; everything else is kept as it stands, and nothing after
// "--". Build it before the QApplication and keep it alive as long as the application: Qt
// holds on to argc and argv.
class TQtArguments {
public:
  TQtArguments(int aArgc, const char* const* aArgv);
  TQtArguments(const TQtArguments&) = delete;
  TQtArguments& operator=(const TQtArguments&) = delete;
  int& argc() { return FArgc; }
  char** argv() { return FPointers.data(); }

private:
  std::vector<QByteArray> FArgs;
  std::vector<char*> FPointers; // into FArgs, ending with a null pointer as argv does
  int FArgc = 0;
};

// The texts printed for --help, --keys and --version, and the refusal's two lines.
QString UsageText();
// The viewer's keys, from its command table (playback/ViewerCommands.h): the manual's KEYS
// section is made from this text (desktop/ManualKeys.cmake reads its layout).
QString KeysText();
QString VersionText(const QString& aVersion);
QString RefusalText(const QString& aArgument);

// The exit status of a wrong command line (EX_USAGE).
inline constexpr int kExitUsage = 64;

} // namespace od
