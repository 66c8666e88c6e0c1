/*
 * Chooses between showing the local page copy and answering at once that the player goes on. A
 * showing drops the old copy, lets hasContent make a new one and puts the controller into a single
 * slot shared by all modules; onPlayButtonClicked empties that slot again. The refresh works on
 * the disk in the background, so what it brings serves a later showing.
 */
#include "service/platform/MoreGamesBackendRichMoreGames.h"

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/MGViewController.h"
#include "service/platform/MoreGamesManagerPlatform.h"
#include "service/platform/MoreGamesThread.h"
#include "service/platform/PlatformUserDefaults.h"

#include "gannet/base/GNRetained.h"

#include <filesystem>

namespace mvinternal {

namespace fs = std::filesystem;

namespace {

gannet::GNRetained<MGViewController>& controllerOnShow() {
    // Allocated once and not deleted, so no destructor releases a controller while the program's
    // statics are torn down.
    static auto* controller = new gannet::GNRetained<MGViewController>();
    return *controller;
}

std::string pageFolder() {
    return FrameworkWrapper::getExternalStorageDirectory() + "mg/";
}

void startRefresh() {
    MoreGamesThread::start({FrameworkWrapper::getExternalStorageDirectory(), MoreGamesThread::configuredServer(),
                            PlatformUserDefaults::getString("mg_md5")});
}

} // namespace

MoreGamesBackendRichMoreGames::MoreGamesBackendRichMoreGames(const std::string& moduleId,
                                                             const PlatformBackendData& data)
    : MoreGamesBackend("MoreGamesBackendRichMoreGames", moduleId, data, "moregames") {}

std::string MoreGamesBackendRichMoreGames::localIndexPath() {
    return pageFolder() + "index.html";
}

std::string MoreGamesBackendRichMoreGames::localRenamedPath() {
    // With the package name "com.example.game" the copy is called
    // "index?source=com.example.game&.html"; the question mark is part of the name on disk.
    return pageFolder() + "index?source=" + FrameworkWrapper::getPackageName() + "&.html";
}

bool MoreGamesBackendRichMoreGames::hasContent() {
    std::error_code error;
    if (!fs::exists(localIndexPath(), error)) {
        return false;
    }
    // A copy already there is kept whatever its age, which is why displayMoreGames removes it
    // first.
    if (!fs::exists(localRenamedPath(), error)) {
        fs::copy_file(localIndexPath(), localRenamedPath(), error);
        if (error) {
            FrameworkWrapper::logError("ERROR COPYING INDEX.HTML");
        }
    }
    // The disk is asked again, so a failed copy gives false and the player is not held up by a
    // page that is not there.
    return fs::exists(localRenamedPath(), error);
}

void MoreGamesBackendRichMoreGames::displayMoreGames() {
    std::error_code error;
    // The copy is removed only while "index.html" exists to make it from again.
    if (fs::exists(localIndexPath(), error) && fs::exists(localRenamedPath(), error)) {
        // Made again from a page the last refresh may have replaced.
        if (!fs::remove(localRenamedPath(), error)) {
            FrameworkWrapper::logError("ERROR DELETING INDEX.HTML");
        }
    }
    if (!hasContent()) {
        startRefresh();
        // The slot is normally empty here, and then this call just sends the answer.
        onPlayButtonClicked(getModuleIdentifier());
        return;
    }
    // A page is already up: a second request adds no strip, starts no refresh and sends no answer.
    if (controllerOnShow()) {
        return;
    }
    // The controller comes autoreleased, so the slot takes hold of it before it is used.
    controllerOnShow() = MGViewController::create(getModuleIdentifier(), localRenamedPath());
    controllerOnShow()->setCallbackIdentifier(getModuleIdentifier());
    controllerOnShow()->viewDidLoad();
    // Started after the copy is made, so this refresh cannot swap the folder in the middle of the
    // copying.
    startRefresh();
}

void MoreGamesBackendRichMoreGames::onPlayButtonClicked(const std::string& moduleId) {
    MoreGamesManagerPlatform::fireOnPlayButtonClicked(moduleId);
    // The controller may be the caller, which keeps itself until its call returns.
    if (MGViewController* controller = controllerOnShow().get()) {
        controller->removeFromView();
        controllerOnShow().reset();
    }
}

MGViewController* MoreGamesBackendRichMoreGames::getControllerOnShow() {
    return controllerOnShow().get();
}

} // namespace mvinternal
