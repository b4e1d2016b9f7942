// A header of the marks layer that includes the layer below: allowed.
#include "script/TManager.h"
