#pragma once

// The more-games backend: shows the downloaded page of the maker's other games (the page copy in "mg/" of
// the documents folder) with its continue strip, or, without a page, answers at once that the player goes
// on; either way the page is refreshed in the background for the next launch. Main thread only.

#include "service/platform/MoreGamesBackend.h"

#include <string>

namespace mvinternal {

class MGViewController;

class MoreGamesBackendRichMoreGames : public MoreGamesBackend {
public:
    // The configuration is not read.
    MoreGamesBackendRichMoreGames(const std::string& moduleId, const PlatformBackendData& data);

    void displayMoreGames() override;

    // "mg/index.html" of the documents folder, and the page copy beside it that carries the program's name.
    static std::string localIndexPath();
    static std::string localRenamedPath();
    // Whether the page copy exists, made from "index.html" first when missing.
    static bool hasContent();
    // Answers the manager and takes the page away.
    static void onPlayButtonClicked(const std::string& moduleId);
    // The page on show; null when none is.
    static MGViewController* getControllerOnShow();
};

} // namespace mvinternal
