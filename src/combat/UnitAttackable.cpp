#include "src/combat/UnitAttackable.h"

#include "gannet/actions/GNAnimate.h"
#include "gannet/actions/GNCallFuncO.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/audio/AudioPlayer.h"
#include "src/audio/SoundSystem.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/CombatSupport.h"
#include "src/map/HexMap.h"
#include "src/object/Float.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/Unit.h"

#include <algorithm>
#include <vector>

namespace kestrelmoor {

namespace {

constexpr float kSpineImpactLength = 1.4f;
constexpr int32_t kExplosionLayer = 15;
constexpr int32_t kPointDraws = 50;

float frameDuration(const gannet::GNAnimation* animation) {
    gannet::GNArray* frames = animation ? animation->getFrames() : nullptr;
    return frames ? animation->getDelayPerUnit() * static_cast<float>(frames->count()) : 0.0f;
}

template <typename Value> Value valueFor(const std::map<std::string, Value>& values, const std::string& key) {
    const auto found = values.find(key);
    return found != values.end() ? found->second : Value();
}

float positiveOr(float first, float second) {
    return first > 0.0f ? first : (second > 0.0f ? second : 0.0f);
}

} // namespace

ExplosionData* ExplosionData::create(int32_t templateId, int32_t scalePercent, int32_t impactPointIndex) {
    auto* data = new ExplosionData();
    data->templateId = templateId;
    data->scalePercent = scalePercent;
    data->impactPointIndex = impactPointIndex;
    data->autorelease();
    return data;
}

UnitAttackable* UnitAttackable::create() {
    auto* attackable = new UnitAttackable();
    attackable->autorelease();
    return attackable;
}

UnitAttackable::~UnitAttackable() {
    UnitAttackable::cleanup();
}

mvutil::Random& UnitAttackable::impactRandom() {
    static mvutil::Random random;
    return random;
}

void UnitAttackable::initAttackable() {
    mHexMap = HexMap::currentMap;
}

void UnitAttackable::cleanup() {
    if (mUnit && mImpactSound) {
        mImpactSound->setCompletionListener(nullptr, nullptr);
    }
    mImpactSound.reset();
    mHexMap = nullptr;
    AbstractAttackable::cleanup();
}

gannet::GNAnimation* UnitAttackable::impactAnimationFor(Unit* attacker, Unit* target, bool* spine) const {
    *spine = false;
    const AbstractAttack* attack = attacker ? attacker->getAttackFor(target) : nullptr;
    if (!attack) {
        return nullptr;
    }
    if (gannet::GNAnimation* byCategory =
            valueFor(attack->getImpactAnimationsByCategory(), target->getUnitCategoryName())) {
        return byCategory;
    }
    if (gannet::GNAnimation* animation = attack->getImpactAnimation()) {
        return animation;
    }
    *spine = attack->isImpactSpine();
    return nullptr;
}

float UnitAttackable::computeImpactDuration(Unit* attacker, Unit* target, bool showImpact, bool counterPending,
                                            bool targetAlive) {
    const float speed = animationSpeedOf(mUnit);
    const AbstractAttack* attack = attacker ? attacker->getAttackFor(target) : nullptr;
    if (speed == 0.0f || !showImpact || !attack) {
        return 0.0f;
    }
    const std::string key = target->getUnitCategoryName();
    float total = counterPending && targetAlive ? positiveOr(valueFor(attack->getImpactExtraDelays(), key),
                                                             attack->getImpactExtraDelay())
                  : targetAlive                 ? 0.25f
                                                : 0.0f;
    total += positiveOr(valueFor(attack->getImpactDelays(), key), attack->getImpactDelay());
    bool spine = false;
    const gannet::GNAnimation* animation = impactAnimationFor(attacker, target, &spine);
    if (animation) {
        const float frames = frameDuration(animation);
        const int32_t count = attack->getImpactCount();
        for (int32_t i = 0; i < count; ++i) {
            total += i >= count - 1 ? frames : 0.25f * frames;
        }
        mUnit->getContext()->setObject(Context::kImpactDuration, Float::create(total));
        return speed * total;
    }
    if (!spine) {
        return speed * total;
    }
    // Without the unit's skeleton socket there is no "ImpactFinished" event to read.
    total += kSpineImpactLength;
    mUnit->getContext()->setObject(Context::kImpactDuration, Float::create(total));
    return total;
}

void UnitAttackable::startImpactAnimation(Unit* attacker, Unit* target, bool targetAlive) {
    (void)targetAlive;
    if (!mUnit || !attacker || animationSpeedOf(mUnit) == 0.0f) {
        return;
    }
    const AbstractAttack* attack = attacker->getAttackFor(target);
    if (!attack) {
        return;
    }
    const std::string key = target->getUnitCategoryName();
    const int32_t count = attack->getImpactCount();
    const float delay = positiveOr(valueFor(attack->getImpactDelays(), key), attack->getImpactDelay());
    bool spine = false;
    const gannet::GNAnimation* animation = impactAnimationFor(attacker, target, &spine);
    if (animation && count > 0) {
        mvutil::Random& random = impactRandom();
        const int32_t points = target->getImpactPointCount();
        std::vector<int32_t> used;
        gannet::GNArray* steps = gannet::GNArray::create();
        for (int32_t i = 0; i < count; ++i) {
            const int32_t type = attacker->getAttackType();
            const int32_t scale = type == 3 ? 60
                                  : type == 4 ? 80
                                  : count == 1 ? 100
                                               : 70 + mvutil::randomIndex(random, 30);
            int32_t point = -1;
            if (points >= 1) {
                point = 0;
                if (count != 1) {
                    for (int32_t draw = 0; draw < kPointDraws; ++draw) {
                        point = mvutil::randomIndex(random, points);
                        if (std::find(used.begin(), used.end(), point) == used.end()) {
                            break;
                        }
                    }
                }
                used.push_back(point);
            }
            steps->addObject(gannet::GNDelayTime::create(delay));
            steps->addObject(gannet::GNCallFuncO::create(this, gannet::gnCallFuncOSelector(&UnitAttackable::onShotImpact),
                                                         ExplosionData::create(attacker->getTemplateId(), scale, point)));
            steps->addObject(gannet::GNDelayTime::create(0.25f * frameDuration(animation)));
        }
        mUnit->runAction(gannet::GNSequence::create(steps));
    }
    const std::string sound = attack->getImpactSoundFor(key);
    if (sound.size() >= 2) {
        playImpactSound(sound);
    }
}

void UnitAttackable::onShotImpact(gannet::GNObject* explosion) {
    auto* data = dynamic_cast<ExplosionData*>(explosion);
    bool spine = false;
    gannet::GNAnimation* animation = data ? impactAnimationFor(mAttacker, mTarget, &spine) : nullptr;
    gannet::GNArray* frames = animation ? animation->getFrames() : nullptr;
    if (!frames || frames->count() == 0 || !mHexMap || !mUnit) {
        return;
    }
    gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrame(firstFrameOf(animation));
    if (!sprite) {
        return;
    }
    sprite->setScale(static_cast<float>(data->scalePercent) / 100.0f);
    gannet::GNPoint offset(0.0f, 0.0f);
    const std::vector<gannet::GNPoint>& points = mTarget->getImpactPoints();
    if (data->impactPointIndex >= 0 && static_cast<size_t>(data->impactPointIndex) < points.size()) {
        offset = points[static_cast<size_t>(data->impactPointIndex)];
    }
    if (AirplaneComponent* airplane = mUnit->getAirplaneComponent(); airplane && !airplane->isLanded()) {
        offset.y += 16.0f;
    }
    sprite->setAnchorPoint(gannet::GNPoint(0.5f, 0.25f));
    mHexMap->addChildAtMapPosition(mUnit->getColumn(), mUnit->getRow(), sprite, kExplosionLayer);
    sprite->setPosition(gannet::GNPoint(sprite->getPosition().x + offset.x, sprite->getPosition().y + offset.y));
    animation->setRestoreOriginalFrame(false);
    sprite->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNAnimate::create(animation),
        gannet::GNCallFuncO::create(this, gannet::gnCallFuncOSelector(&UnitAttackable::removeImpactSprite), sprite)));
}

