/*
 * Keeps a mission's whole state in one save record: saving writes that record, and applying a
 * record replaces the state and rebuilds the localised text. setStatus() stores the status,
 * announces it through the event dispatcher and then picks the end music. getEarnedXp() scales the
 * reward by the progress made.
 */
#include "src/hud/ScriptMission.h"

#include "gannet/base/GNRetained.h"
#include "service/l10n/Language.h"
#include "src/audio/SoundSystem.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/MissionMessage.h"
#include "src/hud/MissionManager.h"
#include "src/hud/MissionSaveRecord.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"
#include "src/util/SaveRecordStream.h"

#include <algorithm>
#include <limits>

namespace kestrelmoor {

ScriptMission* ScriptMission::create(int32_t id, bool primary, const std::string& textKey,
                                     const std::map<std::string, std::string>& parameters) {
    return gannet::gnCreateAutoreleased<ScriptMission>(
        [&](ScriptMission* mission) { return mission->init(id, primary, textKey, parameters); });
}

bool ScriptMission::init(int32_t id, bool primary, const std::string& textKey,
                         const std::map<std::string, std::string>& parameters) {
    mState.id = id;
    mState.primary = primary;
    mState.textKey = textKey;
    mState.textParameters = parameters;
    mState.text = mvutil::Language::getFormattedStringWithMap(textKey, parameters);
    return true;
}

void ScriptMission::save(const SaveWriteContext& context) const {
    mState.write(context);
}

bool ScriptMission::load(const SaveReadContext& context) {
    return loadSaveRecord<ScriptMissionSaveRecord>(*this, context);
}

void ScriptMission::getSaveData(ScriptMissionSaveRecord* record) const {
    *record = mState;
}

void ScriptMission::applySaveData(const ScriptMissionSaveRecord& record) {
    mState = record;
    // The text is formatted afresh from key and parameters rather than taken from the record;
    // without a key the record's own text stays.
    if (!mState.textKey.empty()) {
        mState.text = mvutil::Language::getFormattedStringWithMap(mState.textKey, mState.textParameters);
    }
}

void ScriptMission::setStatus(int32_t status) {
    mState.status = status;
    // Hiding is silent: the status is stored, but no message or music follows.
    if (status == kHidden) {
        return;
    }
    // The manager may drop this mission while the message is handled.
    const gannet::GNRetained<ScriptMission> keep(this);
    MissionMessage changed(kMissionChangedEvent, this);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&changed);
    const char* music = nullptr;
    // The status is already stored at this point, so the manager can see this mission as completed
    // when it is asked. A single failed primary mission is enough for the other track.
    if (mState.primary && status == kCompleted && MissionManager::sharedInstance()->allPrimaryMissionsCompleted()) {
        music = "music_game_won";
    } else if (mState.primary && status == kFailed) {
        music = "music_game_lost";
    }
    if (!music) {
        return;
    }
    SoundSystem* sound = SoundSystem::sharedInstance();
    // Keeps a track that is already playing from starting over, as when a second primary mission
    // fails.
    if (!sound->isMusicPlaying(music)) {
        sound->playMusicThen(music, "music_menu", 0.0f);
    }
}

int32_t ScriptMission::getEarnedXp() const {
    // Also keeps a zero maximum out of the division below.
    if (mState.maxProgress <= 0) {
        return mState.xp;
    }
    // Progress and reward come from scripts and saves: a share beyond the int range is cut, not wrapped.
    const double earned = static_cast<double>(mState.progress) / mState.maxProgress * mState.xp;
    // The clamp precedes the cast because casting a double outside the int32_t range is undefined.
    // The cast drops the fraction: progress 3 of 4 with 50 xp gives 37.5, returned as 37.
    return static_cast<int32_t>(std::clamp(earned, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

} // namespace kestrelmoor
