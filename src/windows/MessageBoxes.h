#pragma once

namespace od {

// Shows every message of the program (common/Messages.h) as a modal message box over the
// window it belongs to, titled with the application's display name. The program calls this
// once at start; tests install a recorder instead.
void InstallMessageBoxes();

} // namespace od
