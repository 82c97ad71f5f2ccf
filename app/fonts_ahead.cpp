#include "fonts_ahead.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace app {

void ReadFontConfigurationAhead() {
    // Nothing waits for it: the process may end while it still reads.
    std::thread([] { FcInit(); }).detach();
}

} // namespace app
