/*
 * Builds framed mission plates out of sprites and labels and animates them. While building, the
 * content height is the cursor: addHeading and addPlate hang each piece below the previous ones
 * and grow it, then liftIntoPlace shifts everything above 0. Afterwards the effects find their
 * pieces through child tags derived from the mission id. A box is introduced by hideDetails, then
 * revealFirstIcon and the glow calls, which hand text outlines to update through mFadingOutlines;
 * mOutlineHidden keeps setOpacity from showing those outlines early.
 */
#include "src/hud/MissionLog.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseExponentialIn.h"
#include "gannet/actions/GNEaseExponentialOut.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/base/GNArray.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNLog.h"
#include "service/graphics/GNActionSuicide.h"
#include "service/graphics/GNOutlineLabelTTF.h"
#include "service/l10n/Language.h"
#include "src/audio/SoundSystem.h"
#include "src/object/Context.h"
#include "src/hud/MissionManager.h"
#include "src/hud/ScriptMission.h"
#include "src/util/FontTable.h"
#include "src/util/FrameSprite.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <vector>

namespace kestrelmoor {

namespace {

const gannet::gnColor3B kHeadingColour{119, 119, 119};
const gannet::gnColor3B kTextColour{80, 70, 40};
const gannet::gnColor3B kOutlineColour{255, 255, 255};
// Text up to 1.8 top-frame heights needs no middle part; only what exceeds that stretches the
// middle frame.
constexpr float kMiddleStretchFrames = 1.8f;
constexpr uint8_t kOutlineStep = 5;

const char* statusIcon(int32_t status) {
    if (status == ScriptMission::kFailed) {
        return "MissionFailed";
    }
    return status == ScriptMission::kCompleted ? "MissionDone" : "MissionProgress";
}

const char* frameSuffix(const ScriptMission* mission) {
    return !mission || mission->getStatus() == ScriptMission::kCompleted ? "1" : "2";
}

bool isShown(const ScriptMission* mission) {
    return mission && !mission->getText().empty() && mission->getStatus() != ScriptMission::kHidden;
}

bool isCompletedWithText(const ScriptMission* mission) {
    return !mission->getText().empty() && mission->getStatus() == ScriptMission::kCompleted;
}

// Walks the live child array, so visit must not add or remove children. A node without children
// may have no array at all.
template <typename Visit> void forEachChild(gannet::GNNode* node, Visit&& visit) {
    gannet::GNArray* children = node->getChildren();
    if (!children) {
        return;
    }
    for (gannet::GNObject* child : *children) {
        visit(static_cast<gannet::GNNode*>(child));
    }
}

// Mission 7 has its text at 207; the range stops below 250, which belongs to the glow.
bool isTextTag(int32_t tag) {
    return tag >= MissionLog::kTextTag && tag < MissionLog::kGlowTag;
}

// A failure is heard whenever the state value is 1, the other sounds only while some primary
// mission is not completed. The box that completes the last primary mission is therefore silent,
// and so is a secondary one that has not failed when there are no primary missions, since the
// manager then reports all as completed.
void playBoxSound(const ScriptMission* mission) {
    if (getGameContext()->getInt("game.state") != 1) {
        return;
    }
    if (mission->getStatus() == ScriptMission::kFailed) {
        SoundSystem::sharedInstance()->playSound("music_mission_failed");
    } else if (!MissionManager::sharedInstance()->allPrimaryMissionsCompleted()) {
        SoundSystem::sharedInstance()->playSound(mission->getStatus() == ScriptMission::kCompleted
                                                     ? "music_mission_accomplished"
                                                     : "sfx_mission_objective");
    }
}

} // namespace

MissionLog* MissionLog::create(float scale) {
    return gannet::gnCreateAutoreleased<MissionLog>([scale](MissionLog* log) {
        if (!log->init()) {
            return false;
        }
        // The map holds plain pointers, so the missions must outlive any later reveal or glow that
        // looks them up.
        log->mMissions = MissionManager::sharedInstance()->getMissions();
        std::vector<ScriptMission*> primary;
        std::vector<ScriptMission*> secondary;
        // The map is ordered by id, so both sections list their missions in ascending id order.
        for (const auto& [id, mission] : log->mMissions) {
            if (!isShown(mission)) {
                continue;
            }
            if (!isShowableId(id)) {
                gannet::gnLogWarning("MissionLog: mission %d left out, its id is outside 0 to 49", id);
                continue;
            }
            (mission->isPrimary() ? primary : secondary).push_back(mission);
        }
        const auto addSection = [&](const char* heading, const std::vector<ScriptMission*>& missions, bool gold) {
            if (missions.empty()) {
                return;
            }
            log->addHeading(heading);
            for (ScriptMission* mission : missions) {
                Plate plate;
                plate.gold = gold;
                plate.suffix = frameSuffix(mission);
                plate.scaleX = scale;
                plate.fontType = gold ? 0 : 1;
                plate.fontSize = static_cast<float>(getFontSize(8));
                plate.id = mission->getId();
                plate.text = mission->getText();
                plate.iconFrame = statusIcon(mission->getStatus());
                log->addPlate(plate);
            }
        };
        addSection("T_MISSION_PRIMARY", primary, true);
        addSection("T_MISSION_SECONDARY", secondary, false);
        log->liftIntoPlace();
        return true;
    });
}

MissionLog* MissionLog::createBox(const Plate& plate, bool withMission, const Missions& missions) {
    return gannet::gnCreateAutoreleased<MissionLog>([&](MissionLog* log) {
        if (!log->init()) {
            return false;
        }
        log->mMissions = missions;
        log->mHasMission = withMission;
        log->addPlate(plate);
        log->liftIntoPlace();
        return true;
    });
}

MissionLog* MissionLog::createForMission(ScriptMission* mission, const Missions& missions) {
    if (!mission) {
        return nullptr;
    }
    if (!isShowableId(mission->getId())) {
        gannet::gnLogWarning("MissionLog: mission %d left out, its id is outside 0 to 49", mission->getId());
        return nullptr;
    }
    Plate plate;
    plate.gold = mission->isPrimary();
    plate.suffix = frameSuffix(mission);
    plate.fontType = plate.gold ? 0 : 1;
    plate.fontSize = plate.gold ? static_cast<float>(getFontSize(8)) : 9.0f;
    plate.id = mission->getId();
    plate.text = mission->getText();
    plate.iconFrame = statusIcon(mission->getStatus());
    MissionLog* log = createBox(plate, true, missions);
    // The sound belongs to building the box, not to showing it, so a caller that queues the box
    // still plays it at once.
    if (log) {
        playBoxSound(mission);
    }
    return log;
}

MissionLog* MissionLog::createWithText(const std::string& text, bool gold, bool medal, const Missions& missions) {
    Plate plate;
    plate.gold = gold;
    plate.fontType = 0;
    plate.fontSize = gold ? static_cast<float>(getFontSize(8)) : 9.0f;
    plate.alignment = gannet::kGNTextAlignmentCenter;
    plate.text = text;
    // The frame name is set so that addPlate can measure the medal's width; roomOnly then keeps
    // the sprite out of the box. A silver box ignores medal.
    if (gold && medal) {
        plate.iconFrame = "Medal";
        plate.roomOnly = true;
    }
    return createBox(plate, false, missions);
}

void MissionLog::addHeading(const char* key) {
    const std::string text = " " + mvutil::Language::getString(key);
    gannet::GNLabelTTF* heading =
        gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(9)));
    if (!heading) {
        return;
    }
    const float height = getContentSize().height;
    heading->setColor(kHeadingColour);
    heading->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
    heading->setPosition(gannet::GNPoint(0.0f, -height));
    setContentSize(gannet::GNSize(0.0f, height + heading->getContentSize().height));
    addChild(heading);
}

