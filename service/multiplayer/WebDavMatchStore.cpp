/*
 * Keeps matches and player profiles as files on a WebDAV server that several devices write to
 * without a common lock. A match is a small record under a fixed name plus a data file whose name
 * carries the data's hash. Writers upload the data first and then switch the record with a
 * conditional write, so the record is the point where a new version takes effect. Readers follow
 * the record to its data and start again if that file has gone. Creating, committing and reading a
 * match check the contents before they succeed.
 */
#include "service/multiplayer/WebDavMatchStore.h"

#include "service/multiplayer/MatchRecordCodec.h"

#include <chrono>
#include <thread>
#include <utility>

namespace mvutil {

namespace {

// Bounds the loops of both readRecord and commitMatch. One readRecord that never sees a strong tag
// sleeps 4 times 400 ms, so it blocks its thread for 1.6 s plus the requests.
constexpr int kWeakTagRounds = 4;
constexpr const char* kRecordSuffix = ".record";

std::string recordPath(const std::string& matchId) {
    return "matches/" + matchId + kRecordSuffix;
}

// The hash in the name lets the data of a new version lie beside the old until the record
// switches. Two versions with equal hashes share one file, so compare the hashes before removing
// either.
std::string dataPath(const MatchRecord& record) {
    return "matches/" + record.matchId + "." + record.dataHash + ".data";
}

// A missing tag counts as weak too: If-Match compares strongly, so neither kind can guard a
// conditional write.
bool isWeak(const std::string& etag) {
    return etag.empty() || etag.compare(0, 2, "W/") == 0;
}

std::string textOf(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// What a failed request says, never more than its status and the client's reason.
MatchStore::Result failure(const mvinternal::WebDavResponse& response, std::string& why) {
    why = response.status == 0 ? "the server cannot be reached: " + response.error
                               : "the server answered " + std::to_string(response.status);
    // Just 404 becomes kMissing; an unreachable server, with status 0, is a kFailed like other
    // errors.
    return response.status == 404 ? MatchStore::kMissing : MatchStore::kFailed;
}

} // namespace

WebDavMatchStore::WebDavMatchStore(mvinternal::WebDavSettings settings) : mClient(std::move(settings)) {}

bool WebDavMatchStore::prepare(std::string& why) {
    if (mPrepared) {
        return true;
    }
    for (const char* collection : {"matches", "players"}) {
        const mvinternal::WebDavResponse made = mClient.makeCollection(collection);
        // MKCOL answers 405 when the collection exists already, which is as good as having made
        // it.
        if (!made.ok() && made.status != 405) {
            failure(made, why);
            return false;
        }
    }
    // Set after both collections are there, so a failure halfway makes the next call try both
    // again.
    mPrepared = true;
    return true;
}

MatchStore::Result WebDavMatchStore::publishPlayer(const PlayerRecord& player, const std::vector<unsigned char>& avatar,
                                                   std::string& why) {
    if (!checkPlayer(player, avatar, why)) {
        return kRefused;
    }
    if (!prepare(why)) {
        return kFailed;
    }
    const std::string record = MatchRecordCodec::encode(player);
    const std::string base = "players/" + player.playerId;
    // The avatar goes first: if its upload fails, the stored record stays as it was.
    mvinternal::WebDavResponse written = mClient.put(base + ".avatar", avatar.data(), avatar.size());
    if (written.ok()) {
        written = mClient.put(base + kRecordSuffix, record.data(), record.size());
    }
    return written.ok() ? kOk : failure(written, why);
}

MatchStore::Result WebDavMatchStore::readPlayer(const std::string& playerId, PlayerRecord& player,
                                                std::vector<unsigned char>& avatar, std::string& why) {
    if (!MatchRecordCodec::isStoreId(playerId)) {
        why = "no player id";
        return kRefused;
    }
    const mvinternal::WebDavResponse read = mClient.get("players/" + playerId + kRecordSuffix);
    if (!read.ok()) {
        return failure(read, why);
    }
    PlayerRecord decoded;
    if (!MatchRecordCodec::decode(textOf(read.body), decoded, why)) {
        return kRefused;
    }
    // The record must name the player whose path it lies under, or one player's profile would pass
    // for another's.
    if (decoded.playerId != playerId) {
        why = "the record names another player";
        return kRefused;
    }
    const mvinternal::WebDavResponse image = mClient.get("players/" + playerId + ".avatar");
    // The image is optional: a failed download gives an empty avatar and still kOk, while one that
    // is too large refuses the whole player. The outputs are set after these checks, so a refusal
    // leaves them alone.
    if (image.ok() && image.body.size() > MatchRecordCodec::kMaxAvatarBytes) {
        why = "avatar larger than 1 MiB";
        return kRefused;
    }
    player = decoded;
    avatar = image.ok() ? image.body : std::vector<unsigned char>();
    return kOk;
}

MatchStore::Result WebDavMatchStore::listChanges(std::string& cursor, std::vector<std::string>& matchIds,
                                                 std::string& why) {
    if (!prepare(why)) {
        return kFailed;
    }
    std::vector<mvinternal::WebDavEntry> entries;
    const mvinternal::WebDavResponse listed = mClient.list("matches/", entries);
    if (!listed.ok()) {
        return failure(listed, why);
    }
    // Reached after a successful listing, so a failure leaves the caller's cursor and ids as they
    // were and the next call can start from the same point.
    StampCursor stamps(cursor);
    matchIds.clear();
    const std::string suffix = kRecordSuffix;
    for (const mvinternal::WebDavEntry& entry : entries) {
        // A record's name is a 32-character id and ".record", 39 characters in all, so the data
        // files beside it are skipped. The length test comes first because compare throws when its
        // start lies past the end of the name.
        if (entry.collection || entry.name.size() != 32 + suffix.size() ||
            entry.name.compare(32, suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string match = entry.name.substr(0, 32);
        if (MatchRecordCodec::isStoreId(match)) {
            // The stamp joins tag and size: tag abc and 120 bytes give "abc:120".
            stamps.note(match, entry.etag + ":" + std::to_string(entry.size), matchIds);
        }
    }
    cursor = stamps.text();
    return kOk;
}

MatchStore::Result WebDavMatchStore::readMatch(const std::string& matchId, MatchRecord& record,
                                               std::vector<unsigned char>& data, std::string& why) {
    if (!MatchRecordCodec::isStoreId(matchId)) {
        why = "no match id";
        return kRefused;
    }
    // A commit between the two reads deletes the data the first record named: read again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const mvinternal::WebDavResponse read = mClient.get(recordPath(matchId));
        if (!read.ok()) {
            return failure(read, why);
        }
        MatchRecord decoded;
        if (!MatchRecordCodec::decode(textOf(read.body), decoded, why)) {
            return kRefused;
        }
        if (decoded.matchId != matchId) {
            why = "the record names another match";
            return kRefused;
        }
        const mvinternal::WebDavResponse bytes = mClient.get(dataPath(decoded));
        if (bytes.status == 404) {
            continue;
        }
        if (!bytes.ok()) {
            return failure(bytes, why);
        }
        // Gets the record's text as it was read together with the bytes, so both are judged as a
        // pair; data is replaced on kOk only.
        const Result checked = checkRead(matchId, textOf(read.body), bytes.body, record, why);
        if (checked == kOk) {
            data = bytes.body;
        }
        return checked;
    }
    why = "the match changed while it was read";
    return kFailed;
}

// Reads the stored record and the tag that a conditional write needs. base is the version the
// caller means to replace; a weak tag matters just for that one, since with another version the
// caller gives up anyway.
MatchStore::Result WebDavMatchStore::readRecord(const std::string& matchId, uint64_t base, MatchRecord& record,
                                                std::string& etag, std::string& why) {
    for (int round = 0; round < kWeakTagRounds; ++round) {
        const mvinternal::WebDavResponse read = mClient.get(recordPath(matchId));
        if (!read.ok()) {
            return failure(read, why);
        }
        if (!MatchRecordCodec::decode(textOf(read.body), record, why)) {
            return kRefused;
        }
        // Another version settles it without a tag.
        if (record.version != base || !isWeak(read.etag)) {
            etag = read.etag;
            return kOk;
        }
        // A server may give a file a weak tag shortly after a change and a strong one a little
        // later, so waiting can settle it.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    why = "the server gives the record no strong entity tag";
    return kFailed;
}

MatchStore::Result WebDavMatchStore::createMatch(MatchRecord& record, const std::vector<unsigned char>& data,
                                                 std::string& why) {
    const MatchRecord fresh = freshRecord(record);
    if (!checkWrite(fresh, data, why)) {
        return kRefused;
    }
    if (!prepare(why)) {
        return kFailed;
    }
    const std::string text = MatchRecordCodec::encode(fresh);
    // Data before record, so that a reader who finds the new record also finds the file it names.
    mvinternal::WebDavResponse written = mClient.put(dataPath(fresh), data.data(), data.size());
    if (written.ok()) {
        // This write succeeds only while no record has the name; 412 below means that another
        // match holds the id.
        written = mClient.put(recordPath(fresh.matchId), text.data(), text.size(), {}, true);
    }
    if (written.status == 412) {
        why = "the id is taken";
        return kConflict;
    }
    if (!written.ok()) {
        return failure(written, why);
    }
    // The caller's record takes the fresh form on success only.
    record = fresh;
    return kOk;
}

// Replaces exactly the preceding version: committing version 5 needs version 4 in the store, and
// anything else is a conflict. Each round reads the record and its tag again, then writes against
// that tag.
MatchStore::Result WebDavMatchStore::commitMatch(const MatchRecord& record, const std::vector<unsigned char>& data,
                                                 std::string& why) {
    if (!checkWrite(record, data, why)) {
        return kRefused;
    }
    const std::string text = MatchRecordCodec::encode(record);
    bool dataWritten = false;
    for (int round = 0; round < kWeakTagRounds; ++round) {
        MatchRecord stored;
        std::string etag;
        const Result read = readRecord(record.matchId, record.version - 1, stored, etag, why);
        if (read == kRefused) {
            // A damaged record gives way to an honest one.
            etag.clear();
        } else if (read != kOk) {
            return read;
        } else if (stored.version + 1 != record.version) {
            // Another commit won, so the data uploaded in an earlier round is taken back, unless
            // the stored record has the same hash and thus uses the same file.
            if (dataWritten && stored.dataHash != record.dataHash) {
                mClient.remove(dataPath(record));
            }
            why = "version " + std::to_string(stored.version) + " is stored";
            return kConflict;
        }
        // The path depends on the record alone, so later rounds can reuse the first upload.
        if (!dataWritten) {
            const mvinternal::WebDavResponse written = mClient.put(dataPath(record), data.data(), data.size());
            if (!written.ok()) {
                return failure(written, why);
            }
            dataWritten = true;
        }
        const mvinternal::WebDavResponse replaced =
            mClient.put(recordPath(record.matchId), text.data(), text.size(), etag);
        if (replaced.ok()) {
            // The old data goes after the record has switched, or readers would be sent to a
            // deleted file. After a refused read, stored cannot be relied on to name a file, so
            // nothing is removed.
            if (read == kOk && stored.dataHash != record.dataHash) {
                mClient.remove(dataPath(stored));
            }
            return kOk;
        }
        // 423: the other committer holds the short lock of its conditional write.
        if (replaced.status != 412 && replaced.status != 423) {
            return failure(replaced, why);
        }
        // Someone else committed, or the tag turned weak: read again.
    }
    why = "the record kept changing";
    return kConflict;
}

} // namespace mvutil
