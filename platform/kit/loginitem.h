#pragma once
// The login item: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/
// IDENTIFIER.desktop, which the desktop session runs at login. Enabling
// switches the entry on or off; registering names the program it runs, a
// login-item bundle inside the running application's bundle. Each call
// writes only its own keys, keeps the rest of the entry, and replaces the
// file atomically.
#include <string>

namespace platform::ServiceManagementModuleMBS {

// Switches the entry of that identifier on or off (Hidden and
// X-GNOME-Autostart-enabled), creating the entry when there is none. An
// entry that no program was registered with yet runs nothing. True when
// the entry was written.
bool LoginItemSetEnabled(const std::string& identifier, bool enabled);

// Makes the entry of the running program's bundle identifier run the
// bundle of that name at Contents/Library/LoginItems in the running
// bundle, through its executable NAME.app/Contents/MacOS/NAME. A new entry
// starts switched off. Without `update`, an entry that already runs a
// program keeps it. False when that executable is missing or the entry
// cannot be written.
bool RegisterHelperApp(const std::string& bundleName, bool update);

}  // namespace platform::ServiceManagementModuleMBS
