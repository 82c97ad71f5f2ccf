#pragma once

#include <QByteArray>

namespace controls {

// The process's current directory as bytes. Throws platform::Error naming it when it cannot
// be had, as when it has been removed.
QByteArray CurrentDirectory();

// The user's home directory as bytes: $HOME, else the password database's entry; empty when
// neither is known.
QByteArray HomeDirectory();

} // namespace controls
