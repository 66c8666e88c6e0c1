/*
 * Carries dialog calls between the dialog manager and the module backends held by one platform
 * service class. Requests and checks look the backend up and return its answer directly, while a
 * sent button goes through the dispatch and returns nothing. Button reports travel the other way,
 * as native messages. The registered factories are what lets a backend be made from its class
 * name.
 */
#include "service/platform/DialogManagerPlatform.h"

#include "service/platform/DialogBackendFacebookLike.h"
#include "service/platform/DialogBackendInfo.h"
#include "service/platform/DialogBackendPurchaseItem.h"
#include "service/platform/DialogBackendRateMe.h"
#include "service/platform/PlatformClasses.h"
#include "service/platform/PlatformServiceClass.h"

#include <memory>

namespace mvinternal {

namespace {

PlatformServiceClass& platformClass() {
    return PlatformServiceClass::named("DialogManager");
}

DialogBackend* dialogOf(const std::string& moduleId) {
    // The cast gives null for a null pointer as well as for a backend of another type, so callers
    // need a single check.
    return dynamic_cast<DialogBackend*>(platformClass().getBackend(moduleId));
}

// A backend whose required texts are missing is no object: the module falls back to its dummy.
template <class Backend> void registerDialogClass(const char* className) {
    PlatformClasses::registerClass(
        className, [](const std::string& moduleId, const PlatformBackendData& data) -> std::shared_ptr<PlatformBackend> {
            auto backend = std::make_shared<Backend>(moduleId, data);
            // A constructor cannot return null, so completeness is tested on the finished object,
            // which is released again when the test fails.
            if (!backend->isComplete()) {
                return nullptr;
            }
            return backend;
        });
}

} // namespace

void DialogManagerPlatform::registerClasses() {
    registerDialogClass<DialogBackendInfo>("DialogBackendInfo");
    registerDialogClass<DialogBackendRateMe>("DialogBackendRateMe");
    registerDialogClass<DialogBackendFacebookLike>("DialogBackendFacebookLike");
    registerDialogClass<DialogBackendPurchaseItem>("DialogBackendPurchaseItem");
}

bool DialogManagerPlatform::requestDialog(const std::string& moduleId, int dialogType) {
    DialogBackend* dialog = dialogOf(moduleId);
    return dialog && dialog->requestDialog(dialogType);
}

bool DialogManagerPlatform::checkShowDialog(const std::string& moduleId, int dialogType) {
    DialogBackend* dialog = dialogOf(moduleId);
    return dialog && dialog->checkShowDialog(dialogType);
}

void DialogManagerPlatform::sendDialogButtonPressed(const std::string& moduleId, int button) {
    // The button is captured by value because the lambda may run after this call has returned.
    platformClass().dispatchToBackend(moduleId, [button](PlatformBackend& backend) {
        if (auto* dialog = dynamic_cast<DialogBackend*>(&backend)) {
            dialog->sendDialogButtonPressed(button);
        }
    });
}

void DialogManagerPlatform::fireOnDialogButtonPressed(const std::string& moduleId, int button) {
    platformClass().fire(0, moduleId, {std::to_string(button)});
}

} // namespace mvinternal
