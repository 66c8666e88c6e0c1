#pragma once

namespace mvinternal {

// The build's registration: the plugin registry entries of its libraries and the backend types each
// service manager can create. Called once, by the library's start, before any manager builds its modules.
void registerModules();

} // namespace mvinternal