// Stacks top, middle and bottom frame downward, with the text and icon centred on the stretched
// middle. Each frame is hung at the current content height before that height grows by the frame,
// so swapping those steps would leave a gap.
void MissionLog::addPlate(const Plate& plate) {
    const std::string kind = plate.gold ? "MissionFrameGold" : "MissionFrameSilver";
    const auto hang = [this, &plate](gannet::GNSprite* frame) {
        frame->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
        frame->setPosition(gannet::GNPoint(0.0f, -getContentSize().height));
        frame->setScaleX(plate.scaleX);
    };

    gannet::GNSprite* top = frameSprite(kind + "Top" + plate.suffix);
    hang(top);
    const float topHeight = top->getContentSize().height;
    setContentSize(gannet::GNSize(top->getContentSize().width * plate.scaleX, getContentSize().height + topHeight));
    addChild(top, 0, plate.id + kTopFrameTag);

    gannet::GNSprite* middle = frameSprite(kind + plate.suffix);
    hang(middle);
    addChild(middle, 0, plate.id + kMiddleFrameTag);
    const float width = getContentSize().width;

    gannet::GNSprite* icon = plate.iconFrame.empty() ? nullptr : frameSprite(plate.iconFrame);
    const float iconWidth = icon ? icon->getContentSize().width : 0.0f;
    // For a width of 200 the margin is 10; with an icon of 30 the text gets 200 - 10 - 30 - 10 =
    // 150. The lower bound of 0 covers frames too narrow for that sum.
    const float margin = std::trunc(width * 0.05f);
    mvutil::GNOutlineLabelTTF* label = mvutil::GNOutlineLabelTTF::create(
        plate.text.c_str(), gannet::GNSize(std::max(0.0f, width - margin - iconWidth - margin), 0.0f),
        plate.alignment, getFontName(plate.fontType), 1, plate.fontSize);
    label->setOutlineColor(kOutlineColour);
    label->setColor(kTextColour);

    const float labelHeight = label->getContentSize().height;
    const float middleHeight = middle->getContentSize().height;
    // With a top of 10 and a text of 50 the excess is 50 - 18 = 32, so a middle frame 8 high is
    // scaled by 4. A text of 15 gives -3 and the middle collapses to 0. The test of middleHeight
    // avoids a division by zero.
    const float excess = labelHeight - kMiddleStretchFrames * topHeight;
    middle->setScaleY(excess > 0.0f && middleHeight > 0.0f ? excess / middleHeight : 0.0f);
    const float stretched = middleHeight * middle->getScaleY();

    const float height = getContentSize().height;
    const float centreY = -height - stretched * 0.5f;
    label->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    label->setPosition(gannet::GNPoint(margin, centreY));
    setContentSize(gannet::GNSize(width, height + stretched));
    addChild(label, 0, plate.id + kTextTag);
    if (icon && !plate.roomOnly) {
        icon->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        // At width 200, margin 10 and icon 30 the centre is 200 - 2.5 - 15 = 182.5, so the icon
        // starts at 167.5, right of the text that ends at 160.
        icon->setPosition(gannet::GNPoint(width - 0.25f * margin - iconWidth / 2.0f, centreY));
        addChild(icon, 5, plate.id);
    }

    gannet::GNSprite* bottom = frameSprite(kind + "Bottom" + plate.suffix);
    hang(bottom);
    setContentSize(gannet::GNSize(width, getContentSize().height + bottom->getContentSize().height));
    addChild(bottom, -1, plate.id + kBottomFrameTag);
}

