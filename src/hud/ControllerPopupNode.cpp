/*
 * Builds the controller help picture from a base frame, three part sprites laid over it and a
 * column of text labels on each side. create() hands over to initPopup(), which loads the frames
 * first and then turns a local table of rows into labels through createLabel(). A missing frame
 * makes initPopup() fail, and create() then gives null.
 */
#include "src/hud/ControllerPopupNode.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/l10n/Language.h"
#include "src/util/FontTable.h"

#include <vector>

namespace kestrelmoor {

namespace {

constexpr int kLabelFont = 0;
constexpr int kLabelSizeType = 1;
constexpr float kMargin = 7.0f;

struct Row {
    std::vector<const char*> keys;
    bool right;
    float y;
};

} // namespace

ControllerPopupNode* ControllerPopupNode::create() {
    return gannet::gnCreateAutoreleased<ControllerPopupNode>([](ControllerPopupNode* node) { return node->initPopup(); });
}

gannet::GNLabelTTF* ControllerPopupNode::createLabel(const std::string& text, int alignment) {
    gannet::GNLabelTTF* label = gannet::GNLabelTTF::create(text.c_str(), getFontName(kLabelFont),
                                                           static_cast<float>(getFontSize(kLabelSizeType)));
    label->setHorizontalAlignment(static_cast<gannet::GNTextAlignment>(alignment));
    label->setColor(gannet::gnColor3B{0, 0, 0});
    // The width is measured before scaling, so the factor comes from the natural text width: a
    // text 190 wide gets 95 / 190 = 0.5. The height is left as it is.
    const float width = label->getContentSize().width;
    if (width > kLabelWidth) {
        label->setScaleX(kLabelWidth / width);
    }
    // The anchor follows the alignment, so a squeezed label keeps its aligned edge at the position
    // it is given.
    label->setAnchorPoint(gannet::GNPoint(alignment == 0 ? 0.0f : alignment == 1 ? 0.5f : 1.0f, 0.5f));
    return label;
}

bool ControllerPopupNode::initPopup() {
    if (!initWithSpriteFrameName("Controller2")) {
        return false;
    }
    gannet::GNSpriteFrameCache* frames = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    for (const char* part : {"ControllerPartLeftbottomt", "ControllerPartLefttop", "ControllerPartRight"}) {
        gannet::GNSpriteFrame* frame = frames->spriteFrameByName(part);
        if (!frame) {
            return false;
        }
        gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrame(frame);
        // With the anchor at the bottom left and no position set, each part starts at the
        // picture's own origin.
        sprite->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        addChild(sprite);
    }
    const float width = getContentSize().width;
    // A row with several keys becomes one label, its texts joined by a slash.
    const Row rows[] = {
        {{"T_CONTROLLER_MOVE_CAMERA"}, false, 12.0f},
        {{"T_CONTROLLER_MOVE_CURSOR"}, false, 72.0f},
        {{"T_CONTROLLER_ZOOM"}, false, 130.5f},
        {{"T_CONTROLLER_SPECIAL_ABILITY"}, true, 12.0f},
        {{"T_CONTROLLER_CONFIRM1", "T_CONTROLLER_CONFIRM2"}, true, 51.5f},
        {{"T_CONTROLLER_MENU", "T_CONTROLLER_DESELECT1"}, true, 91.0f},
        {{"T_CONTROLLER_END_TURN"}, true, 130.5f},
    };
    for (const Row& row : rows) {
        std::string text;
        for (const char* key : row.keys) {
            text += (text.empty() ? "" : "/") + mvutil::Language::getString(key);
        }
        gannet::GNLabelTTF* label = createLabel(text, row.right ? 2 : 0);
        // Right-hand rows are placed by their right edge, 5.5 inside the picture's width (7 -
        // 1.5); left-hand rows start at 7.
        label->setPosition(gannet::GNPoint(row.right ? width - kMargin + 1.5f : kMargin, row.y));
        addChild(label);
    }
    return true;
}

} // namespace kestrelmoor
