#pragma once
// SIGTERM, SIGINT and SIGHUP end the program as a close would, whenever they come: exit status
// 0, and nothing left behind.
//
// A program catches them first thing in main() (CatchTerminationSignals). While it has nothing
// open that a close would put in order (it is starting: its arguments, the application object,
// the hand-over to a running program), one ends it at once with exit status 0, whatever it is
// waiting for. From KeepTerminationSignals on, one is kept instead: TerminationAsked() says it
// came, and the event loop runs what was asked for it (OnTerminationSignal,
// QuitOnTerminationSignals), so that everything is released as usual.

#include <QObject>
#include <functional>

namespace od {

// Installs the handler of the three signals. Call first in main(); again does nothing.
void CatchTerminationSignals();

// From now on a termination signal is kept for the event loop, and no longer ends the program
// at once. Catches the signals when CatchTerminationSignals has not.
void KeepTerminationSignals();

// True once a termination signal has come (kept, or about to end the program). Any thread.
bool TerminationAsked();

// Runs aCall on aContext's thread each time a kept termination signal comes, from the event
// loop; one kept before the event loop first took it counts too. Ends with aContext. Nothing
// when the program does not catch the signals (they end it then). Needs the application object;
// the main thread.
void OnTerminationSignal(QObject* aContext, std::function<void()> aCall);

// Keeps the signals (KeepTerminationSignals), with the program's own reaction: aClose runs (the
// program closes its main window, which waits for any call under way and then ends the event
// loop); without aClose the event loop is asked to quit. Call once, after the application
// object exists.
void QuitOnTerminationSignals(std::function<void()> aClose = {});

} // namespace od