// Runs once, after the last piece: with a height of 120 a piece hung at 0 moves to 120 and one at
// -90 to 30. A second call would shift everything again.
void MissionLog::liftIntoPlace() {
    const float height = getContentSize().height;
    forEachChild(this, [height](gannet::GNNode* child) {
        child->setPosition(gannet::GNPoint(child->getPosition().x, child->getPosition().y + height));
    });
}

void MissionLog::hideDetails() {
    forEachChild(this, [](gannet::GNNode* child) {
        if (isShowableId(child->getTag())) {
            child->setVisible(false);
        } else if (isTextTag(child->getTag())) {
            if (auto* label = dynamic_cast<mvutil::GNOutlineLabelTTF*>(child); label && label->getOutlineSprite()) {
                label->getOutlineSprite()->setOpacity(0);
            }
        }
    });
    // From here on setOpacity leaves the outlines alone until update has finished one fade, which
    // clears the flag for the whole log.
    mOutlineHidden = true;
}

// An icon already visible is left as it is, so a second call does not restart the effect. The
// mission is looked up for its status alone: a completed one shrinks from four times its size to
// normal in 0.3 s, even when instant, and instant only skips the fade.
void MissionLog::revealIcon(int32_t id, bool instant) {
    auto* icon = dynamic_cast<gannet::GNSprite*>(isShowableId(id) ? getChildByTag(id) : nullptr);
    if (!icon || icon->isVisible()) {
        return;
    }
    icon->setVisible(true);
    if (!instant) {
        icon->setOpacity(0);
    }
    const ScriptMission* mission = getMission(id);
    if (mission && mission->getStatus() == ScriptMission::kCompleted) {
        icon->setScale(4.0f);
        icon->runAction(gannet::GNEaseSineIn::create(gannet::GNScaleTo::create(0.3f, 1.0f)));
    }
    if (!instant) {
        icon->runAction(gannet::GNFadeTo::create(0.3f, 255));
    }
}

