#pragma once

#include "gannet/base/GNObject.h"

#include <string>
#include <utility>
#include <vector>

namespace kmtest {

// An object that writes its name into a log when it is destroyed, so tests can see who let go and when.
class Tracked : public gannet::GNObject {
public:
    Tracked(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
    ~Tracked() override { mLog->push_back(mName); }

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

} // namespace kmtest
