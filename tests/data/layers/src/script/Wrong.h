// A header of the script layer that reaches up into the windows.
#include "windows/TStringGrid.h"
