/*
 * Runs the game's sound on top of the engine: pooled effects, one main music, and an in-game
 * rotation that plays over it. init() creates the pools, loads the listed sounds and prepares the
 * rotation tracks. Delays run as tagged actions of this node and end in startPlayer(); completion
 * listeners link a jingle to the rotation, each track to the next, and a music to its follow-up.
 * mMusicPlayer ties this together: while it is empty, the rotation does not go on. Starting a
 * music goes through stopMusic() first.
 */
#include "src/audio/SoundSystem.h"

#include "gannet/actions/GNCallFuncO.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "service/audio/SoundEngine.h"
#include "src/audio/SoundFadeAction.h"

#include <cstdlib>

using gannet::GNRetained;
using mvutil::AudioPlayer;
using mvutil::SoundEngine;

namespace kestrelmoor {

namespace {

// Owns one reference, which purgeSharedInstance() gives back.
SoundSystem* sharedSoundSystem = nullptr;
// Set by init() and read through isInitialised(), which, unlike sharedInstance(), creates nothing.
bool initialised = false;

// One pool of the engine. init() loads the listed sounds and enters them in mSoundTable, so
// getSound() finds only names listed here. The music and jingle groups list none: their players
// are requested from the engine by group and name.
struct SoundGroup {
    const char* name;
    int maxPlayers;
    int channel;
    int sampleRate;
    int channelCount;
    std::vector<const char*> sounds;
};

// Created in this order; a name registered twice keeps the last group.
const std::vector<SoundGroup>& soundGroups() {
    static const std::vector<SoundGroup> groups = {
        {"vocals",
         2,
         mvutil::kSoundChannelEffects,
         22050,
         1,
         {"voc_carrier_1", "voc_carrier_2", "voc_infantry_1", "voc_infantry_2", "voc_planes_1",
          "voc_planes_2", "voc_ships_1", "voc_ships_2", "voc_submarine_1", "voc_submarine_2", "voc_supply_1",
          "voc_supply_2", "voc_tanks_1", "voc_tanks_2", "voc_transporter_1", "voc_transporter_2"}},
        {"units",
         8,
         mvutil::kSoundChannelEffects,
         22050,
         1,
         {"sfx_id_carrier",
          "sfx_id_infantry",
          "sfx_id_planes",
          "sfx_id_ships",
          "sfx_id_supply",
          "sfx_id_tank",
          "sfx_id_transporter",
          "sfx_id_submarine",
          "sfx_shot_tank_1",
          "sfx_shot_tank_2",
          "sfx_shot_tank_3",
          "sfx_shot_mg",
          "sfx_shot_flak",
          "sfx_shot_artillery",
          "sfx_shot_artillery_big",
          "sfx_shot_bunker_mg",
          "sfx_shot_fighter",
          "sfx_shot_bomber",
          "sfx_shot_bs",
          "sfx_shot_destroyer_jp",
          "sfx_shot_destroyer_us",
          "sfx_shot_torpedo",
          "sfx_shot_flamethrower",
          "sfx_shot_at_inf_us",
          "sfx_shot_at_inf_jp",
          "sfx_shot_mortar",
          "sfx_rubberboat_deploy",
          "sfx_shot_sniper",
          "sfx_shot_flak_carrier",
          "sfx_shot_flak_bs",
          "sfx_shot_flak_destroyer",
          "sfx_shot_waterbomb_destroyer",
          "sfx_disarm_mine",
          "sfx_set_mine_land",
          "sfx_set_mine_naval",
          "sfx_move_tank",
          "sfx_move_inf",
          "sfx_move_truck",
          "sfx_move_fighter",
          "sfx_move_bomber",
          "sfx_move_artillery",
          "sfx_move_battleship",
          "sfx_move_destroyer",
          "sfx_move_submarine",
          "sfx_move_lct",
          "sfx_move_carrier",
          "sfx_move_ship_end",
          "sfx_move_lct_end",
          "sfx_mine_scan",
          "sfx_sonar",
          "sfx_imp_small",
          "sfx_imp_big",
          "sfx_imp_flak",
          "sfx_imp_flak_carrier",
          "sfx_imp_flak_bs",
          "sfx_imp_flak_destroyer",
          "sfx_imp_mg_inf",
          "sfx_imp_mg_metal",
          "sfx_imp_at_jp",
          "sfx_imp_at_us",
          "sfx_imp_mortar_land_1",
          "sfx_imp_mortar_land_2",
          "sfx_imp_mortar_land_3",
          "sfx_imp_mortar_land_4",
          "sfx_imp_mortar_land_5",
          "sfx_imp_mortar_water_1",
          "sfx_imp_mortar_water_2",
          "sfx_imp_mortar_water_3",
          "sfx_imp_mortar_water_4",
          "sfx_imp_mortar_water_5",
          "sfx_faction_selection_enter",
          "sfx_faction_selection_exit",
          "sfx_imp_flamethrower",
          "sfx_imp_sniper",
          "sfx_imp_sniper_inf",
          "sfx_imp_wet",
          "sfx_imp_bs",
          "sfx_imp_destroyer_us",
          "sfx_imp_destroyer_jp",
          "sfx_imp_torpedo",
          "sfx_explosion_underwater",
          "sfx_death_tank",
          "sfx_death_bunker",
          "sfx_death_artillery",
          "sfx_death_truck",
          "sfx_death_building",
          "sfx_death_bridge",
          "sfx_mine_explode",
          "sfx_death_plane",
          "sfx_death_ship_big",
          "sfx_death_ship_small",
          "sfx_death_lct",
          "sfx_death_submarine",
          "sfx_camouflage",
          "sfx_fortify",
          "sfx_occupy_bunker",
          "sfx_capture_base",
          "sfx_load_inf",
          "sfx_load_artillery",
          "sfx_unload_inf",
          "sfx_unload_artillery",
          "sfx_kaching",
          "sfx_support_truck",
          "sfx_win_gold",
          "sfx_level_unlocked",
          "sfx_replay",
          "sfx_ship_fire_front",
          "sfx_ship_fire_back",
          "sfx_planes_left",
          "sfx_planes_right",
          "sfx_water_splash",
          "sfx_endscreen_close",
          "sfx_endscreen_mission_plate",
          "sfx_xp_counter",
          "sfx_endscreen_star_gained",
          "sfx_popup_open",
          "sfx_popup_switch",
          "sfx_endscreen_plate_move",
          "sfx_xp_counter_end",
          "sfx_endscreen_ammo_throw",
          "sfx_endscreen_gold_counter",
          "sfx_endscreen_counter_end",
          "sfx_endscreen_medal",
          "sfx_endscreen_rank_up",
          "sfx_menu_swipe_1",
          "sfx_menu_swipe_2",
          "sfx_popup_close",
          "sfx_open_menu",
          "sfx_logo",
          "sfx_endscreen_stats",
          "sfx_endscreen_goldpot",
          "sfx_mission_objective"}},
        {"buttons",
         1,
         mvutil::kSoundChannelEffects,
         22050,
         1,
         {"sfx_button_small_1", "sfx_button_small_2", "sfx_button_big_1", "sfx_button_big_2",
          "sfx_button_big_3"}},
        {"mission_status",
         1,
         mvutil::kSoundChannelEffects,
         22050,
         1,
         {"music_mission_accomplished", "music_mission_failed"}},
        {"music", 2, mvutil::kSoundChannelMusic, 44100, 2, {}},
        {"jingle", 3, mvutil::kSoundChannelMusic, 44100, 2, {}},
    };
    return groups;
}

// These two must match the group names in soundGroups(), where their pools are described.
const char* const kMusicGroup = "music";
const char* const kJingleGroup = "jingle";
// The tracks are named music_ingame_1 to music_ingame_3; init() builds the names by counting.
const int kIngameTrackCount = 3;

} // namespace

SoundSystem* SoundSystem::sharedInstance() {
    if (!sharedSoundSystem) {
        sharedSoundSystem = new SoundSystem();
        sharedSoundSystem->init();
    }
    return sharedSoundSystem;
}

SoundSystem* SoundSystem::peekSharedInstance() {
    return sharedSoundSystem;
}

void SoundSystem::purgeSharedInstance() {
    if (!sharedSoundSystem) {
        return;
    }
    SoundSystem* soundSystem = sharedSoundSystem;
    // Cleared before the teardown, so pauseAll() and resumeAll() find no system and do nothing if
    // they are called meanwhile. Stopping the actions then drops the waiting delays, whose
    // callbacks target this object.
    sharedSoundSystem = nullptr;
    soundSystem->stopAllActions();
    soundSystem->onExit();
    soundSystem->release();
}

bool SoundSystem::isInitialised() {
    return initialised;
}

// The node leaves and enters together with the players, because the delays and fades are its own
// actions. Without a sound system both calls do nothing and create none.
void SoundSystem::pauseAll() {
    if (sharedSoundSystem) {
        SoundEngine::sharedInstance()->pauseAll();
        sharedSoundSystem->onExit();
    }
}

void SoundSystem::resumeAll() {
    if (sharedSoundSystem) {
        SoundEngine::sharedInstance()->resumePausedPlayers();
        sharedSoundSystem->onEnter();
    }
}

SoundSystem::~SoundSystem() {
    // Players may outlive this (a queued end holds them): none may call back into it.
    for (AudioPlayer* player : {mMusicPlayer.get(), mJinglePlayer.get()}) {
        if (player) {
            player->setCompletionListener(nullptr, nullptr);
        }
    }
    // mNextIngameTrack needs no step of its own, since it refers to one of these tracks.
    for (const GNRetained<AudioPlayer>& track : mIngameTracks) {
        track->setCompletionListener(nullptr, nullptr);
    }
    mMusicPlayer.reset();
    mNextIngameTrack.reset();
    mJinglePlayer.reset();
    mIngameTracks.clear();
    // The engine goes last, after this object has given up its references to the players.
    SoundEngine::purgeSharedInstance();
}

bool SoundSystem::init() {
    if (!GNNode::init()) {
        return false;
    }
    SoundEngine* engine = SoundEngine::sharedInstance();
    engine->init();
    initialised = true;
    for (const SoundGroup& group : soundGroups()) {
        engine->createSoundPool(group.name, group.maxPlayers, group.channel, group.sampleRate,
                                group.channelCount);
        // The pool has to exist before its sounds are loaded into it by group name.
        for (const char* sound : group.sounds) {
            engine->loadSound(group.name, sound);
            mSoundTable[sound] = group.name;
        }
    }
    // These players are kept until the destructor and reused on each round of the rotation. The
    // listener makes the end of one track queue the next.
    for (int i = 1; i <= kIngameTrackCount; ++i) {
        AudioPlayer* track = engine->createPlayer(kJingleGroup, "music_ingame_" + std::to_string(i));
        // A track the engine cannot provide is left out of the rotation.
        if (track) {
            track->setCompletionListener(this,
                                         AudioPlayer::completionSelector(&SoundSystem::playNextIngameTrack));
            mIngameTracks.emplace_back(track);
        }
    }
    onEnter();
    return true;
}

void SoundSystem::playSound(const std::string& name) {
    if (AudioPlayer* player = getSound(name)) {
        player->play();
    }
}

void SoundSystem::playSoundDelayed(const std::string& name, float delay) {
    playDelayed(getSound(name), delay);
}

// Null for a name that is not in the table, which playSound() and playDelayed() both accept. The
// group comes from the table and not from the prefix: "music_mission_failed" is found, in
// mission_status, while "music_menu" is not.
AudioPlayer* SoundSystem::getSound(const std::string& name) {
    const auto found = mSoundTable.find(name);
    return found == mSoundTable.end() ? nullptr
                                      : SoundEngine::sharedInstance()->createPlayer(found->second, name);
}

void SoundSystem::stopDelayedSounds() {
    stopActionsWithTag(kTagDelayedSound);
}

// The tag is chosen by the slot that holds the player, so callers must fill mMusicPlayer or
// mNextIngameTrack before they call this. It lets stopMusic() cancel music and rotation without
// touching delayed effects, and stopDelayedSounds() do the reverse.
void SoundSystem::playDelayed(AudioPlayer* player, float delay) {
    if (!player) {
        return;
    }
    gannet::GNSequence* sequence = gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(delay),
        gannet::GNCallFuncO::create(this, gannet::gnCallFuncOSelector(&SoundSystem::startPlayer), player));
    sequence->setTag(player == mNextIngameTrack ? kTagNextIngameTrack
                     : player == mMusicPlayer   ? kTagDelayedMusic
                                                : kTagDelayedSound);
    runAction(sequence);
}

