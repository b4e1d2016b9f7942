#include "app/FileAssociation.h"

void RegisterFileType() {}
