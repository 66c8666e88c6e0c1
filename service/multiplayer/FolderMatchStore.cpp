/*
 * Stores matches and players as small files in one folder per id, which several processes may use
 * at once. Match reads and writes meet at a lock file in the match's folder, while listChanges and
 * the player calls take no lock and rely on files being replaced as a whole. A write goes through
 * checks, the lock and a version comparison before it touches a file, and it puts the record last.
 * Since folder names are built from ids, an id has to be checked before it becomes part of a path.
 */
#include "service/multiplayer/FolderMatchStore.h"

#include "gannet/support/GNFileUtils.h"
#include "service/multiplayer/MatchRecordCodec.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace mvutil {

namespace {

constexpr const char* kMatches = "/matches";
constexpr const char* kPlayers = "/players";

// Reads a regular file (never through a link) of at most limit bytes.
MatchStore::Result readFile(const std::string& path, size_t limit, std::vector<unsigned char>& bytes,
                            std::string& why) {
    // O_NONBLOCK keeps the open from hanging on a pipe that has no writer; the check below then
    // turns such a file away.
    const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) {
        why = std::string("cannot open ") + std::strerror(errno);
        return errno == ENOENT ? MatchStore::kMissing : MatchStore::kRefused;
    }
    struct stat info {};
    // Type and size are taken from the open file, not from the path, so they belong to the very
    // file that is read, and the limit holds before memory is reserved.
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > limit) {
        ::close(file);
        why = "no regular file of at most " + std::to_string(limit) + " bytes";
        return MatchStore::kRefused;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    // One read may return less than was asked for, so the loop goes on from where the last one
    // ended.
    while (done < bytes.size()) {
        const ssize_t got = ::read(file, bytes.data() + done, bytes.size() - done);
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    ::close(file);
    // Cuts off the part that was not filled, so a file that shrank after its size was taken leaves
    // no zeros at the end.
    bytes.resize(done);
    return MatchStore::kOk;
}

// Never through a link someone planted: the file is replaced, not what it points at.
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& why) {
    struct stat info {};
    // A path that does not exist yet fails the lstat and passes, which is how a first write gets
    // through.
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        why = "not a regular file: " + path;
        return false;
    }
    std::string error;
    if (!gannet::GNFileUtils::writeFileAtomically(path, bytes.data(), bytes.size(), &error)) {
        why = error;
        return false;
    }
    return true;
}

// Uses lstat, so a link to a folder does not count as a folder, not even when its target is ours.
bool isOwnFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

bool makeFolder(const std::string& path, std::string& why) {
    // An existing folder is no error, so two processes may prepare the same path at once. The
    // ownership check that follows covers both the new folder and the one already there.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        why = std::string("cannot create ") + path + ": " + std::strerror(errno);
        return false;
    }
    if (!isOwnFolder(path)) {
        why = path + " is no folder of ours";
        return false;
    }
    return true;
}

// An open lock file of the match, locked; -1 when it cannot be.
int lockMatch(const std::string& folder, int operation) {
    const int file = ::open((folder + "/lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) {
        return -1;
    }
    while (::flock(file, operation) != 0) {
        // A signal may interrupt the wait; only other errors give up.
        if (errno != EINTR) {
            ::close(file);
            return -1;
        }
    }
    return file;
}

// The ids come in the order the system lists them, not sorted. A folder that cannot be opened
// looks the same as an empty one.
std::vector<std::string> storeIdsIn(const std::string& folder) {
    std::vector<std::string> ids;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        return ids;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (MatchRecordCodec::isStoreId(entry->d_name)) {
            ids.emplace_back(entry->d_name);
        }
    }
    ::closedir(listing);
    return ids;
}

