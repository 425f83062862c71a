// Weak stand-ins for engine members that other branches are still writing,
// so that the test binary links meanwhile. A real definition in the engine
// library takes precedence; each stand-in throws if it is ever reached.
// Remove an entry once its branch is merged.

#include "main.h"

__attribute__((weak)) void foam::composeFoam(foam*, const web&, const web&) { throw -1; }
