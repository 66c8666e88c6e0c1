#pragma once

// Where script code may come from: files inside the packaged resource folder only, so that no script
// name, search path or link leads the Lua state to run (or read) anything else. Main thread only.

#include <string>

namespace gannet {

// The full path of a module file: the candidate (relative to the resource folder, or absolute inside
// it) must name an existing file under "lua/" with no empty, "." or ".." part, and the file (links
// followed) must lie under "lua/" of the resource folder. "" otherwise.
std::string gnLuaModuleFilePath(const std::string& candidate);
// The full path of a script file: a relative name goes through the file lookup's checked form (no
// absolute name, no ".."), an absolute one is taken as it is; either way the file (links followed) must
// lie inside the resource folder. "" otherwise.
std::string gnLuaScriptFilePath(const std::string& filename);
// The full path of a resource a script names (an image, a particle file): only a relative name found
// inside the resource folder; "" otherwise, never a path from the working folder.
std::string gnLuaResourceFilePath(const char* name);

} // namespace gannet
