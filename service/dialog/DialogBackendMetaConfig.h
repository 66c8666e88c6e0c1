#pragma once

#include "service/dialog/DialogConnector.h"
#include "service/dialog/DialogDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mvinternal {

// The dialog module that chooses among other dialog modules of its manager: its items name them
// ("backend.0", "backend.1", ...) with their weights ("<module>.weight"); a weighted, shuffled ring is
// drawn from in turn, and a check tries at most two different modules. Their presses reach the game as
// presses of this module. Main thread only.
class DialogBackendMetaConfig : public DialogConnector, public mvutil::DialogDelegate {
public:
    DialogBackendMetaConfig(const std::string& moduleId, const std::string& backendType);
    ~DialogBackendMetaConfig() override;

    // False (the dummy serves the module) when no member has a positive weight.
    bool init() override;
    bool requestDialog(int dialogType) override;
    bool checkShowDialog(int dialogType) override;
    void sendDialogButtonPressed(int button) override;

    void onDialogButtonPressed(const std::string& moduleId, int button) override;

    const std::vector<std::string>& getRing() const { return mRing; }
    const std::string& getCurrentModule() const { return mCurrentModule; }
    uint64_t getAttemptLimit() const { return mAttemptLimit; }

private:
    std::vector<std::string> mSubModules;
    std::vector<std::string> mRing;
    std::string mCurrentModule;
    uint64_t mCursor = 0;
    uint64_t mAttemptLimit = 0;
};

} // namespace mvinternal
