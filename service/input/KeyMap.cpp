/*
 * Builds the tables that translate raw codes into button and axis numbers, including the built-in
 * generic one. A map is created with its ids and layout, then filled through the add operations
 * and setFlags; devices afterwards only look codes up, with 0 meaning no entry.
 */
#include "service/input/KeyMap.h"

#include "service/input/InputTypes.h"

#include <utility>

namespace mvutil {

// The generic test reads the members, because the parameters have been moved from by then. It
// relies on both ids being declared before mGeneric, as members are initialised in order of
// declaration.
KeyMap::KeyMap(std::string vendorId, std::string productId, std::string name, int32_t layout)
    : mVendorId(std::move(vendorId)), mProductId(std::move(productId)), mName(std::move(name)), mLayout(layout),
      mGeneric(mVendorId == "0000" && mProductId == "0000") {}

KeyMap* KeyMap::create(const std::string& vendorId, const std::string& productId, const std::string& name,
                       int32_t layout) {
    auto* keyMap = new KeyMap(vendorId, productId, name, layout);
    keyMap->autorelease();
    return keyMap;
}

KeyMap* KeyMap::createGeneric() {
    KeyMap* keyMap = create("0000", "0000", "Generic Controller", LAYOUT_UNKNOWN);
    // Makes InputDevice::setAxis store trigger values unchanged: raw axis 17 at 0.3 becomes the
    // left trigger at 0.3, not 0.65.
    keyMap->setFlags(kFlagTriggersUnsigned);
    static const std::pair<int32_t, int32_t> kButtons[] = {
        {304, InputTypes::KEY_BUTTON_A},      {305, InputTypes::KEY_BUTTON_B},
        {307, InputTypes::KEY_BUTTON_X},      {308, InputTypes::KEY_BUTTON_Y},
        {310, InputTypes::KEY_SHOULDER_LEFT}, {311, InputTypes::KEY_SHOULDER_RIGHT},
        {317, InputTypes::KEY_THUMB_LEFT},    {318, InputTypes::KEY_THUMB_RIGHT},
    };
    static const std::pair<int32_t, int32_t> kAxes[] = {
        {0, InputTypes::AXIS_LEFT_X},        {1, InputTypes::AXIS_LEFT_Y},
        {11, InputTypes::AXIS_RIGHT_X},      {14, InputTypes::AXIS_RIGHT_Y},
        {17, InputTypes::AXIS_TRIGGER_LEFT}, {18, InputTypes::AXIS_TRIGGER_RIGHT},
    };
    for (const auto& button : kButtons) {
        keyMap->addButton(button.first, button.second);
    }
    for (const auto& axis : kAxes) {
        keyMap->addAxis(axis.first, axis.second);
    }
    return keyMap;
}

int32_t KeyMap::layoutFromText(const std::string& text) {
    static const std::pair<const char*, int32_t> kLayouts[] = {
        {"xbox", LAYOUT_XBOX},
        {"playstation", LAYOUT_PLAYSTATION},
        {"ouya", LAYOUT_OUYA},
        {"apple", LAYOUT_APPLE},
        {"samsung_ei_gp20", LAYOUT_SAMSUNG_EI_GP20},
    };
    for (const auto& layout : kLayouts) {
        if (text == layout.first) {
            return layout.second;
        }
    }
    return LAYOUT_UNKNOWN;
}

AxisToButtonMap KeyMap::getAxisButtons(int32_t rawAxis) const {
    const auto found = mAxisButtons.find(rawAxis);
    // The default pair for an unknown axis has 0 on both sides, which InputDevice::onAxisEvent
    // takes as nothing to do.
    return found == mAxisButtons.end() ? AxisToButtonMap() : found->second;
}

} // namespace mvutil
