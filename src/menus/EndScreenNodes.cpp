/*
 * Builds two kinds of node for the end screen: side buttons with an icon, and bursts of
 * short-lived sparks. A button is returned to the caller to place, while sparks are added to the
 * given parent and remove themselves when their action chain ends.
 */
#include "src/menus/EndScreenNodes.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNRemoveSelf.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/util/FrameSprite.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/sprite/GNPhysicSprite.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <GLES2/gl2.h>

namespace kestrelmoor {

MenuButtonSprite* createEndSideButton(bool right, const char* icon, float iconOffset, float iconScale,
                                      MenuButton::Callback callback) {
    // Only the chosen branch is evaluated, so the callback is moved once.
    MenuButtonSprite* button = right ? MenuButtonSprite::create("ButtonRight1", "ButtonRightPressed1",
                                                                "ButtonRight1Select", std::move(callback))
                                     : MenuButtonSprite::create("ButtonLeft1", "ButtonLeftPressed1",
                                                                "ButtonLeft1Select", std::move(callback));
    if (!button) {
        return nullptr;
    }
    // The icon must not be null. Its pressed frame is found by name, the icon's name plus
    // "Pressed", and the selected state reuses the normal frame. If the component can't be
    // created, the button is returned without an icon.
    const std::string iconName = icon;
    if (SpriteFrameComponent* look = SpriteFrameComponent::create(
            button, 0, iconName.c_str(), (iconName + "Pressed").c_str(), iconName.c_str())) {
        if (gannet::GNSprite* sprite = look->getSprite()) {
            // The offset is added to the position the component gave the sprite; it doesn't
            // replace it.
            sprite->setPositionX(sprite->getPositionX() + iconOffset);
            sprite->setScale(iconScale);
        }
        button->addComponent(look);
    }
    return button;
}

void burstSparks(gannet::GNNode* parent, int count, const gannet::GNPoint& point, float delay) {
    if (!parent) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::string frame = "Spark" + std::to_string(std::rand() % 3 + 1);
        // A missing frame costs that one spark, so a burst can hold fewer than count.
        if (!hasSpriteFrame(frame)) {
            continue;
        }
        GNPhysicSprite* spark = GNPhysicSprite::createWithSpriteFrameName(frame.c_str());
        spark->setPosition(point);
        // Additive blending: a spark brightens what lies behind it, and overlapping sparks add up.
        spark->setBlendFunc(gannet::gnBlendFunc{GL_ONE, GL_ONE});
        // From 0.25 to 0.64.
        const float scale = static_cast<float>(std::rand() % 40 + 25) / 100.0f;
        spark->setScale(scale);
        // Larger frames scatter wider. A width of 20 gives a spread of 350, so each random
        // component lies between -175 and 174. The minimum of 1 keeps the modulo from dividing by
        // zero.
        const int spread = std::max(1, static_cast<int>(spark->getContentSize().width * 17.5f));
        spark->setPhysics(true, static_cast<float>(std::rand() % spread - spread / 2),
                          static_cast<float>(std::rand() % spread - spread / 2), 120.0f);
        // The scale also serves as the shrink time in seconds, so bigger sparks last longer: one
        // of 0.64 is gone after about 1.14 seconds.
        gannet::GNFiniteTimeAction* shrink = gannet::GNSequence::create(
            gannet::GNDelayTime::create(0.5f), gannet::GNScaleTo::create(scale, 0.0f),
            gannet::GNRemoveSelf::create(), nullptr);
        // A delayed spark waits hidden and without physics. Its shrink chain follows the reveal,
        // so the delay doesn't shorten its visible life. A delay of zero or less starts it at
        // once.
        if (delay > 0.0f) {
            spark->setVisible(false);
            spark->runAction(gannet::GNSequence::create(gannet::GNDelayTime::create(delay),
                                                        brisquell::LambdaAction::create([spark] {
                                                            spark->setVisible(true);
                                                            spark->startPhysics();
                                                        }),
                                                        shrink, nullptr));
            parent->addChild(spark);
        } else {
            parent->addChild(spark);
            spark->startPhysics();
            spark->runAction(shrink);
        }
    }
}

} // namespace kestrelmoor
