#pragma once

// Holds only what its callers need so far: one game controller as the input service models it, fifteen
// numbered buttons and six numbered axes, and its reset. Main thread only.

#include "gannet/base/GNObject.h"

#include <array>
#include <string>

namespace mvutil {

class InputDevice : public gannet::GNObject {
public:
    static constexpr unsigned kButtonCount = 16;
    static constexpr unsigned kAxisCount = 7;

    InputDevice(std::string moduleId, std::string name);

    // Autoreleased.
    static InputDevice* create(const std::string& moduleId, const std::string& name);

    const std::string& getModuleId() const { return mModuleId; }
    // Unique within its module; the key of every query and callback.
    const std::string& getName() const { return mName; }

    // Numbers outside 1 to 15 and 1 to 6 read as released and 0.
    virtual bool isButtonPressed(unsigned button) const;
    virtual float getAxisValue(unsigned axis) const;
    // What the controller reports; each change reaches the input manager's delegates.
    void setButtonPressed(unsigned button, bool pressed);
    void setAxisValue(unsigned axis, float value);
    // Every pressed button released and every axis at 0, with a callback for each change.
    void reset();

private:
    std::string mModuleId;
    std::string mName;
    std::array<bool, kButtonCount> mButtons{};
    std::array<float, kAxisCount> mAxes{};
};

} // namespace mvutil
