#pragma once

namespace od {

// Shows every message of the program (common/Messages.h) as a message box in plain text, modal
// over the window it belongs to (over the whole program without one), titled with the
// application's display name. The caller does not wait for it: the box is deleted when it is
// dismissed or when its window goes. A message that comes while a box of its kind is up over the
// same window joins that box instead of stacking another: a box lists up to 10 messages (4,000
// characters of them, each cut at 2,000), the same text once, and counts the rest on its last
// line; what joins a box shows on the next turn of the event loop. The program calls this once
// at start.
void InstallMessageBoxes();

} // namespace od