std::string textOf(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

FolderMatchStore::FolderMatchStore(std::string folder) : mFolder(std::move(folder)) {}

bool FolderMatchStore::prepareFolder(const std::string& folder, std::string& why) {
    if (folder.empty()) {
        why = "no folder given";
        return false;
    }
    if (!makeFolder(folder, why)) {
        return false;
    }
    struct stat info {};
    // 0022 are the write bits of group and others: 0755 leaves 0 and passes, 0775 leaves 0020 and
    // is refused. This comes before the subfolders are made, so nothing is created in a refused
    // folder.
    if (::stat(folder.c_str(), &info) != 0 || (info.st_mode & 0022) != 0) {
        why = folder + " may be written by others";
        return false;
    }
    return makeFolder(folder + kMatches, why) && makeFolder(folder + kPlayers, why);
}

MatchStore::Result FolderMatchStore::publishPlayer(const PlayerRecord& player, const std::vector<unsigned char>& avatar,
                                                   std::string& why) {
    if (!checkPlayer(player, avatar, why)) {
        return kRefused;
    }
    const std::string folder = mFolder + kPlayers + "/" + player.playerId;
    const std::string record = MatchRecordCodec::encode(player);
    // The avatar goes first because readPlayer starts from the record: until the first record is
    // there, the player counts as missing and a half-published one is not seen.
    if (!makeFolder(folder, why) || !writeFile(folder + "/avatar", avatar, why) ||
        !writeFile(folder + "/record", std::vector<unsigned char>(record.begin(), record.end()), why)) {
        return kFailed;
    }
    return kOk;
}

MatchStore::Result FolderMatchStore::readPlayer(const std::string& playerId, PlayerRecord& player,
                                                std::vector<unsigned char>& avatar, std::string& why) {
    // Has to come before the path is built: 32 hex digits can hold neither a slash nor "..", so
    // the path stays inside the players folder.
    if (!MatchRecordCodec::isStoreId(playerId)) {
        why = "no player id";
        return kRefused;
    }
    const std::string folder = mFolder + kPlayers + "/" + playerId;
    std::vector<unsigned char> bytes;
    Result result = readFile(folder + "/record", MatchRecordCodec::kMaxRecordBytes, bytes, why);
    if (result != kOk) {
        return result;
    }
    PlayerRecord read;
    if (!MatchRecordCodec::decode(textOf(bytes), read, why)) {
        return kRefused;
    }
    // Catches a record that was copied or moved into another player's folder.
    if (read.playerId != playerId) {
        why = "the record names another player";
        return kRefused;
    }
    std::vector<unsigned char> image;
    result = readFile(folder + "/avatar", MatchRecordCodec::kMaxAvatarBytes, image, why);
    // A player without an avatar file is still kOk and comes back with empty bytes; any other
    // failure to read it counts.
    if (result != kOk && result != kMissing) {
        return result;
    }
    // Both results are set only here, so a failed call leaves the caller's values as they were.
    player = read;
    avatar = image;
    return kOk;
}

MatchStore::Result FolderMatchStore::listChanges(std::string& cursor, std::vector<std::string>& matchIds,
                                                 std::string& why) {
    (void)why;
    StampCursor stamps(cursor);
    matchIds.clear();
    for (const std::string& match : storeIdsIn(mFolder + kMatches)) {
        struct stat info {};
        // A match whose folder exists but whose record is not written yet is passed over and turns
        // up in a later listing.
        if (::lstat((mFolder + kMatches + "/" + match + "/record").c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        // The stamp joins inode, change time and size, such as "131:1700000000.5:420". It is taken
        // without the lock, as lstat meets either the old record file or the new one.
        const std::string now = std::to_string(info.st_ino) + ":" + std::to_string(info.st_ctim.tv_sec) + "." +
                                std::to_string(info.st_ctim.tv_nsec) + ":" + std::to_string(info.st_size);
        stamps.note(match, now, matchIds);
    }
    cursor = stamps.text();
    return kOk;
}

MatchStore::Result FolderMatchStore::readMatch(const std::string& matchId, MatchRecord& record,
                                               std::vector<unsigned char>& data, std::string& why) {
    if (!MatchRecordCodec::isStoreId(matchId)) {
        why = "no match id";
        return kRefused;
    }
    const std::string folder = mFolder + kMatches + "/" + matchId;
    if (!isOwnFolder(folder)) {
        why = "no such match";
        return kMissing;
    }
    // One shared lock spans both reads. Without it a commit could come between them and pair the
    // old record with the new data.
    const int lock = lockMatch(folder, LOCK_SH);
    if (lock < 0) {
        why = "cannot lock the match";
        return kFailed;
    }
    std::vector<unsigned char> recordBytes;
    std::vector<unsigned char> read;
    Result result = readFile(folder + "/record", MatchRecordCodec::kMaxRecordBytes, recordBytes, why);
    if (result == kOk) {
        result = readFile(folder + "/data", MatchRecordCodec::kMaxDataBytes, read, why);
    }
    ::close(lock);
    // The lock is already gone here: both files are in memory, and checking them need not hold up
    // a writer.
    if (result != kOk) {
        return result;
    }
    result = checkRead(matchId, textOf(recordBytes), read, record, why);
    if (result == kOk) {
        data = std::move(read);
    }
    return result;
}

MatchStore::Result FolderMatchStore::createMatch(MatchRecord& record, const std::vector<unsigned char>& data,
                                                 std::string& why) {
    const MatchRecord fresh = freshRecord(record);
    const Result result = writeMatch(fresh, data, true, why);
    // The caller's record takes on the fresh values only once they are stored.
    if (result == kOk) {
        record = fresh;
    }
    return result;
}

MatchStore::Result FolderMatchStore::commitMatch(const MatchRecord& record, const std::vector<unsigned char>& data,
                                                 std::string& why) {
    return writeMatch(record, data, false, why);
}

MatchStore::Result FolderMatchStore::writeMatch(const MatchRecord& record, const std::vector<unsigned char>& data,
                                                bool create, std::string& why) {
    if (!checkWrite(record, data, why)) {
        return kRefused;
    }
    const std::string folder = mFolder + kMatches + "/" + record.matchId;
    if (create) {
        // Here mkdir is also the test for a taken id: it fails when the folder exists, so creating
        // cannot overwrite a match, even when two processes try the same id.
        if (::mkdir(folder.c_str(), 0700) != 0) {
            why = std::string("cannot create the match: ") + std::strerror(errno);
            return kFailed;
        }
    } else if (!isOwnFolder(folder)) {
        why = "no such match";
        return kMissing;
    }
    const int lock = lockMatch(folder, LOCK_EX);
    if (lock < 0) {
        why = "cannot lock the match";
        return kFailed;
    }
    Result result = kOk;
    // The comparison needs the exclusive lock, or two writers could both pass it. With version 7
    // stored, a commit of 8 passes as 7 + 1; a second player's commit of 8 then finds 8 stored,
    // expects 9 and gets kConflict. A new match has nothing to compare with.
    if (!create) {
        std::vector<unsigned char> stored;
        MatchRecord current;
        std::string ignored;
        if (readFile(folder + "/record", MatchRecordCodec::kMaxRecordBytes, stored, ignored) == kOk &&
            MatchRecordCodec::decode(textOf(stored), current, ignored) && current.version + 1 != record.version) {
            why = "version " + std::to_string(current.version) + " is stored";
            result = kConflict;
        }
    }
    const std::string text = MatchRecordCodec::encode(record);
    // Data before record: listChanges looks at the record alone, so a changed stamp must mean that
    // the data is in place. A conflict skips both writes but still reaches the close that drops
    // the lock.
    if (result == kOk && (!writeFile(folder + "/data", data, why) ||
                          !writeFile(folder + "/record", std::vector<unsigned char>(text.begin(), text.end()), why))) {
        result = kFailed;
    }
    ::close(lock);
    return result;
}

} // namespace mvutil
