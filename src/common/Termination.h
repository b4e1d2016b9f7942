#pragma once

namespace od {

// Makes SIGTERM, SIGINT and SIGHUP end the program as a normal close would: the running event
// loop of the QCoreApplication returns, and everything is released as usual (open projects
// delete their working copies). Call once, after the application object exists.
void QuitOnTerminationSignals();

} // namespace od
