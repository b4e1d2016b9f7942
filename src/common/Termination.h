#pragma once

#include <functional>

namespace od {

// Makes SIGTERM, SIGINT and SIGHUP end the program as a normal close would. The signal is taken
// from the event loop and aClose runs there: the program closes its main window, which waits
// for any call under way and then ends the event loop, so that everything is released as usual
// (open projects delete their working copies). Without aClose the event loop is asked to quit.
// Call once, after the application object exists.
void QuitOnTerminationSignals(std::function<void()> aClose = {});

} // namespace od
