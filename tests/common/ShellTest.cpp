#include "common/Shell.h"

#include "../support/EnvironmentDump.h"
#include "../support/Recorders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace od {

namespace {

TEST(Shell, OpenGoesToTheDesktopOpenerWithOneArgument) {
  TShellRecorder rec;
  ShellOpen(nullptr, "https://example.org/a b; rm -rf ~", "URL", "");
  ShellOpen(nullptr, "/tmp/doc.pdf", "", "/tmp");
  ShellOpen(nullptr, "/tmp/doc.pdf", "x", "/tmp");
  ASSERT_EQ(rec.requests.size(), 3);
  EXPECT_EQ(rec.requests[0].program, "xdg-open");
  // The whole address stays one list item, so its spaces and semicolon never split it into further
  // arguments.
  EXPECT_EQ(rec.requests[0].arguments, QStringList({"https://example.org/a b; rm -rf ~"}));
  EXPECT_EQ(rec.requests[0].verb, "open");
  EXPECT_EQ(rec.requests[1].folder, ""); // no parameters: no working folder
  EXPECT_EQ(rec.requests[1].verb, "open");
  EXPECT_EQ(rec.requests[2].folder, "/tmp");
  // The verb is "Open" here because parameters were given; empty parameters and "URL" both give
  // "open".
  EXPECT_EQ(rec.requests[2].verb, "Open");
}

TEST(Shell, RunPassesParametersAsOneArgument) {
  TShellRecorder rec;
  ShellRun(nullptr, "xdg-open", "my file.pdf", "/home/u/", "Open");
  ShellRun(nullptr, "xdg-open", "", "/home/u/", "Open");
  ASSERT_EQ(rec.requests.size(), 2);
  EXPECT_EQ(rec.requests[0].arguments, QStringList({"my file.pdf"}));
  EXPECT_EQ(rec.requests[0].folder, "/home/u/");
  // Empty parameters become an empty list, not a list holding one empty argument.
  EXPECT_TRUE(rec.requests[1].arguments.isEmpty());
  EXPECT_EQ(rec.requests[1].folder, "");
}

// A request names the window it came from, so that a handler can answer near it.
TEST(Shell, RequestsCarryTheirOwner) {
  TShellRecorder rec;
  QObject window;
  ShellOpen(&window, "/tmp/doc.pdf", "", "");
  ShellRun(&window, "xdg-open", "a.pdf", "/tmp", "Open");
  ShellOpen(nullptr, "/tmp/doc.pdf", "", "");
  ASSERT_EQ(rec.requests.size(), 3);
  EXPECT_EQ(rec.requests[0].owner, &window);
  EXPECT_EQ(rec.requests[1].owner, &window);
  EXPECT_EQ(rec.requests[2].owner, nullptr);
}

TEST(Shell, AFailingHandlerRaisesNothing) {
  // Throwing an int, which does not derive from std::exception, shows that ShellOpen stops
  // exceptions of other types too.
  TShellHandler previous = SetShellHandler([](const TShellRequest&) { throw 1; });
  EXPECT_NO_THROW(ShellOpen(nullptr, "x", "", ""));
  SetShellHandler(previous);
}

// The real start: the program's exit status decides, told from the event loop once it is
// known, never inside the call.
TEST(Shell, TheStartedProgramsExitStatusIsToldLater) {
  int argc = 1;
  char name[] = "common_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  const TShellHandler spawn = SetShellHandler(nullptr);
  SetShellHandler(spawn);
  struct TCase {
    QString program;
    QStringList arguments;
    bool ok;
  };
  const TCase cases[] = {
      {"true", {}, true},
      {"false", {}, false},
      {"sh", {"-c", "exit 3"}, false},
      {"/nonexistent/opener", {}, false},
      {"xdg-open", {"/nonexistent/lesson.pdf"}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.program.toStdString());
    int told = 0;
    bool ok = !c.ok;
    TShellRequest request{c.program, c.arguments, QString(), "open", nullptr};
    request.done = [&](bool aOk) {
      ++told;
      ok = aOk;
    };
    spawn(request);
    EXPECT_EQ(told, 0);
    QElapsedTimer clock;
    clock.start();
    // Bounded far beyond what a start takes on an idle machine: xdg-open is a shell script
    // that may start more programs, which a loaded machine slows down.
    while (told == 0 && clock.elapsed() < 15000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(ok, c.ok);
  }
}

// What the opener gets is the user's environment: a variable the player sets for itself only
// (its Qt platform, the web view's sandbox as root) reaches it as the user's session gave it to
// the player, set or not, whatever the player set it to; everything else, the player's own
// environment byte for byte.
TEST(Shell, TheOpenerGetsTheUsersEnvironmentNotThePlayersOwnSettings) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir("bin"));
  const QString dump = folder.filePath("opener.env");
  ASSERT_TRUE(WriteEnvironmentDumper(folder.filePath("bin/xdg-open"), dump));
  struct TCase {
    const char* label;
    std::optional<QByteArray> platform; // QT_QPA_PLATFORM as the user's session has it
    std::optional<QByteArray> sandbox;  // QTWEBENGINE_DISABLE_SANDBOX
  };
  const TCase cases[] = {
      {"none of the user's", std::nullopt, std::nullopt},
      {"the user's own", QByteArray("wayland"), QByteArray("1")},
      {"set and empty", QByteArray(""), QByteArray("")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.label);
    QFile::remove(dump);
    QProcessEnvironment session = QProcessEnvironment::systemEnvironment();
    session.insert("PATH", folder.filePath("bin") + ':' + session.value("PATH"));
    session.insert("QT_LOGGING_RULES", "od.*.debug=true");
    session.insert("DISPLAY", ":7");
    session.remove("QT_QPA_PLATFORM");
    session.remove("QTWEBENGINE_DISABLE_SANDBOX");
    if (c.platform) session.insert("QT_QPA_PLATFORM", QString::fromLatin1(*c.platform));
    if (c.sandbox) session.insert("QTWEBENGINE_DISABLE_SANDBOX", QString::fromLatin1(*c.sandbox));
    // A value that is no text in any encoding, which only the shell can put in an environment.
    QProcess player;
    player.setProcessEnvironment(session);
    player.start("/bin/sh",
                 {"-c", "export OD_BYTES=\"$(printf '\\377\\001=x')\"; exec \"$0\" \"$1\"",
                  OD_SHELL_PROBE, folder.filePath("lesson.pdf")});
    ASSERT_TRUE(player.waitForFinished(30000));
    EXPECT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
    const std::optional<TEnvironment> opener = ReadEnvironmentDump(dump);
    ASSERT_TRUE(opener);
    EXPECT_EQ(ValueOf(*opener, "QT_QPA_PLATFORM"), c.platform);
    EXPECT_EQ(ValueOf(*opener, "QTWEBENGINE_DISABLE_SANDBOX"), c.sandbox);
    EXPECT_EQ(ValueOf(*opener, "QT_LOGGING_RULES"), QByteArray("od.*.debug=true"));
    EXPECT_EQ(ValueOf(*opener, "DISPLAY"), QByteArray(":7"));
    EXPECT_EQ(ValueOf(*opener, "PATH"), session.value("PATH").toLocal8Bit());
    EXPECT_EQ(ValueOf(*opener, "OD_BYTES"), QByteArray("\xff\x01=x"));
  }
}

} // namespace

} // namespace od
