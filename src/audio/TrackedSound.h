#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "service/audio/AudioPlayer.h"

#include <string>

namespace kestrelmoor {

// The one effect an owner may have to cut short: kept while it plays, forgotten once it ends by itself.
// Main thread only.
class TrackedSound : public gannet::GNObject {
public:
    ~TrackedSound() override;

    // At full volume; a sound still held is stopped first. Unknown names play nothing.
    void play(const std::string& name);
    // The same, but a sound still held plays out unheld.
    void replace(const std::string& name);
    void stop();
    // Lets the sound play out unheld.
    void detach();
    mvutil::AudioPlayer* getPlayer() const { return mPlayer.get(); }

private:
    void onFinished(mvutil::AudioPlayer* player);

    gannet::GNRetained<mvutil::AudioPlayer> mPlayer;
};

} // namespace kestrelmoor
