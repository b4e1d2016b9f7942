#include "Termination.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace od {

namespace {

// A signal handler may only write to a pipe; the event loop reads the other end.
int SignalPipe[2] = {-1, -1};
// Lock-free, and so safe to touch in the handler.
std::atomic<bool> Keep{false};
std::atomic<bool> Asked{false};

void OnSignal(int) {
  Asked.store(true);
  // Nothing is open yet that a close would put in order.
  if (!Keep.load()) ::_exit(0);
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
  errno = saved;
}

// Watches the pipe from the main thread's event loop; made when first needed.
QSocketNotifier* Notifier() {
  static QPointer<QSocketNotifier> notifier;
  if (notifier || SignalPipe[0] < 0 || !QCoreApplication::instance()) return notifier;
  notifier =
      new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  // Connected first, so that it runs before the reactions: each signal counts once.
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char byte;
    while (::read(SignalPipe[0], &byte, 1) > 0) {
    }
  });
  return notifier;
}

} // namespace

void CatchTerminationSignals() {
  if (SignalPipe[0] >= 0 || ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // One handler at a time, whichever of the three comes.
  for (const int sig : {SIGTERM, SIGINT, SIGHUP})
    sigaddset(&action.sa_mask, sig);
  action.sa_flags = SA_RESTART;
  for (const int sig : {SIGTERM, SIGINT, SIGHUP})
    sigaction(sig, &action, nullptr);
}

void KeepTerminationSignals() {
  CatchTerminationSignals();
  Keep.store(true);
}

bool TerminationAsked() {
  return Asked.load();
}

void OnTerminationSignal(QObject* aContext, std::function<void()> aCall) {
  QSocketNotifier* notifier = Notifier();
  if (!notifier || !aContext || !aCall) return;
  QObject::connect(notifier, &QSocketNotifier::activated, aContext,
                   [call = std::move(aCall)] { call(); });
}

void QuitOnTerminationSignals(std::function<void()> aClose) {
  KeepTerminationSignals();
  OnTerminationSignal(QCoreApplication::instance(), [close = std::move(aClose)] {
    if (close)
      close();
    else
      QCoreApplication::quit();
  });
}

} // namespace od