// Ends every delay. Effects and the main music just play; a rotation track first gives up its slot
// and plays only while there is a main music.
void SoundSystem::startPlayer(gannet::GNObject* object) {
    auto* player = dynamic_cast<AudioPlayer*>(object);
    if (!player) {
        return;
    }
    if (player != mNextIngameTrack) {
        player->play();
        return;
    }
    mNextIngameTrack.reset();
    if (!mMusicPlayer) {
        return;
    }
    player->play();
    // A track that cannot sound (its file is missing, say) would never end, and the rotation with it.
    if (player->getState() != AudioPlayer::kStatePlaying) {
        // The next attempt goes through playDelayed() again, so a row of silent tracks does not
        // recurse here.
        playNextIngameTrack(player);
    }
}

// Several delayed effects can wait at once under the same tag, so removing a single action would
// not be enough.
void SoundSystem::stopActionsWithTag(int tag) {
    // Each call removes one; the count bounds the walk.
    for (unsigned int left = numberOfRunningActions(); left > 0 && getActionByTag(tag); --left) {
        stopActionByTag(tag);
    }
}

// The local reference keeps the player alive once the slot is empty. The slot is emptied and the
// listener removed before stop(), so stopping a jingle or a music cannot set off the rotation or a
// follow-up.
void SoundSystem::stopAndDrop(GNRetained<AudioPlayer>& slot) {
    if (!slot) {
        return;
    }
    const GNRetained<AudioPlayer> player = slot;
    slot.reset();
    player->setCompletionListener(nullptr, nullptr);
    player->stop();
}

