#pragma once

// Where this platform keeps the game's resources (the "bundle") and its writable folder; the file lookup's
// platform part resolves names against them. Both settings outlive GNFileUtils::purgeFileUtils. Main thread.

#include <string>

namespace gannet {

// The resource folder; "" goes back to the platform's default. A relative path is taken from the current
// folder.
void gnSetResourceRootPath(const std::string& path);
// The resource folder in use, absolute and ending in "/".
std::string gnGetResourceRootPath();
// The writable folder; "" goes back to the platform's default. It is created when first asked for.
void gnSetWritableRootPath(const std::string& path);
// The writable folder in use, absolute and ending in "/", without creating it; "" when the platform knows
// no default one (no home folder).
std::string gnGetWritableRootPath();

// Why the folder cannot serve as the resource folder ("no such folder", "not a folder", "cannot be read:
// ..."); "" when it can.
std::string gnResourceFolderProblem(const std::string& path);
// Makes the folder, and the folders above it, when missing; then why it cannot serve as the writable
// folder ("not a folder", "cannot be created: ...", "cannot be written: ..."), or "" when it can.
std::string gnPrepareWritableFolder(const std::string& path);

} // namespace gannet
