#pragma once

namespace app {

// Gives the windows the application's icon and names its desktop entry, so that the task bar
// and the window list show what the menu shows.
void UseDesktopIdentity();

} // namespace app
