#pragma once
// Front-window hooks. The desktop keeps the user's window in front by
// itself, so both do nothing here.

namespace ProcessManagementWFS {

int GetFrontmostWindowHandle();
bool BringToFrontCallback(int handle, int flags);

}  // namespace ProcessManagementWFS
