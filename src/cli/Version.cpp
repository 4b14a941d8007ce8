/*
 * Returns the VMR24_VERSION macro, which must expand to a C string.
 */
#include "cli/Version.h"

const char* cli::Version() { return VMR24_VERSION; }
