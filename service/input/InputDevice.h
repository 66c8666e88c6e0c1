#pragma once

// One game controller as the input service models it: fifteen numbered buttons and six numbered axes
// (InputTypes), the key map matched to its vendor and product id, and the module whose connector owns it.
// Every real change of a button or axis is posted to the input manager, which hands it to the delegates
// at its next update. Main thread only, except that the posting itself may come from any thread.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "service/input/KeyMap.h"

#include <array>
#include <cstdint>
#include <string>

namespace mvutil {

class InputDevice : public gannet::GNObject {
public:
    static constexpr unsigned kButtonCount = 16;
    static constexpr unsigned kAxisCount = 7;

    // Type 0, every button released, every axis 0; the key map (null allowed) is retained.
    InputDevice(std::string moduleId, std::string name, std::string description, std::string vendorId,
                std::string productId, KeyMap* keyMap);
    ~InputDevice() override;

    // Autoreleased.
    static InputDevice* create(const std::string& moduleId, const std::string& name,
                               const std::string& description, const std::string& vendorId,
                               const std::string& productId, KeyMap* keyMap);

    const std::string& getModuleId() const { return mModuleId; }
    const std::string& getDescription() const { return mDescription; }
    // Unique within its module; the key of every query and callback.
    const std::string& getName() const { return mName; }
    const std::string& getVendorId() const { return mVendorId; }
    const std::string& getProductId() const { return mProductId; }
    int32_t getType() const { return mType; }
    void setType(int32_t type) { mType = type; }
    KeyMap* getKeyMap() const { return mKeyMap.get(); }
    // LAYOUT_UNKNOWN without a key map.
    int32_t getLayout() const;
    bool hasGenericKeyMap() const;

    // Numbers outside 1 to 15 and 1 to 6 read as released and 0.
    virtual bool isButtonPressed(unsigned button) const;
    virtual float getAxisValue(unsigned axis) const;

    // Stores the state and posts it when it changed.
    void setButton(unsigned button, bool pressed);
    // The triggers (5, 6) turn -1..1 into 0..1 unless the key map has flag 1; the vertical stick axes
    // (2, 4) are negated, raw values counting down as positive. Posts the stored value when it changed.
    void setAxis(unsigned axis, float rawValue);
    void setKeyMap(KeyMap* keyMap);
    // Every axis to 0 and every button released, posting each change. A trigger ends at 0 whatever the key
    // map says: released, not half pulled.
    void reset();

    // Raw codes through the key map (nothing without one).
    void onKeyEvent(int32_t rawKey, bool pressed);
    void onAxisEvent(int32_t rawAxis, float value);

private:
    void storeAxis(unsigned axis, float value);

    std::string mModuleId;
    std::string mDescription;
    int32_t mType = 0;
    std::string mName;
    std::string mVendorId;
    std::string mProductId;
    std::array<bool, kButtonCount> mButtons{};
    std::array<float, kAxisCount> mAxes{};
    gannet::GNRetained<KeyMap> mKeyMap;
};

} // namespace mvutil
