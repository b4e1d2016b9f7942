#include "Shell.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace od {

const QString DesktopOpener = QStringLiteral("xdg-open");

namespace {

// A variable the program sets for itself only, and what the user's session gave the program.
struct TSessionValue {
  const char* FName;
  bool FSet;
  QByteArray FValue;
};

TSessionValue SessionValue(const char* aName) {
  const char* value = std::getenv(aName);
  return {aName, value != nullptr, value ? QByteArray(value) : QByteArray()};
}

// Read as the program is loaded, before main() runs, and so before anything of the program's
// own can have set them. Everything else is taken from the environment as it is at each start:
// the user's session cannot change it afterwards, and what Qt removes at its start because it
// was meant for this program alone (a startup notification's id) stays removed.
const std::array<TSessionValue, 2> SessionValues{SessionValue("QT_QPA_PLATFORM"),
                                                 SessionValue("QTWEBENGINE_DISABLE_SANDBOX")};

const TSessionValue* SessionValueOf(const char* aEntry, size_t aNameLength) {
  for (const TSessionValue& value : SessionValues)
    if (std::strlen(value.FName) == aNameLength &&
        std::memcmp(value.FName, aEntry, aNameLength) == 0)
      return &value;
  return nullptr;
}

// UserEnvironment() as NAME=value entries, as the kernel takes them: bytes are kept as they
// are, whatever their encoding.
std::vector<QByteArray> UserEnvironmentEntries() {
  std::vector<QByteArray> entries;
  for (char** entry = environ; *entry; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    const size_t nameLength = equals ? size_t(equals - *entry) : std::strlen(*entry);
    if (!SessionValueOf(*entry, nameLength)) entries.emplace_back(*entry);
  }
  for (const TSessionValue& value : SessionValues)
    if (value.FSet) entries.push_back(QByteArray(value.FName) + '=' + value.FValue);
  return entries;
}

// Waits for one started program without blocking: its pidfd wakes the event loop when it
// exits (a slow poll where the kernel has no pidfd). Reaps it whenever it exits, so that no
// zombie stays, and tells the request's completion once: at its exit, or at the watch limit.
class TChildWatch : public QObject {
public:
  TChildWatch(pid_t aPid, std::function<void(bool)> aDone)
      : QObject(QCoreApplication::instance()), FPid(aPid), FDone(std::move(aDone)) {
    const int fd = int(syscall(SYS_pidfd_open, aPid, 0));
    if (fd >= 0) {
      FFd = fd;
      auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
      connect(notifier, &QSocketNotifier::activated, this, &TChildWatch::Check);
    } else {
      auto* poll = new QTimer(this);
      connect(poll, &QTimer::timeout, this, &TChildWatch::Check);
      poll->start(500);
    }
    // The limit only answers the request; the watcher stays to reap the child. A child exiting
    // with 1 after 2 s reports false; one doing so after 8 s was already reported true at 5 s.
    QTimer::singleShot(ShellWatchMs, this, [this] { Tell(true); });
  }
  ~TChildWatch() override {
    if (FFd >= 0) close(FFd);
  }

private:
  void Check() {
    int status = 0;
    const pid_t done = waitpid(FPid, &status, WNOHANG);
    // Zero means the child still runs, so the watcher waits for the next wake-up. An error from
    // waitpid (-1) goes on and counts as failure.
    if (done == 0) return;
    Tell(done == FPid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    deleteLater();
  }
  void Tell(bool aOk) {
    if (!FDone) return;
    // Emptied before the call, so the limit and the exit cannot both report, even if the
    // completion runs an event loop of its own.
    const auto done = std::exchange(FDone, {});
    done(aOk);
  }

  pid_t FPid;
  int FFd = -1;
  std::function<void(bool)> FDone;
};

void Later(std::function<void(bool)> aDone, bool aOk) {
  if (!aDone) return;
  QTimer::singleShot(0, QCoreApplication::instance(),
                     [aDone = std::move(aDone), aOk] { aDone(aOk); });
}

void Spawn(const TShellRequest& aRequest) {
  std::vector<QByteArray> args;
  args.push_back(QFile::encodeName(aRequest.program));
  for (const QString& argument : aRequest.arguments)
    args.push_back(QFile::encodeName(argument));
  std::vector<char*> argv;
  for (QByteArray& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<QByteArray> environment = UserEnvironmentEntries();
  std::vector<char*> envp;
  for (QByteArray& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener's output is not the program's: it goes nowhere, and it reads nothing.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const QByteArray folder = QFile::encodeName(aRequest.folder);
  if (!folder.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group: a terminal's Ctrl+C for the player does not reach what it opened.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0 || !QCoreApplication::instance()) {
    Later(aRequest.done, false);
    return;
  }
  new TChildWatch(pid, aRequest.done);
}

TShellHandler& Handler() {
  static TShellHandler handler = Spawn;
  return handler;
}

void Send(const TShellRequest& aRequest) {
  try {
    Handler()(aRequest);
  } catch (...) {
    // The desktop's answer is not ours to report.
  }
}

} // namespace

QUrl WithoutMailAttachments(QUrl aUrl) {
  if (aUrl.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0 || !aUrl.hasQuery())
    return aUrl;
  // Split while still encoded, so that "%26" inside a value does not separate fields:
  // "subject=a%26b&Attach=x" gives two fields, the second key lowers to "attach", and
  // "subject=a%26b" remains.
  const QStringList fields = aUrl.query(QUrl::FullyEncoded).split(u'&');
  QStringList kept;
  for (const QString& field : fields) {
    const QString key =
        QUrl::fromPercentEncoding(field.section(u'=', 0, 0).toUtf8()).trimmed().toLower();
    if (key != QLatin1String("attach") && key != QLatin1String("attachment")) kept.append(field);
  }
  if (kept.size() == fields.size()) return aUrl;
  // A null query removes the "?" too; an empty one would leave it.
  if (kept.isEmpty())
    aUrl.setQuery(QString());
  else
    aUrl.setQuery(kept.join(u'&'), QUrl::TolerantMode);
  return aUrl;
}

void ShellOpen(QObject* aOwner, const QString& aFile, const QString& aParams,
               const QString& aFolder, std::function<void(bool aOk)> aDone) {
  const QString verb =
      aParams.isEmpty() || aFolder.isEmpty() ? QStringLiteral("open") : QStringLiteral("Open");
  Send({DesktopOpener,
        {aFile},
        aParams.isEmpty() ? QString() : aFolder,
        verb,
        aOwner,
        std::move(aDone)});
}

void ShellRun(QObject* aOwner, const QString& aFile, const QString& aParams, const QString& aFolder,
              const QString& aVerb) {
  if (aParams.isEmpty())
    Send({aFile, {}, QString(), aVerb, aOwner});
  else
    Send({aFile, {aParams}, aFolder, aVerb, aOwner});
}

QProcessEnvironment UserEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const TSessionValue& value : SessionValues) {
    const QString name = QString::fromLatin1(value.FName);
    environment.remove(name);
    if (value.FSet) environment.insert(name, QString::fromLocal8Bit(value.FValue));
  }
  return environment;
}

TShellHandler SetShellHandler(TShellHandler aHandler) {
  TShellHandler previous = Handler();
  // An empty handler is replaced by Spawn, so Send always has something to call.
  Handler() = aHandler ? std::move(aHandler) : TShellHandler(Spawn);
  return previous;
}

} // namespace od
