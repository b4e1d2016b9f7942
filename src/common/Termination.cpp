/*
 * Turns termination signals into an ordinary close on the event loop: the signal handler writes a
 * byte to a pipe, and a notifier at the other end runs the callback or quits. The application
 * object must exist first, as it owns the notifier.
 */
#include "Termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace od {

namespace {

// A signal handler may only write to a pipe; the event loop reads the other end.
int SignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(SignalPipe[1], &byte, 1);
}

} // namespace

void QuitOnTerminationSignals(std::function<void()> aClose) {
  if (SignalPipe[0] >= 0 || pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier =
      new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [close = std::move(aClose)] {
    char byte;
    // Drains the non-blocking pipe, so signals that arrive together cause one close.
    while (read(SignalPipe[0], &byte, 1) > 0) {
    }
    if (close)
      close();
    else
      QCoreApplication::quit();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int sig : {SIGTERM, SIGINT, SIGHUP})
    sigaction(sig, &action, nullptr);
}

} // namespace od