void MissionLog::revealFirstIcon() {
    if (gannet::GNNode* first = firstIcon()) {
        revealIcon(first->getTag(), false);
    }
}

void MissionLog::showFirstIcon() {
    if (gannet::GNNode* first = firstIcon()) {
        revealIcon(first->getTag(), true);
    }
}

gannet::GNNode* MissionLog::firstIcon() {
    gannet::GNNode* first = nullptr;
    forEachChild(this, [&first](gannet::GNNode* child) {
        if (!first && isShowableId(child->getTag())) {
            first = child;
        }
    });
    return first;
}

// Restarts the outline fade of the text and runs a light across the frames. An id without a plate
// finds no children and nothing happens, which lets the callers pass ids from the whole map to a
// box with one plate.
void MissionLog::glowMission(int32_t id) {
    if (!isShowableId(id)) {
        return;
    }
    if (auto* label = dynamic_cast<mvutil::GNOutlineLabelTTF*>(getChildByTag(id + kTextTag))) {
        if (label->getOutlineSprite()) {
            label->getOutlineSprite()->setOpacity(0);
        }
        beginOutlineFade(id + kTextTag);
    }
    auto* top = dynamic_cast<gannet::GNSprite*>(getChildByTag(id + kTopFrameTag));
    gannet::GNNode* middle = getChildByTag(id + kMiddleFrameTag);
    gannet::GNNode* bottom = getChildByTag(id + kBottomFrameTag);
    if (!top || !middle || !bottom) {
        return;
    }
    gannet::GNSprite* glow = frameSprite("GlowEffect");
    glow->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    glow->setOpacity(0);
    glow->setBlendFunc(gannet::gnBlendFunc{GL_ONE, GL_ONE});
    glow->setPosition(gannet::GNPoint(0.0f, 0.0f));
    // Scaled heights are summed: 10 + 8 * 4 + 10 = 52, so a glow 26 high is stretched by 2.
    const float framesHeight = top->getContentSize().height * top->getScaleY() +
                               middle->getContentSize().height * middle->getScaleY() +
                               bottom->getContentSize().height * bottom->getScaleY();
    const float glowHeight = glow->getContentSize().height;
    glow->setScaleY(glowHeight > 0.0f ? framesHeight / glowHeight : 0.0f);
    addChild(glow, 100, kGlowTag);
    // A 200 wide frame and a 40 wide glow give x = 160, where the glow's right edge meets the
    // frame's.
    const float endX = top->getContentSize().width * top->getScaleX() - glow->getContentSize().width;
    gannet::GNFiniteTimeAction* sweep = gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(0.15f),
        gannet::GNEaseSineInOut::create(gannet::GNMoveTo::create(1.0f, gannet::GNPoint(endX, 0.0f))));
    // 0.15 + 0.5 + 0.5 s matches the 1.15 s of the sweep, so the glow is brightest half way across
    // and transparent on arrival.
    gannet::GNFiniteTimeAction* flash = gannet::GNSequence::create(
        gannet::GNDelayTime::create(0.15f), gannet::GNEaseExponentialIn::create(gannet::GNFadeTo::create(0.5f, 255)),
        gannet::GNEaseExponentialOut::create(gannet::GNFadeTo::create(0.5f, 0)), nullptr);
    glow->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNSpawn::createWithTwoActions(sweep, flash),
                                                             mvutil::GNActionSuicide::create()));
}

