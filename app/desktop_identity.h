#pragma once

class QWidget;

namespace app {

// Names the application's desktop entry, so that the task bar and the window list show what
// the menu shows, and gives the windows the application's icon once window has first been
// drawn: looking the icon up in the theme, reading its pictures and handing every size to the
// window system take longer than the rest of the window's start, and nothing shows the icon
// before the window is up. A window that is not drawn soon (one started minimised) gets it
// all the same.
void UseDesktopIdentity(QWidget& window);

} // namespace app
