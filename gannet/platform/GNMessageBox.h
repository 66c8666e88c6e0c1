#pragma once

namespace gannet {

// Shows an alert with the title (none when null), the message and one "OK" button; without a screen
// the message is logged instead. Nothing is reported back.
void GNMessageBox(const char* message, const char* title);

} // namespace gannet
