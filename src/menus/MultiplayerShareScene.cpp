/*
 * Builds a complete result picture in one pass when the scene is created; the class has no fields,
 * so nothing is refreshed later. The creation call runs the init, which lays out background,
 * header, name plates, avatars, logo, title and pot from the window size and the sizes of the
 * sprites, and hands the lower background piece to the statistics step. Avatar nodes, statistic
 * values and the text scale come from static helpers of the end scene, so both screens show the
 * same figures. Later layers rely on draw order: background 0, header 1, plates, avatars and pot
 * 2, logo 3.
 */
#include "src/menus/MultiplayerShareScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/l10n/Language.h"
#include "src/util/FrameSprite.h"
#include "src/menus/NumberLabel.h"
#include "src/players/Player.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/menus/MenuButton.h"
#include "src/menus/MultiplayerEndScene.h"
#include "src/units/GameQueries.h"
#include "src/util/FontTable.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kestrelmoor {

namespace {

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

// Winner and loser may each be null: the name falls back to the "unknown" text, the avatar to the
// plain picture and the statistics to 0.
bool MultiplayerShareScene::initWithResult(const std::string& matchId, Player* winner, Player* loser,
                                           int32_t goldPot) {
    if (!GNScene::init()) {
        return false;
    }
    using gannet::GNPoint;
    using gannet::GNSize;
    const GNSize size = gannet::GNDirector::sharedDirector()->getWinSize();
    setContentSize(size);

    // The two middle pieces meet at 40% of the screen height: the upper one stands on that line by
    // its bottom edge, the lower one hangs from it by its top edge. On a 320 high screen the seam
    // is at 128.
    gannet::GNSprite* upper = frameSprite("menuBackgroundMiddleUpper");
    upper->setAnchorPoint(GNPoint(0.5f, 0.0f));
    upper->setPosition(GNPoint(size.width / 2.0f, size.height * 0.4f));
    addChild(upper);
    gannet::GNSprite* lower = frameSprite("menuBackgroundMiddleLower");
    lower->setAnchorPoint(GNPoint(0.5f, 1.0f));
    lower->setPosition(upper->getPosition());
    addChild(lower);
    const float upperWidth = upper->getContentSize().width;
    for (int side = 0; side < 2; ++side) {
        gannet::GNSprite* piece = frameSprite("menuBackgroundright");
        const float width = piece->getContentSize().width;
        // Each side piece has to cover the gap between the middle piece and the screen edge. With
        // a screen of 568, a middle piece of 320 and a side piece of 100, the gap is 124 and the
        // scale 1.24. The scale stays at 1 or more, so a piece wider than the gap runs off screen
        // instead of shrinking; a zero width skips the division.
        const float scale = width > 0.0f ? std::max((size.width - upperWidth) / 2.0f / width, 1.0f) : 1.0f;
        piece->setScale(scale);
        // One picture serves both sides, mirrored on the left. Each piece is anchored at its inner
        // edge, so scaling grows it outwards and no gap opens at the middle piece.
        if (side == 0) {
            piece->setFlipX(true);
            piece->setAnchorPoint(GNPoint(1.0f, 0.5f));
            piece->setPosition(GNPoint(size.width / 2.0f - upperWidth / 2.0f, size.height / 2.0f));
        } else {
            piece->setAnchorPoint(GNPoint(0.0f, 0.5f));
            piece->setPosition(GNPoint(size.width / 2.0f + upperWidth / 2.0f, size.height / 2.0f));
        }
        addChild(piece);
    }

    gannet::GNSprite* header = frameSprite("LSmenuHeader");
    header->setAnchorPoint(GNPoint(0.5f, 1.0f));
    header->setPosition(GNPoint(size.width / 2.0f, size.height));
    const GNSize headerSize = header->getContentSize();
    if (headerSize.width > 0.0f) {
        // Stretches the header to 1.45 times the screen width, so 22.5% of the screen width hangs
        // over on either side.
        header->setScaleX(1.45f * size.width / headerSize.width);
    }
    gannet::GNSprite* texture = frameSprite("LSmenuHeaderTexture");
    // A child is placed in its parent's unscaled coordinates, so half of the plain header size is
    // the centre, and the texture stretches along with the header.
    texture->setPosition(GNPoint(headerSize.width / 2.0f, headerSize.height / 2.0f));
    header->addChild(texture);
    addChild(header, 1);

    const std::string unknown = mvutil::Language::getString("T_MULTIPLAYER_PLAYER_UNKNOWN");
    // Set by the left plate and then used for both avatar frames, which keeps them level even if
    // the two plates differ in height. This is why the avatars are placed in a second loop.
    float avatarY = 0.0f;
    const Player* players[2] = {winner, loser};
    for (int i = 0; i < 2; ++i) {
        const bool left = i == 0;
        gannet::GNSprite* plate = frameSprite((left ? "NameLeft" : "NameRight") + getFactionNameOfPlayer(players[i]));
        plate->setAnchorPoint(GNPoint(left ? 0.0f : 1.0f, 0.5f));
        plate->setPosition(GNPoint(left ? 0.0f : size.width, size.height * 0.65f));
        const GNSize plateSize = plate->getContentSize();
        gannet::GNLabelTTF* name = label(players[i] ? players[i]->getName() : unknown, 3, 11);
        name->setAnchorPoint(GNPoint(left ? 0.0f : 1.0f, 0.5f));
        name->setPosition(GNPoint(left ? 6.0f : plateSize.width - 6.0f, plateSize.height / 2.0f));
        plate->addChild(name);
        addChild(plate, 2);
        if (left) {
            avatarY = size.height * 0.65f + plateSize.height / 2.0f + 6.0f;
        }
    }
    for (int i = 0; i < 2; ++i) {
        const bool left = i == 0;
        gannet::GNSprite* frame = frameSprite("AvatarFrame");
        frame->setAnchorPoint(GNPoint(left ? 0.0f : 1.0f, 0.0f));
        frame->setPosition(GNPoint(left ? 6.0f : size.width - 6.0f, avatarY));
        // A missing player or one without a participant id gives an empty id; the service is then
        // not asked, and the avatar helper gets null and keeps its plain picture.
        const std::string participantId = players[i] ? players[i]->getParticipantId() : std::string();
        gannet::GNNode* avatar = MultiplayerEndScene::createAvatarNode(
            participantId.empty() ? nullptr
                                  : mvutil::MultiplayerManager::sharedInstance()->getParticipant(matchId, participantId));
        const GNSize frameSize = frame->getContentSize();
        avatar->setPosition(GNPoint(frameSize.width * 0.5f, frameSize.height * 0.525f));
        frame->addChild(avatar);
        addChild(frame, 2);
    }

    gannet::GNSprite* logo = frameSprite("Logo");
    logo->setAnchorPoint(GNPoint(0.5f, 1.0f));
    logo->setPosition(GNPoint(size.width * 0.5f, size.height));
    logo->setScale(0.6f);
    addChild(logo, 3);

    addStatistics(lower, winner, loser);

    const std::string& won = mvutil::Language::getString("T_MULTIPLAYER_ENDSCREEN_WON");
    // Black first, the title's colour on top.
    const gannet::gnColor3B colours[] = {{0, 0, 0}, {255, 255, 255}, {125, 120, 97}};
    // The black copy sits one point below the coloured one and the white copy one point above it,
    // which gives the letters a dark lower and a light upper rim.
    const float heights[] = {26.0f, 28.0f, 27.0f};
    for (int i = 0; i < 3; ++i) {
        gannet::GNLabelTTF* title = label(won, 0, 15);
        title->setColor(colours[i]);
        // Two thirds along the upper piece, so right of the screen's centre: for a width of 320
        // that is 213.3, or 53.3 past the middle. The pot takes the left side.
        title->setPosition(GNPoint(upperWidth / 1.5f, heights[i]));
        upper->addChild(title, i);
    }

    gannet::GNSprite* pot = frameSprite("GoldPotBig");
    pot->setPosition(GNPoint(size.width / 2.0f - pot->getContentSize().width - 10.0f, size.height * 0.455f));
    addChild(pot, 2);
    if (NumberLabel* amount = NumberLabel::create("gfx/numbers4.PNG", "")) {
        amount->setNumber(goldPot);
        amount->setAnchorPoint(GNPoint(0.5f, 0.5f));
        amount->setPosition(GNPoint(pot->getContentSize().width / 2.0f, pot->getContentSize().height / 2.0f));
        pot->addChild(amount);
    }
    return true;
}

void MultiplayerShareScene::addStatistics(gannet::GNSprite* piece, const Player* winner, const Player* loser) {
    using gannet::GNPoint;
    using gannet::GNSize;
    // The order must match the row numbers of the end scene's statistic values, as the row index
    // picks both the text and the value.
    static const char* const keys[] = {"T_MULTIPLAYER_ENDSCREEN_UNITS_KILLED", "T_MULTIPLAYER_ENDSCREEN_UNITS_BOUGHT",
                                       "T_MULTIPLAYER_ENDSCREEN_BUILDINGS_CAPTURED",
                                       "T_MULTIPLAYER_ENDSCREEN_GOLD_SPENT"};
    const GNSize panel = piece->getContentSize();
    // This sprite is made only to measure the row height and is not added to the scene.
    const float statHeight = frameSprite("StatNumberBackground")->getContentSize().height;
    std::vector<gannet::GNLabelTTF*> texts;
    float widestText = 0.0f;
    float widestValue = 0.0f;
    for (int row = 0; row < 4; ++row) {
        // Rows run downwards from 97% of the panel height, 1.3 backgrounds apart. With a panel of
        // 200 and a background of 20 they lie at 168, 142, 116 and 90.
        const float y = panel.height * 0.97f - static_cast<float>(row + 1) * 1.3f * statHeight;
        gannet::GNLabelTTF* text = label(mvutil::Language::getString(keys[row]), 0, 11);
        text->setColor(gannet::gnColor3B{96, 96, 96});
        text->setPosition(GNPoint(panel.width / 2.0f, y));
        piece->addChild(text, 2);
        texts.push_back(text);
        widestText = std::max(widestText, text->getContentSize().width);
        const Player* players[2] = {winner, loser};
        for (int side = 0; side < 2; ++side) {
            const bool left = side == 0;
            gannet::GNSprite* back = frameSprite("StatNumberBackground");
            back->setFlipX(!left);
            back->setAnchorPoint(GNPoint(left ? 0.0f : 1.0f, 0.5f));
            back->setPosition(GNPoint(left ? 6.0f : panel.width - 6.0f, y));
            piece->addChild(back, 1);
            NumberLabel* value = NumberLabel::create("gfx/numbersOutlinedBig.PNG", "");
            // Without a number label the row keeps its empty background, and the other values are
            // still built.
            if (!value) {
                continue;
            }
            value->setNumber(MultiplayerEndScene::statisticValue(players[side], row));
            const GNSize backSize = back->getContentSize();
            value->setAnchorPoint(GNPoint(left ? 0.0f : 1.0f, 0.5f));
            value->setPosition(GNPoint(left ? 1.0f : backSize.width - 1.0f, backSize.height / 2.0f));
            back->addChild(value);
            widestValue = std::max(widestValue, value->getContentSize().width);
        }
    }
    // Scaling has to wait until all rows are measured: one scale, found from the widest text and
    // the widest value, goes to all four texts so that they keep the same size.
    if (widestText > 0.0f) {
        const float scale = MultiplayerEndScene::statisticTextScale(panel.width, widestValue, widestText);
        for (gannet::GNLabelTTF* text : texts) {
            text->setScale(scale);
        }
    }
}

void MultiplayerShareScene::keyBackClicked() {
    gannet::GNDirector::sharedDirector()->popScene();
}

} // namespace kestrelmoor
