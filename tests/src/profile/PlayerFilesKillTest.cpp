/*
 * Kills a saving process at random moments and checks that the player files it leaves can still be
 * read from start to end. The parent forks a child that saves without pause, kills it after a
 * short wait, waits for its end and then loads both files into fresh profiles, fifty times over on
 * the same folder.
 */
#include "src/profile/PlayerProfile.h"

#include "gannet/support/GNFileUtils.h"
#include "src/util/DataInputStream.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A profile with its constructor's values, saved and read without the services.
class PlainProfile : public kestrelmoor::PlayerProfile {
public:
    // Unlocks levels 0 to levels - 1, so 10 gives 0 to 9. The name and the unlocks together tell
    // which profile a file came from.
    PlainProfile(const std::string& name, int32_t levels) {
        setPlayerName(name);
        for (int32_t level = 0; level < levels; ++level) {
            unlockLevel(level);
        }
    }
    PlainProfile() = default;
};

// A child saves two profiles in turn until it is killed; whenever that happens, both files read whole, and
// "user.sav" as one of the two.
TEST(PlayerFilesKillTest, AKilledSaveLeavesOneWholeFileOrTheOther) {
    kmtest::ResourceFolders folders;
    const std::string folder = gannet::GNFileUtils::sharedFileUtils()->getWritablePath();
    ASSERT_FALSE(folder.empty());
    auto* small = new PlainProfile("A", 10);
    auto* large = new PlainProfile("B", 5000);
    // Both files must exist before the first round, since a child may be killed before it has
    // saved anything.
    ASSERT_TRUE(small->save());
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child stays in this loop until the signal comes, so it never reaches the checks
            // below.
            for (;;) {
                small->save();
                large->save();
            }
        }
        // Up to 20 ms, so the kill falls at different points of a save.
        usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
        kill(child, SIGKILL);
        int status = 0;
        // The child has to be gone before its files are read, or it could still be writing.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        for (const char* name : {kestrelmoor::PlayerProfile::kUserFileName,
                                 kestrelmoor::PlayerProfile::kOnlineConfigFileName}) {
            SCOPED_TRACE(std::string(name) + " in round " + std::to_string(round));
            auto* read = new PlainProfile();
            auto* in = new kestrelmoor::DataInputStream();
            ASSERT_TRUE(in->initWithPath(folder + name));
            const bool user = std::string(name) == kestrelmoor::PlayerProfile::kUserFileName;
            EXPECT_TRUE(user ? read->load(in) : read->loadOnlineConfig(in));
            in->release();
            if (user) {
                // Level 10 must be locked here, as the small profile stops at 9. A name from one
                // profile with the unlocks of the other matches neither case.
                const bool isSmall = read->getPlayerName() == "A" && read->isLevelUnlocked(9) && !read->isLevelUnlocked(10);
                const bool isLarge = read->getPlayerName() == "B" && read->isLevelUnlocked(4999);
                EXPECT_TRUE(isSmall || isLarge) << read->getPlayerName();
            }
            read->release();
        }
    }
    small->release();
    large->release();
}

} // namespace
