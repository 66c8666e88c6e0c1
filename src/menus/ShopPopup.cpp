#include "src/menus/ShopPopup.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "src/util/FontTable.h"

namespace kestrelmoor {

ShopPopup* ShopPopup::create(const std::string& message, const gannet::GNSize& size) {
    return gannet::gnCreateAutoreleased<ShopPopup>([&](ShopPopup* popup) { return popup->initWithMessage(message, size); });
}

bool ShopPopup::initWithMessage(const std::string& message, const gannet::GNSize& size) {
    if (!gannet::GNNodeRGBA::init()) {
        return false;
    }
    mMessage = gannet::GNLabelTTF::create(message.c_str(), getFontName(0), static_cast<float>(getFontSize(2)),
                                          gannet::GNSize(size.width, 0.0f), gannet::kGNTextAlignmentCenter);
    if (!mMessage) {
        return false;
    }
    const float height = mMessage->getContentSize().height;
    mMessage->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mMessage->setPosition(gannet::GNPoint(size.width / 2.0f, height / 2.0f));
    addChild(mMessage);
    setContentSize(gannet::GNSize(size.width, height));
    return true;
}

} // namespace kestrelmoor
