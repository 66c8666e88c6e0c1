#pragma once

// The expansion-file service's manager, which asks a module whether the files the game downloads besides
// its package are there and hands the answer to every delegate. Requests do nothing until initModules.
// Main thread only.

#include "service/expansion/ExpansionFileConnector.h"
#include "service/expansion/ExpansionFileDelegate.h"
#include "service/framework/AbstractManager.h"

#include <string>
#include <vector>

namespace mvutil {

class ExpansionFileManager : public mvinternal::AbstractManager<ExpansionFileManager, mvinternal::ExpansionFileConnector,
                                                                ExpansionFileDelegate> {
public:
    ExpansionFileManager();

    // The answer reaches the delegates in a later frame.
    void checkForExpansionFiles(const std::string& moduleId);

    using AbstractManager::onNativeMessage;
    // Code 0: the files are available; the first text is the answer's value.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::ExpansionFileConnector* createDefaultModule(const std::string& moduleId) override;
};

} // namespace mvutil
