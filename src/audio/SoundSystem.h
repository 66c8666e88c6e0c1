#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "service/audio/AudioPlayer.h"

#include <map>
#include <string>
#include <vector>

namespace kestrelmoor {

// The game's one front end for sound: it registers the sound groups and the named effects with the sound
// engine at start-up, plays effects by name at once or after a delay, hands out players by name and runs
// the music: a looping track per scene, a one-shot track followed by a looping one, and in battles a
// rotation of three in-game tracks, 15 seconds apart, after an optional intro jingle. A node outside the
// scene graph that enters itself, so that its delays and fades (engine actions) run. Main thread only.
class SoundSystem : public gannet::GNNode {
public:
    // Tags of the actions it runs on itself.
    enum { kTagNextIngameTrack = 0, kTagDelayedSound = 1, kTagDelayedMusic = 2 };
    // Seconds between two in-game tracks.
    static constexpr float kIngameTrackPause = 15.0f;
    static constexpr float kMusicVolume = 0.9f;

    // Created and initialised on the first call; owned here, not autoreleased.
    static SoundSystem* sharedInstance();
    // Null before the first sharedInstance and after a purge; never makes one.
    static SoundSystem* peekSharedInstance();
    // Stops its actions and deletes it, with the sound engine.
    static void purgeSharedInstance();
    // Set once the first sound system began its start-up; never cleared.
    static bool isInitialised();
    // The game's audio pause: every playing player and the pending delays and fades; nothing without an
    // instance.
    static void pauseAll();
    static void resumeAll();

    // Initialises the sound engine, creates the groups, preloads the effects and takes the in-game tracks.
    bool init() override;

    // Unknown names play nothing.
    void playSound(const std::string& name);
    void playSoundDelayed(const std::string& name, float delay);
    // A new player of a registered effect, not started; null for an unknown name.
    mvutil::AudioPlayer* getSound(const std::string& name);
    // Plays the named sound at full volume, telling target by selector when it ends; the slot keeps it while
    // it plays (a sound still in the slot is let go first, unheard of).
    static void playKept(const std::string& name, gannet::GNRetained<mvutil::AudioPlayer>& slot,
                         gannet::GNObject* target, mvutil::AudioPlayer::CompletionSelector selector);
    // Stops a sound that ended; the slot lets go of it when it was the one kept there.
    static void releaseKept(mvutil::AudioPlayer* player, gannet::GNRetained<mvutil::AudioPlayer>& slot);
    void stopDelayedSounds();

    // Loops the music of the group "music" (started after the delay when it is above 0). With in-game
    // music, the rotation follows: at once for a type below 1, else after the type's intro jingle
    // ("music_ingame_land" for 1, "music_ingame_2" for 2, "music_ingame_1" for 3 and above).
    void playMusic(const std::string& name, bool withInGameMusic, int type, float delay);
    // Plays the music once, then loops the follow-up.
    void playMusicThen(const std::string& name, const std::string& followUpName, float delay);
    // Ends the music, the jingle, the rotation and every pending music start.
    void stopMusic();
    // Fades the playing music out over the duration and stops it.
    void fadeOutMusic(float duration);
    bool isMusicPlaying() const;
    bool isMusicPlaying(const std::string& name) const;
    // "music_main_theme" or "music_menu".
    bool isMenuMusicPlaying() const;

    // The completion listener of the jingle and the in-game tracks: schedules the next in-game track,
    // never the one just played, while music plays.
    void playNextIngameTrack(mvutil::AudioPlayer* finished);
    // The completion listener of one-shot music: loops the follow-up.
    void onMusicCompleted(mvutil::AudioPlayer* finished);
    // Starts a player whose delay ran out; the next in-game track only while music plays.
    void startPlayer(gannet::GNObject* object);

    mvutil::AudioPlayer* getMusicPlayer() const { return mMusicPlayer; }
    mvutil::AudioPlayer* getJinglePlayer() const { return mJinglePlayer; }
    mvutil::AudioPlayer* getNextIngameTrack() const { return mNextIngameTrack; }
    const std::vector<gannet::GNRetained<mvutil::AudioPlayer>>& getIngameTracks() const {
        return mIngameTracks;
    }
    // Sound name to group name of every registered effect.
    const std::map<std::string, std::string>& getSoundTable() const { return mSoundTable; }
    int getIngameIndex() const { return mIngameIndex; }

private:
    SoundSystem() = default;
    ~SoundSystem() override;

    // Starts the player after the delay in seconds, as an action tagged by what it starts.
    void playDelayed(mvutil::AudioPlayer* player, float delay);
    void stopActionsWithTag(int tag);
    // Stops and lets go of the player in the slot, without telling its listener.
    static void stopAndDrop(gannet::GNRetained<mvutil::AudioPlayer>& slot);

    std::map<std::string, std::string> mSoundTable;
    std::vector<gannet::GNRetained<mvutil::AudioPlayer>> mIngameTracks;
    gannet::GNRetained<mvutil::AudioPlayer> mMusicPlayer;
    gannet::GNRetained<mvutil::AudioPlayer> mNextIngameTrack;
    gannet::GNRetained<mvutil::AudioPlayer> mJinglePlayer;
    int mIngameIndex = 0;
    std::string mFollowUpMusic;
};

} // namespace kestrelmoor
