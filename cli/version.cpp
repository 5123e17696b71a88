/*
 * Holds the version string, which the build supplies as QEL_VERSION.
 */
#include "cli/version.h"

const char ProgramVersion[] = QEL_VERSION;
