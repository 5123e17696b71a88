#include "driver/version.h"

const char ProgramVersion[] = QEL_VERSION;
