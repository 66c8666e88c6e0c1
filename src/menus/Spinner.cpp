/*
 * Stacks two ring sprites on a common centre and leaves their endless rotation to actions, so no
 * update method is needed.
 */
#include "src/menus/Spinner.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNRotateBy.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"

namespace kestrelmoor {

Spinner* Spinner::create() {
    return gannet::gnCreateAutoreleased<Spinner>([](Spinner* spinner) { return spinner->init(); });
}

bool Spinner::init() {
    if (!GNNodeRGBA::init()) {
        return false;
    }
    gannet::GNSpriteFrameCache* frames = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    gannet::GNSprite* outer = gannet::GNSprite::createWithSpriteFrame(frames->spriteFrameByName("SpinnerOuter"));
    gannet::GNSprite* inner = gannet::GNSprite::createWithSpriteFrame(frames->spriteFrameByName("SpinnerInner"));
    if (outer) {
        setContentSize(outer->getContentSize());
    }
    // The node takes its size from the outer ring; without that frame the size is not set here and
    // the inner ring is placed by whatever size the node has.
    const gannet::GNPoint centre(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    if (inner) {
        inner->setPosition(centre);
        addChild(inner, 1);
        // A quarter turn in 0.25 s and a rest of 0.75 s make one beat per second, so a full turn
        // takes four.
        inner->runAction(gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
            gannet::GNRotateBy::create(0.25f, -90.0f), gannet::GNDelayTime::create(0.75f))));
    }
    if (outer) {
        outer->setPosition(centre);
        addChild(outer, 1);
        outer->runAction(gannet::GNRepeatForever::create(gannet::GNRotateBy::create(1.0f, 360.0f)));
    }
    // Lets a fade of the spinner reach both rings.
    setCascadeOpacityEnabled(true);
    return true;
}

} // namespace kestrelmoor