// Plays a sound for a caller that keeps the player in its own slot and wants to hear of its end. A
// player already in the slot loses its listener and this reference but is not stopped. The slot
// stays empty when there is no sound system, the name is unknown or the sound does not start, and
// then no completion should be waited for.
void SoundSystem::playKept(const std::string& name, GNRetained<AudioPlayer>& slot, gannet::GNObject* target,
                           AudioPlayer::CompletionSelector selector) {
    if (slot) {
        slot->setCompletionListener(nullptr, nullptr);
        slot.reset();
    }
    SoundSystem* sounds = peekSharedInstance();
    AudioPlayer* player = sounds ? sounds->getSound(name) : nullptr;
    if (!player) {
        return;
    }
    player->setVolume(1.0f);
    player->setCompletionListener(target, selector);
    player->play();
    if (player->getState() == AudioPlayer::kStatePlaying) {
        slot = player;
    } else {
        player->setCompletionListener(nullptr, nullptr);
    }
}

// Stops the given player in either case, but clears the listener and the slot only if the slot
// still holds that player, so a newer sound in it is left alone. The listener goes first, because
// the slot may hold the last reference.
void SoundSystem::releaseKept(AudioPlayer* player, GNRetained<AudioPlayer>& slot) {
    if (!player) {
        return;
    }
    player->stop();
    if (player == slot.get()) {
        player->setCompletionListener(nullptr, nullptr);
        slot.reset();
    }
}

