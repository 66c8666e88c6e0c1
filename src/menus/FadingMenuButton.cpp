/*
 * Pushes an opacity straight to the direct children that accept one, since this class ignores
 * cascading, then stores it for the getters to report.
 */
#include "src/menus/FadingMenuButton.h"

#include "gannet/base/GNArray.h"

namespace kestrelmoor {

void FadingMenuButton::setOpacity(uint8_t opacity) {
    if (gannet::GNArray* children = getChildren()) {
        for (gannet::GNObject* child : children->elements<gannet::GNObject>()) {
            if (auto* rgba = dynamic_cast<gannet::GNRGBAProtocol*>(child)) {
                rgba->setOpacity(opacity);
            }
        }
    }
    mStoredOpacity = opacity;
}

} // namespace kestrelmoor
