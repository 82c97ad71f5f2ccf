#pragma once

namespace app {

// Has fontconfig read its configuration on a thread of its own while the application object
// connects to the display: some fifty files, a few milliseconds that the window's first text
// would otherwise wait for on the window's thread. Qt's own calls find it read, or, should
// they come first, read it themselves; fontconfig takes either.
void ReadFontConfigurationAhead();

} // namespace app