// The follow-up is forgotten and the music slot emptied before the tracks stop. The tracks keep
// their listeners, but a playNextIngameTrack() set off now would find no main music and return.
// Delayed effects stay queued.
void SoundSystem::stopMusic() {
    mFollowUpMusic.clear();
    stopActionsWithTag(kTagDelayedMusic);
    stopAndDrop(mMusicPlayer);
    stopAndDrop(mJinglePlayer);
    for (const GNRetained<AudioPlayer>& track : mIngameTracks) {
        track->stop();
    }
    stopActionsWithTag(kTagNextIngameTrack);
}

// Loops the named music and, if asked, plays in-game tracks over it. A type below 1 starts the
// rotation directly; a higher one plays a jingle first, whose end starts the rotation. When the
// engine has no player for the music, nothing else starts either.
void SoundSystem::playMusic(const std::string& name, bool withInGameMusic, int type, float delay) {
    stopMusic();
    AudioPlayer* music = SoundEngine::sharedInstance()->createPlayer(kMusicGroup, name);
    if (!music) {
        return;
    }
    // Stored before playDelayed(), which recognises the main music by this slot when it picks the
    // tag.
    mMusicPlayer = music;
    music->setLooping(true);
    music->setVolume(kMusicVolume);
    if (delay > 0.0f) {
        playDelayed(music, delay);
    } else {
        music->play();
    }
    if (!withInGameMusic) {
        return;
    }
    // The delay holds back only the main music: the jingle starts at once, and the rotation needs
    // the slot filled, not the music sounding.
    if (type < 1 || mJinglePlayer) {
        playNextIngameTrack(nullptr);
        return;
    }
    // Type 1 gives the land jingle, type 2 music_ingame_2, and any higher type music_ingame_1.
    const char* jingle = type == 1 ? "music_ingame_land" : type == 2 ? "music_ingame_2" : "music_ingame_1";
    AudioPlayer* jinglePlayer = SoundEngine::sharedInstance()->createPlayer(kJingleGroup, jingle);
    if (!jinglePlayer) {
        playNextIngameTrack(nullptr);
        return;
    }
    mJinglePlayer = jinglePlayer;
    jinglePlayer->setCompletionListener(this,
                                        AudioPlayer::completionSelector(&SoundSystem::playNextIngameTrack));
    jinglePlayer->play();
    // A jingle that cannot sound would never end and never start the rotation.
    if (jinglePlayer->getState() != AudioPlayer::kStatePlaying) {
        playNextIngameTrack(jinglePlayer);
    }
}

