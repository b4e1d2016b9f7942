#pragma once

namespace od {

// Shows every message of the program (common/Messages.h) as a message box in plain text, modal
// over the window it belongs to (over the whole program without one), titled with the
// application's display name. The caller does not wait for it: the box is deleted when it is
// dismissed or when its window goes. The program calls this once at start.
void InstallMessageBoxes();

} // namespace od
