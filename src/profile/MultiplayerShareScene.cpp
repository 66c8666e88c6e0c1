/*
 * Composes the victory picture that MultiplayerEndScene renders into a texture for sharing.
 * Everything is built once during initialisation from the window size, the two players and the
 * pot; nothing changes afterwards. The players are only read for their names.
 */
#include "src/profile/MultiplayerShareScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "service/l10n/Language.h"
#include "src/menus/FrameSprite.h"
#include "src/players/Player.h"
#include "src/util/FontTable.h"

#include <string>

namespace kestrelmoor {

namespace {

// Both numbers are keys into the font table: sizeType goes through getFontSize and is not itself a
// point size.
gannet::GNLabelTTF* label(const std::string& text, int fontType, int sizeType) {
    return gannet::GNLabelTTF::create(text.c_str(), getFontName(fontType), static_cast<float>(getFontSize(sizeType)));
}

} // namespace

MultiplayerShareScene* MultiplayerShareScene::create(const std::string& matchId, Player* winner, Player* loser,
                                                     int32_t goldPot) {
    return gannet::gnCreateAutoreleased<MultiplayerShareScene>([&](MultiplayerShareScene* scene) {
        return scene->initWithResult(matchId, winner, loser, goldPot);
    });
}

bool MultiplayerShareScene::initWithResult(const std::string& /*matchId*/, Player* winner, Player* loser,
                                           int32_t goldPot) {
    if (!GNScene::init()) {
        return false;
    }
    const gannet::GNSize size = gannet::GNDirector::sharedDirector()->getWinSize();
    // The negative order puts the opaque backdrop behind all other children.
    addChild(gannet::GNLayerColor::create(gannet::gnColor4B{96, 96, 96, 255}, size.width, size.height), -1);
    gannet::GNSprite* logo = frameSprite("Logo");
    // Anchored at its top centre, so the logo stays flush with the upper edge whatever its scale.
    logo->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    logo->setPosition(gannet::GNPoint(size.width * 0.5f, size.height));
    logo->setScale(0.6f);
    addChild(logo);

    const std::string& won = mvutil::Language::getString("T_MULTIPLAYER_ENDSCREEN_WON");
    // Black first, the title's colour on top.
    const gannet::gnColor3B colours[] = {{0, 0, 0}, {255, 255, 255}, {125, 120, 97}};
    // Offsets matching the colours by index. In a window 320 high the base is 128, giving black at
    // 154, white at 156 and the title's colour between them at 155, which leaves a dark rim below
    // and a light one above.
    const float heights[] = {26.0f, 28.0f, 27.0f};
    for (int i = 0; i < 3; ++i) {
        gannet::GNLabelTTF* title = label(won, 0, 15);
        title->setColor(colours[i]);
        title->setPosition(gannet::GNPoint(size.width / 1.5f, size.height * 0.4f + heights[i]));
        addChild(title);
    }
    const std::string unknown = mvutil::Language::getString("T_MULTIPLAYER_PLAYER_UNKNOWN");
    // A missing player gets the placeholder name. The left name is anchored at its left edge and
    // the right one at its right edge, so both keep the 6 unit margin and longer names grow
    // towards the middle.
    gannet::GNLabelTTF* left = label(winner ? winner->getName() : unknown, 3, 11);
    left->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    left->setPosition(gannet::GNPoint(6.0f, size.height * 0.65f));
    addChild(left);
    gannet::GNLabelTTF* right = label(loser ? loser->getName() : unknown, 3, 11);
    right->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    right->setPosition(gannet::GNPoint(size.width - 6.0f, size.height * 0.65f));
    addChild(right);

    gannet::GNSprite* pot = frameSprite("GoldPotBig");
    // Shifted left of the middle by the pot's full width plus 10: in a window 480 wide, a pot 60
    // wide is placed at 170.
    pot->setPosition(gannet::GNPoint(size.width / 2 - pot->getContentSize().width - 10.0f, size.height * 0.455f));
    addChild(pot);
    gannet::GNLabelTTF* amount = label(std::to_string(goldPot), 0, 11);
    // The amount is a sibling of the pot, so it can take over the pot's position unchanged; added
    // later, it is drawn on top.
    amount->setPosition(pot->getPosition());
    addChild(amount);
    return true;
}

void MultiplayerShareScene::keyBackClicked() {
    gannet::GNDirector::sharedDirector()->popScene();
}

} // namespace kestrelmoor