void MissionLog::glowPrimaryMissions() {
    for (const auto& [id, mission] : mMissions) {
        // A free text has no mission status to test, so each id in the map is tried; its plate
        // keeps the default id 0.
        if (!mHasMission) {
            glowMission(id);
        } else if (mission && mission->isPrimary() && isCompletedWithText(mission)) {
            glowMission(id);
        }
    }
}

void MissionLog::glowSecondaryMissions() {
    // For a free text glowPrimaryMissions covers the whole map by itself, and a second pass would
    // add a second glow.
    if (!mHasMission) {
        return;
    }
    for (const auto& [id, mission] : mMissions) {
        if (mission && !mission->isPrimary() && isCompletedWithText(mission)) {
            glowMission(id);
        }
    }
}

// An empty set stands for an update that is not scheduled, so the test has to come before the
// insert. A tag already fading is kept once.
void MissionLog::beginOutlineFade(int32_t textTag) {
    if (mFadingOutlines.empty()) {
        scheduleUpdate();
    }
    mFadingOutlines.insert(textTag);
}

// From 0 an outline passes 5, 10 and so on to 245; the 50th frame reaches 250, which is over 249,
// and sets 255. The step ignores the elapsed time. A text that has gone is dropped, and the update
// stops with the last entry.
void MissionLog::update(float /*dt*/) {
    for (auto it = mFadingOutlines.begin(); it != mFadingOutlines.end();) {
        auto* label = dynamic_cast<mvutil::GNOutlineLabelTTF*>(getChildByTag(*it));
        gannet::GNSprite* outline = label ? label->getOutlineSprite() : nullptr;
        if (!outline) {
            it = mFadingOutlines.erase(it);
            continue;
        }
        // Added as int, since 251 + 5 would wrap in eight bits.
        const int opacity = outline->getOpacity() + kOutlineStep;
        if (opacity > 249) {
            outline->setOpacity(255);
            mOutlineHidden = false;
            it = mFadingOutlines.erase(it);
        } else {
            outline->setOpacity(static_cast<uint8_t>(opacity));
            ++it;
        }
    }
    if (mFadingOutlines.empty()) {
        unscheduleUpdate();
    }
}

ScriptMission* MissionLog::getMission(int32_t id) const {
    auto found = mMissions.find(id);
    return found == mMissions.end() ? nullptr : found->second;
}

gannet::GNRGBAProtocol* MissionLog::firstColouredChild() const {
    gannet::GNRGBAProtocol* first = nullptr;
    forEachChild(const_cast<MissionLog*>(this), [&first](gannet::GNNode* child) {
        if (!first) {
            first = dynamic_cast<gannet::GNRGBAProtocol*>(child);
        }
    });
    return first;
}

void MissionLog::setColor(const gannet::gnColor3B& color) {
    forEachChild(this, [&color](gannet::GNNode* child) {
        if (auto* coloured = dynamic_cast<gannet::GNRGBAProtocol*>(child)) {
            coloured->setColor(color);
        }
    });
}

const gannet::gnColor3B& MissionLog::getColor() const {
    gannet::GNRGBAProtocol* first = firstColouredChild();
    return first ? first->getColor() : gannet::gnWHITE;
}

// A fade run on the log reaches its pieces here, since cascading is off. The glow is left out
// because it runs its own fade.
void MissionLog::setOpacity(uint8_t opacity) {
    forEachChild(this, [this, opacity](gannet::GNNode* child) {
        if (child->getTag() == kGlowTag) {
            return;
        }
        // Tested before the general case so that text and outline can be set apart: a hidden
        // outline must stay hidden or follow its own fade.
        if (auto* label = dynamic_cast<mvutil::GNOutlineLabelTTF*>(child)) {
            if (label->getTextSprite()) {
                label->getTextSprite()->setOpacity(opacity);
            }
            if (!mOutlineHidden && label->getOutlineSprite()) {
                label->getOutlineSprite()->setOpacity(opacity);
            }
        } else if (auto* coloured = dynamic_cast<gannet::GNRGBAProtocol*>(child)) {
            coloured->setOpacity(opacity);
        }
    });
}

// The first child that has an opacity speaks for the whole log; 255 stands in when there is none.
uint8_t MissionLog::getOpacity() const {
    gannet::GNRGBAProtocol* first = firstColouredChild();
    return first ? first->getOpacity() : 255;
}

} // namespace kestrelmoor
