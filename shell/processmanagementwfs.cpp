/*
 * Gives the front-window hooks fixed answers: handle 0, and false from the bring-to-front call.
 */
#include "shell/processmanagementwfs.h"

namespace ProcessManagementWFS {

int GetFrontmostWindowHandle() { return 0; }

bool BringToFrontCallback(int /*handle*/, int /*flags*/) { return false; }

}  // namespace ProcessManagementWFS
