// Registers the .mmrk file type with the desktop (freedesktop shared-mime-info and a desktop
// entry in the user's data folder), so that a double click on a project starts this program.
#pragma once

// Run at every start. Writes only what is missing or different; failures go to the error log
// and are never shown.
void RegisterFileType();
