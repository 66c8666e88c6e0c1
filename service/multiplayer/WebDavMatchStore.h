#pragma once

// A match store on a WebDAV server (Apache's mod_dav, nginx's dav module, a Nextcloud folder), for players
// on different machines. Under the collection URL: "matches/<id>.record" and the record's data in
// "matches/<id>.<data hash>.data", "players/<id>.record" and "players/<id>.avatar". A commit writes the new
// data under its own name, then replaces the record only while its entity tag is the one read (If-Match;
// a new match: If-None-Match: *), then deletes the data the record named before. A weak tag (a file changed
// within the last second) never matches: the record is read again after that second.

#include "service/multiplayer/MatchStore.h"
#include "service/net/WebDavClient.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mvutil {

class WebDavMatchStore : public MatchStore {
public:
    explicit WebDavMatchStore(mvinternal::WebDavSettings settings);

    Result publishPlayer(const PlayerRecord& player, const std::vector<unsigned char>& avatar,
                         std::string& why) override;
    Result readPlayer(const std::string& playerId, PlayerRecord& player, std::vector<unsigned char>& avatar,
                      std::string& why) override;
    // The cursor lists each match record's entity tag and size.
    Result listChanges(std::string& cursor, std::vector<std::string>& matchIds, std::string& why) override;
    Result readMatch(const std::string& matchId, MatchRecord& record, std::vector<unsigned char>& data,
                     std::string& why) override;
    Result createMatch(MatchRecord& record, const std::vector<unsigned char>& data, std::string& why) override;
    Result commitMatch(const MatchRecord& record, const std::vector<unsigned char>& data, std::string& why) override;

private:
    // Makes the two collections once.
    bool prepare(std::string& why);
    // The stored record with its strong entity tag, waiting out a weak one while it is the base version.
    Result readRecord(const std::string& matchId, uint64_t base, MatchRecord& record, std::string& etag,
                      std::string& why);

    mvinternal::WebDavClient mClient;
    bool mPrepared = false;
};

} // namespace mvutil
