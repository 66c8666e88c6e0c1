/*
 * Covers the window with four copies of one gradient sprite, each filling a quarter and anchored
 * in its own corner. The scene receives them as children at the given z.
 */
#include "src/menus/MenuCorners.h"

#include "gannet/base/GNDirector.h"
#include "src/util/FrameSprite.h"

#include <GLES2/gl2.h>

namespace kestrelmoor {

void MenuCorners::addTo(gannet::GNNode* scene, int z) {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    struct Corner {
        gannet::GNPoint anchor;
        gannet::GNPoint position;
        bool flipX;
        bool flipY;
    } corners[] = {{{0.0f, 1.0f}, {0.0f, window.height}, false, false},
                   {{1.0f, 1.0f}, {window.width, window.height}, true, false},
                   {{0.0f, 0.0f}, {0.0f, 0.0f}, false, true},
                   {{1.0f, 0.0f}, {window.width, 0.0f}, true, true}};
    for (const Corner& corner : corners) {
        gannet::GNSprite* gradient = frameSprite("menuGradient");
        const gannet::GNSize size = gradient->getContentSize();
        if (size.width > 0.0f && size.height > 0.0f) {
            // Each copy spans half the window: a gradient 120 wide in a window of 960 is scaled by
            // 4. The check above avoids dividing by zero.
            gradient->setScaleX(window.width * 0.5f / size.width);
            gradient->setScaleY(window.height * 0.5f / size.height);
        }
        // The result is the background times (source + 1 - source alpha), so opaque black gives
        // black and fully transparent black changes nothing.
        gradient->setBlendFunc(gannet::gnBlendFunc{GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA});
        gradient->setAnchorPoint(corner.anchor);
        gradient->setPosition(corner.position);
        gradient->setFlipX(corner.flipX);
        gradient->setFlipY(corner.flipY);
        scene->addChild(gradient, z);
    }
}

} // namespace kestrelmoor
