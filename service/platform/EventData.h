#pragma once

#include <string>

namespace mvinternal {

// The action and label a timed event was started with, kept until the event ends.
class EventData {
public:
    EventData() = default;
    EventData(std::string action, std::string label);

    const std::string& eventAction() const { return mEventAction; }
    const std::string& eventLabel() const { return mEventLabel; }

private:
    std::string mEventAction;
    std::string mEventLabel;
};

} // namespace mvinternal