void UnitAttackable::removeImpactSprite(gannet::GNObject* node) {
    if (auto* sprite = dynamic_cast<gannet::GNSprite*>(node)) {
        sprite->removeFromParentAndCleanup(true);
    }
}

void UnitAttackable::stopImpactAnimation() {
    if (mUnit) {
        mUnit->stopAllActions();
    }
    onImpactSoundFinished(mImpactSound);
}

void UnitAttackable::playImpactSound(const std::string& name) {
    if (mImpactSound) {
        mImpactSound->setCompletionListener(nullptr, nullptr);
        mImpactSound.reset();
    }
    SoundSystem* sounds = SoundSystem::peekSharedInstance();
    mvutil::AudioPlayer* player = sounds ? sounds->getSound(name) : nullptr;
    if (!player) {
        return;
    }
    player->setVolume(1.0f);
    player->setCompletionListener(this,
                                  mvutil::AudioPlayer::completionSelector(&UnitAttackable::onImpactSoundFinished));
    player->play();
    if (player->getState() == mvutil::AudioPlayer::kStatePlaying) {
        mImpactSound = player;
    } else {
        player->setCompletionListener(nullptr, nullptr);
    }
}

void UnitAttackable::onImpactSoundFinished(mvutil::AudioPlayer* player) {
    if (!player) {
        return;
    }
    player->stop();
    if (player == mImpactSound.get()) {
        player->setCompletionListener(nullptr, nullptr);
        mImpactSound.reset();
    }
}

} // namespace kestrelmoor