void SoundSystem::playMusicThen(const std::string& name, const std::string& followUpName, float delay) {
    stopMusic();
    // Has to come after stopMusic(), which clears the name.
    mFollowUpMusic = followUpName;
    AudioPlayer* music = SoundEngine::sharedInstance()->createPlayer(kMusicGroup, name);
    if (!music) {
        return;
    }
    mMusicPlayer = music;
    // This music is not set to loop, because its end is what starts the follow-up.
    music->setCompletionListener(this, AudioPlayer::completionSelector(&SoundSystem::onMusicCompleted));
    music->setVolume(kMusicVolume);
    if (delay > 0.0f) {
        playDelayed(music, delay);
    } else {
        music->play();
    }
}

void SoundSystem::onMusicCompleted(AudioPlayer* finished) {
    (void)finished;
    if (!mFollowUpMusic.empty()) {
        // Copied because playMusic() runs stopMusic(), which clears the member while the name is
        // still needed. The follow-up loops, without in-game tracks.
        const std::string followUp = mFollowUpMusic;
        mFollowUpMusic.clear();
        playMusic(followUp, false, -1, 0.0f);
    }
}

// Drops the jingle, then queues the track at mIngameIndex after a pause and picks the one to
// follow. It serves as the completion listener of the jingle and the tracks, and is also called
// directly to start the rotation or to skip a silent track. Without a main music the rotation ends
// here.
void SoundSystem::playNextIngameTrack(AudioPlayer* finished) {
    (void)finished;
    stopAndDrop(mJinglePlayer);
    if (!mMusicPlayer || mIngameTracks.empty()) {
        return;
    }
    const int count = static_cast<int>(mIngameTracks.size());
    const int index = mIngameIndex % count;
    mNextIngameTrack = mIngameTracks[static_cast<size_t>(index)];
    // Avoids playing a track twice in a row. With three tracks and index 2, a roll of 2 becomes 3
    // and wraps to 0, while rolls of 0 and 1 stand. With a single track the wrap leads back to it,
    // so it repeats.
    int following = std::rand() % count;
    if (following == index) {
        following = index + 1;
    }
    if (following == count) {
        following = 0;
    }
    mIngameIndex = following;
    playDelayed(mNextIngameTrack, kIngameTrackPause);
}

// Does nothing while the music still waits out its delay. At the end the fade stops the player and
// reports its completion, so a music started by playMusicThen() goes on to its follow-up.
void SoundSystem::fadeOutMusic(float duration) {
    if (isMusicPlaying()) {
        runAction(SoundFadeAction::createFadeOut(mMusicPlayer, true, duration));
    }
}

// A filled slot is not enough: a delayed music is already in it but not playing yet.
bool SoundSystem::isMusicPlaying() const {
    return mMusicPlayer && mMusicPlayer->getState() == AudioPlayer::kStatePlaying;
}

bool SoundSystem::isMusicPlaying(const std::string& name) const {
    return isMusicPlaying() && mMusicPlayer->getSoundName() == name;
}

bool SoundSystem::isMenuMusicPlaying() const {
    return isMusicPlaying("music_main_theme") || isMusicPlaying("music_menu");
}

} // namespace kestrelmoor
