#pragma once

#include "gannet/base/GNTypes.h"

#include <cstdint>

namespace gannet {

// Nodes with a colour and an opacity: the real values are what was set, the displayed values what is
// drawn (the real ones times the parent's displayed ones when cascading is on).
class GNRGBAProtocol {
public:
    virtual ~GNRGBAProtocol() = default;

    virtual void setColor(const gnColor3B& color) = 0;
    virtual const gnColor3B& getColor() const = 0;
    virtual const gnColor3B& getDisplayedColor() const = 0;
    virtual uint8_t getDisplayedOpacity() const = 0;
    virtual uint8_t getOpacity() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() const = 0;
    virtual bool isCascadeColorEnabled() const = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    virtual void updateDisplayedColor(const gnColor3B& parentColor) = 0;
    virtual bool isCascadeOpacityEnabled() const = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    virtual void updateDisplayedOpacity(uint8_t parentOpacity) = 0;
};

inline constexpr gnColor3B gnWHITE{255, 255, 255};

// The product of two channel values scaled back to 0..255, truncated.
inline uint8_t gnMultiplyChannel(uint8_t value, uint8_t parentValue) {
    return static_cast<uint8_t>(static_cast<double>(value * parentValue) / 255.0);
}

} // namespace gannet
