#pragma once

namespace gannet {

// The engine's version text, also stored by the configuration under "gannet.version".
const char* gannetVersion();

} // namespace gannet
