#pragma once

#include "service/dialog/DialogConnector.h"
#include "service/dialog/DialogConnectorNative.h"

#include <memory>
#include <string>

namespace mvinternal {

// Holds only what its callers need so far: a dialog module that keeps state of its own around a bridge to
// the platform's dialog backend, and so far only hands the backend's creation and start to it.
class ForwardingDialogConnector : public DialogConnector {
public:
    ForwardingDialogConnector(const std::string& moduleId, const std::string& backendType,
                              std::unique_ptr<DialogConnectorNative> backend)
        : DialogConnector(moduleId, backendType), mBackend(std::move(backend)) {}

    bool init() override { return mBackend && mBackend->init(); }
    void initModule() override {
        if (mBackend) {
            mBackend->initModule();
        }
    }

private:
    std::unique_ptr<DialogConnectorNative> mBackend;
};

} // namespace mvinternal
