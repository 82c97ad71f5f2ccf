#pragma once

namespace qt_messages {

// Keeps Qt's own messages (its warnings about a database connection, a runtime folder, a
// platform plugin) off standard error, where the program prints only its own: the user asked
// for none of them, and a script reads standard error as the program's. Only where Qt ends
// the program with a fatal one (no display to be reached, say) do the last few before it go
// there, after the program's name, as they say why. For the whole process, from now on.
void SilenceQtMessages(const char* program);

} // namespace qt_messages
