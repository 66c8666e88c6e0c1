#pragma once

// How the raw codes of one model of controller become the input service's button and axis numbers, the
// layout of its face buttons and whether its triggers need converting. Main thread only.

#include "gannet/base/GNObject.h"
#include "service/input/AxisToButtonMap.h"

#include <cstdint>
#include <map>
#include <string>

namespace mvutil {

class KeyMap : public gannet::GNObject {
public:
    // The triggers already run from 0 to 1.
    static constexpr int32_t kFlagTriggersUnsigned = 1;

    enum Layout {
        LAYOUT_UNKNOWN = 0,
        LAYOUT_XBOX = 1,
        LAYOUT_PLAYSTATION = 2,
        LAYOUT_OUYA = 3,
        LAYOUT_APPLE = 4,
        LAYOUT_SAMSUNG_EI_GP20 = 5,
    };

    // Empty tables, no flags. Vendor and product id "0000" make the generic map.
    KeyMap(std::string vendorId, std::string productId, std::string name, int32_t layout);

    // Autoreleased.
    static KeyMap* create(const std::string& vendorId, const std::string& productId, const std::string& name,
                          int32_t layout);
    // The built-in map used when no file gives one: Linux gamepad key codes, Android motion axes.
    static KeyMap* createGeneric();
    // The "layout" attribute's text, compared exactly; anything else is LAYOUT_UNKNOWN.
    static int32_t layoutFromText(const std::string& text);

    // A later entry for the same code replaces the earlier one.
    void addButton(int32_t rawKey, int32_t button) { mButtons[rawKey] = button; }
    void addButtonToAxis(int32_t rawKey, int32_t axis) { mButtonAxes[rawKey] = axis; }
    void addAxis(int32_t rawAxis, int32_t axis) { mAxes[rawAxis] = axis; }
    void addAxisToButton(int32_t rawAxis, int32_t negative, int32_t positive) {
        mAxisButtons[rawAxis] = AxisToButtonMap{negative, positive};
    }

    // 0 (both 0) for a code without an entry.
    int32_t getButton(int32_t rawKey) const { return lookUp(mButtons, rawKey); }
    int32_t getButtonAxis(int32_t rawKey) const { return lookUp(mButtonAxes, rawKey); }
    int32_t getAxis(int32_t rawAxis) const { return lookUp(mAxes, rawAxis); }
    AxisToButtonMap getAxisButtons(int32_t rawAxis) const;

    // The whole tables, by raw code.
    const std::map<int32_t, int32_t>& getButtons() const { return mButtons; }
    const std::map<int32_t, int32_t>& getButtonAxes() const { return mButtonAxes; }
    const std::map<int32_t, int32_t>& getAxes() const { return mAxes; }
    const std::map<int32_t, AxisToButtonMap>& getAxisButtonTable() const { return mAxisButtons; }

    void setFlags(int32_t flags) { mFlags = flags; }
    int32_t getFlags() const { return mFlags; }
    // Every bit of the flags asked for is set.
    bool hasFlag(int32_t flag) const { return (mFlags & flag) == flag; }

    const std::string& getVendorId() const { return mVendorId; }
    const std::string& getProductId() const { return mProductId; }
    const std::string& getName() const { return mName; }
    int32_t getLayout() const { return mLayout; }
    bool isGeneric() const { return mGeneric; }

private:
    static int32_t lookUp(const std::map<int32_t, int32_t>& table, int32_t code) {
        const auto found = table.find(code);
        return found == table.end() ? 0 : found->second;
    }

    std::string mVendorId;
    std::string mProductId;
    std::string mName;
    std::map<int32_t, int32_t> mButtons;
    std::map<int32_t, int32_t> mButtonAxes;
    std::map<int32_t, int32_t> mAxes;
    std::map<int32_t, AxisToButtonMap> mAxisButtons;
    int32_t mFlags = 0;
    int32_t mLayout;
    bool mGeneric;
};

} // namespace mvutil
