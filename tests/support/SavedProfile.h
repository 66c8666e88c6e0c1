#pragma once

// A player profile read from a "user.sav" alone and written back the same way, for tests that prepare or
// check the files of a run of the game.

#include "src/profile/PlayerProfile.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

#include <filesystem>

namespace kmtest {

class SavedProfile : public kestrelmoor::PlayerProfile {
public:
    // Whatever could be read; the caller releases it.
    static SavedProfile* read(const std::filesystem::path& path) {
        auto* profile = new SavedProfile();
        auto* in = new kestrelmoor::DataInputStream();
        if (in->initWithPath(path.string())) {
            profile->load(in);
        }
        in->release();
        return profile;
    }
    bool write(const std::filesystem::path& path) const {
        auto* out = new kestrelmoor::DataOutputStream();
        bool written = out->initWithPath(path.string());
        if (written) {
            writeUserFile(out, getPlayTime(), getSaveTime());
            written = !out->hasFailed();
            out->close();
        }
        out->release();
        return written;
    }
};

} // namespace kmtest
