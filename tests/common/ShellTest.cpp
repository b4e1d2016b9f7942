#include "common/Shell.h"

#include "../support/Recorders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace od {

namespace {

TEST(Shell, OpenGoesToTheDesktopOpenerWithOneArgument) {
  TShellRecorder rec;
  ShellOpen(nullptr, "https://example.org/a b; rm -rf ~", "URL", "");
  ShellOpen(nullptr, "/tmp/doc.pdf", "", "/tmp");
  ShellOpen(nullptr, "/tmp/doc.pdf", "x", "/tmp");
  ASSERT_EQ(rec.requests.size(), 3);
  EXPECT_EQ(rec.requests[0].program, "xdg-open");
  EXPECT_EQ(rec.requests[0].arguments, QStringList({"https://example.org/a b; rm -rf ~"}));
  EXPECT_EQ(rec.requests[0].verb, "open");
  EXPECT_EQ(rec.requests[1].folder, ""); // no parameters: no working folder
  EXPECT_EQ(rec.requests[1].verb, "open");
  EXPECT_EQ(rec.requests[2].folder, "/tmp");
  EXPECT_EQ(rec.requests[2].verb, "Open");
}

TEST(Shell, RunPassesParametersAsOneArgument) {
  TShellRecorder rec;
  ShellRun(nullptr, "xdg-open", "my file.pdf", "/home/u/", "Open");
  ShellRun(nullptr, "xdg-open", "", "/home/u/", "Open");
  ASSERT_EQ(rec.requests.size(), 2);
  EXPECT_EQ(rec.requests[0].arguments, QStringList({"my file.pdf"}));
  EXPECT_EQ(rec.requests[0].folder, "/home/u/");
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

} // namespace

} // namespace od
