#include "src/sprite/HighlightShaderSprite.h"

namespace kestrelmoor {

HighlightShaderSprite* HighlightShaderSprite::createWithSpriteFrame(gannet::GNSpriteFrame* frame) {
    if (!frame) {
        return nullptr;
    }
    return gannet::gnCreateAutoreleased<HighlightShaderSprite>(
        [frame](HighlightShaderSprite* sprite) { return sprite->initWithSpriteFrame(frame); });
}

void HighlightShaderSprite::setInnerColor(uint32_t rgba) {
    for (size_t channel = 0; channel < mInnerColor.size(); ++channel) {
        mInnerColor[channel] = static_cast<float>((rgba >> (8 * channel)) & 0xFFu) / 255.0f;
    }
}

} // namespace kestrelmoor
