// The update wizard: checks the maker's update server, downloads, verifies and applies an update
// and restarts the program.
#pragma once

#include <QString>

class QWidget;

// True when this build names an update server. Otherwise aWhyNot (when given) receives the
// user's explanation, for the tooltip of the disabled button.
bool UpdatesConfigured(QString* aWhyNot = nullptr);

// Runs the wizard modally, centred on aParent.
void RunUpdateWizard(QWidget* aParent);
