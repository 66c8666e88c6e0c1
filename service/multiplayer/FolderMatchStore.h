#pragma once

// A match store in a folder that the players' processes on one machine share: "matches/<id>/" holds a
// match's "record" and "data", written atomically under an exclusive lock of its "lock" file and read
// under a shared one; "players/<id>/" holds a player's "record" and "avatar". Ids are 32 hex digits; any
// other entry, and any link, is skipped, and no path comes from a record.

#include "service/multiplayer/MatchStore.h"

#include <string>
#include <vector>

namespace mvutil {

class FolderMatchStore : public MatchStore {
public:
    // The folder must exist.
    explicit FolderMatchStore(std::string folder);

    // Creates the folder (0700) when missing; false, with the reason, for a path that is no folder of
    // ours or that others may write into.
    static bool prepareFolder(const std::string& folder, std::string& why);

    Result publishPlayer(const PlayerRecord& player, const std::vector<unsigned char>& avatar,
                         std::string& why) override;
    Result readPlayer(const std::string& playerId, PlayerRecord& player, std::vector<unsigned char>& avatar,
                      std::string& why) override;
    // The cursor lists each match record's inode and change time: every atomic replacement is a new file.
    Result listChanges(std::string& cursor, std::vector<std::string>& matchIds, std::string& why) override;
    Result readMatch(const std::string& matchId, MatchRecord& record, std::vector<unsigned char>& data,
                     std::string& why) override;
    Result createMatch(MatchRecord& record, const std::vector<unsigned char>& data, std::string& why) override;
    Result commitMatch(const MatchRecord& record, const std::vector<unsigned char>& data, std::string& why) override;

    const std::string& getFolder() const { return mFolder; }

private:
    Result writeMatch(const MatchRecord& record, const std::vector<unsigned char>& data, bool create,
                      std::string& why);

    std::string mFolder;
};

} // namespace mvutil
