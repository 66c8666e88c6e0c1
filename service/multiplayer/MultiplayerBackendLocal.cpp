/*
 * Plays online matches over a MatchStore that other processes may write to as well. Requests
 * become queued work, run in order by the worker thread that setup starts or by the caller of
 * runPendingWork; poll reads what changed in the store. Records that pass accept enter mKnown and
 * reach the game through describe and the Platform callbacks, on the thread doing the work.
 * mKnownLock guards mKnown, which canRematch and getParticipantStatus read on their caller's
 * thread; mKept, mCursor and mUnread have no lock and rely on one thread doing the work.
 */
#include "service/multiplayer/MultiplayerBackendLocal.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "service/multiplayer/MatchRecordCodec.h"
#include "service/platform/MultiplayerManagerPlatform.h"
#include "service/platform/MultiplayerParticipantResult.h"
#include "service/platform/PlatformClasses.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace mvutil {

namespace {

using Platform = mvinternal::MultiplayerManagerPlatform;

// The result value that makes a participant the winner in finishTurnBasedGame.
constexpr uint64_t kWonResult = 3;

// A static inside the function exists from the first call, whatever the order in which static
// objects are built. Callers hold installedLock while they use the reference.
MultiplayerBackendLocal::Settings& installed() {
    static MultiplayerBackendLocal::Settings settings;
    return settings;
}

std::mutex& installedLock() {
    static std::mutex lock;
    return lock;
}

// Wall-clock time, because readAll sorts by createdMs across records of different processes, for
// which a steady clock has no common start.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Ids follow the seat's position: the opener at index 0 is "p0", the player who joins is "p1".
std::string participantIdOf(size_t seat) {
    return "p" + std::to_string(seat);
}

// The whole file when it is a plain file of at most limit bytes.
template <class Bytes> bool readBounded(const std::string& path, uint64_t limit, Bytes& bytes) {
    // A symbolic link as the last part of the path is refused, and O_NONBLOCK keeps the open from
    // hanging on a pipe that nobody writes to.
    const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    struct stat info {};
    // Asked of the open descriptor, not of the path, so type and size belong to the file that is
    // read. With a limit of 65536, a file of 65537 bytes fails before bytes is resized.
    bool read = ::fstat(file, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= limit;
    if (read) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (read && done < bytes.size()) {
            const ssize_t got = ::read(file, &bytes[done], bytes.size() - done);
            // An interrupted read is tried again and a short one continued from done. Zero before
            // the expected size means the file shrank: the result is false, with bytes partly
            // filled.
            read = got > 0 || (got < 0 && errno == EINTR);
            done += got > 0 ? static_cast<size_t>(got) : 0;
        }
    }
    ::close(file);
    return read;
}

// The request's bytes where the request left them: a turn is committed from there, not copied.
const std::vector<unsigned char>& bytesOf(const mvinternal::PlatformData& data) {
    // Null data count as an empty turn; static, because a reference to it is returned.
    static const std::vector<unsigned char> none;
    return data ? *data : none;
}

} // namespace

// May be called again: backends created later get the new settings, while an existing one keeps
// its own copy.
void MultiplayerBackendLocal::install(const Settings& settings) {
    {
        std::lock_guard<std::mutex> guard(installedLock());
        installed() = settings;
    }
    // The initializer of a static runs once, so repeated installs register the class a single
    // time. The lock is released by now, as the creating function takes it too.
    static const bool registered = [] {
        mvinternal::PlatformClasses::registerClass(
            kClassName, [](const std::string& moduleId, const mvinternal::PlatformBackendData& data) {
                Settings settings;
                {
                    std::lock_guard<std::mutex> guard(installedLock());
                    settings = installed();
                }
                // Without a store, or with a player id of the wrong form, the result is a null
                // pointer instead of a backend.
                if (!settings.store || !MatchRecordCodec::isStoreId(settings.playerId)) {
                    return std::shared_ptr<mvinternal::PlatformBackend>();
                }
                return std::shared_ptr<mvinternal::PlatformBackend>(
                    std::make_shared<MultiplayerBackendLocal>(moduleId, data, settings));
            });
        return true;
    }();
    (void)registered;
}

MultiplayerBackendLocal::MultiplayerBackendLocal(const std::string& moduleId,
                                                 const mvinternal::PlatformBackendData& data, Settings settings)
    : MultiplayerBackend(kClassName, moduleId, data, "local"), mSettings(std::move(settings)) {}

// Repeats the stop for an object that was not disposed, since destroying a joinable std::thread
// ends the process. After dispose there is nothing left to join. Neither may run on the worker
// thread, which cannot join itself.
MultiplayerBackendLocal::~MultiplayerBackendLocal() {
    {
        std::lock_guard<std::mutex> guard(mQueueLock);
        mStopping = true;
    }
    mWake.notify_all();
    if (mWorker.joinable()) {
        mWorker.join();
    }
}

void MultiplayerBackendLocal::setup() {
    MultiplayerBackend::setup();
    // Read before the thread starts, because mKept has no lock. With pollMilliseconds at 0 or
    // below no thread starts, and queued work waits for runPendingWork.
    readKeptTurns();
    if (mSettings.pollMilliseconds > 0 && !mWorker.joinable()) {
        mThreaded = true;
        mWorker = std::thread([this] { workLoop(); });
    }
}

void MultiplayerBackendLocal::dispose() {
    MultiplayerBackend::dispose();
    {
        std::lock_guard<std::mutex> guard(mQueueLock);
        // Set under the lock, so that the worker cannot miss it between testing the flag and going
        // to sleep. The join then waits for the work in hand, store call included; what is still
        // queued does not run.
        mStopping = true;
    }
    mWake.notify_all();
    if (mWorker.joinable()) {
        mWorker.join();
    }
}

// Returns before the work is done, so the work must own what it uses: the requests capture ids and
// data by value.
void MultiplayerBackendLocal::enqueue(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> guard(mQueueLock);
        mQueue.push_back(std::move(work));
    }
    mWake.notify_all();
}

// Queued work goes before polling: the store is polled only when the queue is empty and the time
// has come. The first poll is due at once.
void MultiplayerBackendLocal::workLoop() {
    auto nextPoll = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mQueueLock);
    while (!mStopping) {
        if (!mQueue.empty()) {
            std::function<void()> work = std::move(mQueue.front());
            mQueue.pop_front();
            // Work runs unlocked, or a callback that makes another request would block in enqueue
            // on this same mutex.
            lock.unlock();
            work();
            lock.lock();
            continue;
        }
        if (std::chrono::steady_clock::now() >= nextPoll) {
            lock.unlock();
            poll();
            lock.lock();
            // Counted from the end of the poll, so a slow store still gets the full pause: with
            // 500 ms, a poll that ends at 2000 makes the next one due at 2500.
            nextPoll = std::chrono::steady_clock::now() + std::chrono::milliseconds(mSettings.pollMilliseconds);
            continue;
        }
        // enqueue and a stop wake it early; the loop tests everything again, so a wake without
        // cause changes nothing.
        mWake.wait_until(lock, nextPoll);
    }
}

// Does the worker's round on the caller's thread: it empties the queue, including work added
// meanwhile, and then polls once.
void MultiplayerBackendLocal::runPendingWork() {
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> guard(mQueueLock);
            if (mQueue.empty()) {
                break;
            }
            work = std::move(mQueue.front());
            mQueue.pop_front();
        }
        work();
    }
    poll();
}

// The index of this player's seat, or -1 when the match belongs to others; test it before using it
// as an index.
int MultiplayerBackendLocal::seatOf(const MatchRecord& record) const {
    for (size_t i = 0; i < record.seats.size(); ++i) {
        if (record.seats[i].playerId == mSettings.playerId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int MultiplayerBackendLocal::gameStatusOf(const MatchRecord& record) const {
    if (record.status == MatchRecord::kEnded) {
        return kEnded;
    }
    // With one seat the index cannot move on after the first turn, so the data decide: an open
    // match at index 0 with dataLength 0 is the opener's turn, with dataLength 120 it waits for
    // someone to join.
    const bool firstTurnSent = record.status == MatchRecord::kOpen && record.dataLength > 0;
    return !firstTurnSent && seatOf(record) == record.currentIndex ? kOwnTurn : kWaiting;
}

// Gives a copy, so the caller can change it and block on the store without holding mKnownLock. For
// an unknown id, match is left alone.
bool MultiplayerBackendLocal::knownMatch(const std::string& matchId, Known& match) {
    std::lock_guard<std::mutex> guard(mKnownLock);
    const auto found = mKnown.find(matchId);
    if (found == mKnown.end()) {
        return false;
    }
    match = found->second;
    return true;
}

// Decides whether a record from the store replaces the known one; true means there is news to tell
// the game. The player must be seated, the version must grow and an ended match stays ended.
// Versions may skip: 6 is taken after 3.
bool MultiplayerBackendLocal::accept(const MatchRecord& record, const std::vector<unsigned char>& data) {
    std::lock_guard<std::mutex> guard(mKnownLock);
    const auto found = mKnown.find(record.matchId);
    if (seatOf(record) < 0) {
        // A match between others is passed over quietly; only a seat that was there before is
        // worth a warning.
        if (found != mKnown.end()) {
            gannet::gnLogWarning("Match %s refused: this player's seat is gone", record.matchId.c_str());
        }
        return false;
    }
    if (found != mKnown.end()) {
        const MatchRecord& before = found->second.record;
        if (record.version <= before.version) {
            // The same version is no news, as when the poll reads back this backend's own commit.
            // Version 4 after 5 is a step back and is logged.
            if (record.version < before.version) {
                gannet::gnLogWarning("Match %s refused: version %llu after %llu", record.matchId.c_str(),
                                     static_cast<unsigned long long>(record.version),
                                     static_cast<unsigned long long>(before.version));
            }
            return false;
        }
        if (before.status == MatchRecord::kEnded && record.status != MatchRecord::kEnded) {
            gannet::gnLogWarning("Match %s refused: it ended and plays again", record.matchId.c_str());
            return false;
        }
    }
    mKnown[record.matchId] = {record, data};
    return true;
}

// Participants are created first, because the match refers to them by id. Called without
// mKnownLock, since looking up a name blocks on the store.
void MultiplayerBackendLocal::describe(const Known& match) {
    const MatchRecord& record = match.record;
    std::vector<std::string> participantIds;
    for (size_t i = 0; i < record.seats.size(); ++i) {
        const MatchSeat& seat = record.seats[i];
        PlayerRecord player;
        std::vector<unsigned char> avatar;
        std::string why;
        std::string name = seat.playerId == mSettings.playerId ? mSettings.playerName : std::string();
        // A name that cannot be read stays empty and does not hold up the match.
        if (name.empty() && mSettings.store->readPlayer(seat.playerId, player, avatar, why) == MatchStore::kOk) {
            name = player.name;
        }
        participantIds.push_back(participantIdOf(i));
        Platform::createMultiplayerParticipant(getModuleIdentifier(), record.matchId, seat.playerId,
                                               participantIds.back(), name, seat.playerId);
    }
    Platform::createTurnbasedMatch(getModuleIdentifier(), record.matchId, participantIds, record.currentIndex,
                                   gameStatusOf(record),
                                   std::make_shared<const std::vector<unsigned char>>(match.data),
                                   !record.rematchOf.empty());
}

// Starts from an empty cursor of its own, so that the store lists everything and mCursor, the
// poll's place, does not move. Matches that do not read are left out; the others come oldest
// first.
std::vector<MultiplayerBackendLocal::Known> MultiplayerBackendLocal::readAll() {
    std::string cursor;
    std::vector<std::string> ids;
    std::string why;
    std::vector<Known> matches;
    if (mSettings.store->listChanges(cursor, ids, why) != MatchStore::kOk) {
        return matches;
    }
    for (const std::string& id : ids) {
        Known match;
        if (mSettings.store->readMatch(id, match.record, match.data, why) == MatchStore::kOk) {
            matches.push_back(std::move(match));
        }
    }
    std::sort(matches.begin(), matches.end(),
              [](const Known& a, const Known& b) { return a.record.createdMs < b.record.createdMs; });
    return matches;
}

// Commits a turn and answers the game. Only kFailed keeps the turn for later, since a conflict
// means that the match has moved on and waiting would not help.
void MultiplayerBackendLocal::commitOrKeep(const std::string& matchId, const MatchRecord& next,
                                           const std::vector<unsigned char>& data, bool finishing) {
    Known match;
    MatchStore::Result result = MatchStore::kMissing;
    if (knownMatch(matchId, match)) {
        result = commit(match, next, data);
    }
    if (result == MatchStore::kFailed) {
        // One turn is kept per match, and a later one replaces it. The failure is still reported
        // below; if a retry goes through, retryKept reports the success afterwards.
        mKept[matchId] = {next, data, finishing};
        keepOnDisk(matchId);
    }
    const std::string& module = getModuleIdentifier();
    if (finishing) {
        result == MatchStore::kOk ? Platform::fireOnFinishMatchSuccess(module, matchId)
                                  : Platform::fireOnFinishMatchFailure(module, matchId);
    } else {
        result == MatchStore::kOk ? Platform::fireOnSendTurndataSuccess(module, matchId)
                                  : Platform::fireOnSendTurndataFailure(module, matchId);
    }
}

void MultiplayerBackendLocal::retryKept() {
    for (auto kept = mKept.begin(); kept != mKept.end();) {
        Known match;
        MatchStore::Result result = MatchStore::kMissing;
        if (!knownMatch(kept->first, match)) {
            // Kept by an earlier run: the store's record is read first.
            ++kept;
            continue;
        }
        // The turn fits only the state it was made from: kept version 6 goes out on known version
        // 5, but on known version 6 it is dropped, with result still kMissing.
        if (match.record.version + 1 == kept->second.next.version) {
            result = commit(match, kept->second.next, kept->second.data);
        }
        if (result == MatchStore::kFailed) {
            ++kept;
            continue;
        }
        if (result == MatchStore::kOk) {
            kept->second.finishing ? Platform::fireOnFinishMatchSuccess(getModuleIdentifier(), kept->first)
                                   : Platform::fireOnSendTurndataSuccess(getModuleIdentifier(), kept->first);
        } else {
            gannet::gnLogWarning("The kept turn of match %s is dropped: the match moved on", kept->first.c_str());
        }
        // The files go before the entry, because kept->first is the key that erase destroys.
        forgetOnDisk(kept->first);
        kept = mKept.erase(kept);
    }
}

void MultiplayerBackendLocal::keepOnDisk(const std::string& matchId) {
    if (mSettings.keptFolder.empty()) {
        return;
    }
    // The caller has put the entry there already; for an unknown id this lookup would make an
    // empty one.
    const Kept& kept = mKept[matchId];
    // The record names its data, checked when a later run reads the pair.
    MatchRecord record = kept.next;
    MatchRecordCodec::describeData(record, kept.data);
    // If a rewrite stops between the two files, the old record no longer fits the new data, and
    // readKeptTurns leaves the pair out.
    const std::string path = mSettings.keptFolder + "/" + matchId;
    ::mkdir(mSettings.keptFolder.c_str(), 0700);
    // The data first: the record, which names the data's hash, makes the pair whole.
    if (!gannet::GNFileUtils::writeFileAtomically(path + ".data", kept.data.data(), kept.data.size()) ||
        !gannet::GNFileUtils::writeFileAtomically(path + ".record", MatchRecordCodec::encode(record))) {
        gannet::gnLogWarning("The kept turn of match %s could not be written to %s; it goes out only while this "
                             "run lasts",
                             matchId.c_str(), mSettings.keptFolder.c_str());
    }
}

void MultiplayerBackendLocal::forgetOnDisk(const std::string& matchId) {
    if (mSettings.keptFolder.empty()) {
        return;
    }
    // The record goes first, the reverse of writing: data left alone are ignored by readKeptTurns,
    // which looks for records.
    const std::string path = mSettings.keptFolder + "/" + matchId;
    ::unlink((path + ".record").c_str());
    ::unlink((path + ".data").c_str());
}

void MultiplayerBackendLocal::readKeptTurns() {
    DIR* folder = mSettings.keptFolder.empty() ? nullptr : ::opendir(mSettings.keptFolder.c_str());
    if (!folder) {
        return;
    }
    std::vector<std::string> ids;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        // Cut at the first dot: an id followed by ".record" counts, while ".data" or ".record.tmp"
        // does not.
        const size_t dot = name.find('.');
        if (dot != std::string::npos && name.substr(dot) == ".record" &&
            MatchRecordCodec::isStoreId(name.substr(0, dot))) {
            ids.push_back(name.substr(0, dot));
        }
    }
    ::closedir(folder);
    for (const std::string& id : ids) {
        const std::string path = mSettings.keptFolder + "/" + id;
        std::string text;
        std::vector<unsigned char> data;
        std::string why;
        Kept kept;
        // A pair counts only when both files read, the record decodes, its id is the one in the
        // file name and the data fit its hash.
        if (!readBounded(path + ".record", MatchRecordCodec::kMaxRecordBytes, text) ||
            !readBounded(path + ".data", MatchRecordCodec::kMaxDataBytes, data) ||
            !MatchRecordCodec::decode(text, kept.next, why) || kept.next.matchId != id ||
            !MatchRecordCodec::dataMatches(kept.next, data)) {
            gannet::gnLogWarning("The kept turn %s in %s does not read; it is left out", id.c_str(),
                                 mSettings.keptFolder.c_str());
            continue;
        }
        kept.data = std::move(data);
        // The files hold no such flag, but the status tells: finishTurnBasedGame sets kEnded,
        // while sendTurnData turns ended matches away.
        kept.finishing = kept.next.status == MatchRecord::kEnded;
        mKept[id] = std::move(kept);
    }
}

void MultiplayerBackendLocal::poll() {
    retryKept();
    std::vector<std::string> ids;
    std::string why;
    // Success moves mCursor past these changes even if a match then fails to read, so mUnread must
    // remember that match. A failed listing returns before mUnread is cleared.
    if (mSettings.store->listChanges(mCursor, ids, why) != MatchStore::kOk) {
        return;
    }
    for (const std::string& id : mUnread) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    }
    mUnread.clear();
    for (const std::string& id : ids) {
        Known match;
        const MatchStore::Result read = mSettings.store->readMatch(id, match.record, match.data, why);
        if (read == MatchStore::kFailed) {
            mUnread.insert(id);
            continue;
        }
        // Not put into mUnread: reading the same bytes again would not help, and a later change
        // brings the id back through the listing. Only matches known here are logged.
        if (read == MatchStore::kRefused) {
            Known known;
            if (knownMatch(id, known)) {
                gannet::gnLogWarning("Match %s refused: %s", id.c_str(), why.c_str());
            }
            continue;
        }
        if (read == MatchStore::kOk && accept(match.record, match.data)) {
            describe(match);
            Platform::fireOnMatchReceived(getModuleIdentifier(), id);
        }
    }
}

// Offers the store the version after the known one. From 5 it offers 6; if another process has
// stored 6 meanwhile, the store answers kConflict, and match and mKnown stay as they were.
MatchStore::Result MultiplayerBackendLocal::commit(Known& match, MatchRecord next,
                                                   const std::vector<unsigned char>& data) {
    next.version = match.record.version + 1;
    MatchRecordCodec::describeData(next, data);
    std::string why;
    const MatchStore::Result result = mSettings.store->commitMatch(next, data, why);
    if (result != MatchStore::kOk) {
        gannet::gnLogWarning("Match %s not committed: %s", next.matchId.c_str(), why.c_str());
        return result;
    }
    // data may be match.data itself, as startTurnBasedGame and changeEnd pass it; the braces build
    // the new value before the old one is replaced.
    match = {next, data};
    {
        std::lock_guard<std::mutex> guard(mKnownLock);
        // Known from now on, so the poll that reads this commit back finds the same version and
        // does not report it as received.
        mKnown[next.matchId] = match;
    }
    describe(match);
    return result;
}

void MultiplayerBackendLocal::login() {
    enqueue([this] {
        std::string why;
        // Published first, so that other players' backends can look up the name in describe.
        if (mSettings.store->publishPlayer({mSettings.playerId, mSettings.playerName}, mSettings.avatar, why) !=
            MatchStore::kOk) {
            gannet::gnLogWarning("Sign-in failed: %s", why.c_str());
            Platform::fireOnLoginFailure(getModuleIdentifier());
            return;
        }
        Platform::createMultiplayerParticipant(getModuleIdentifier(), "", mSettings.playerId, "",
                                               mSettings.playerName, mSettings.playerId);
        Platform::fireOnLoginSuccess(getModuleIdentifier(), mSettings.playerId);
    });
}

void MultiplayerBackendLocal::logout() {
    // Nothing changes in the store; queued all the same, so that the answer comes after those of
    // earlier requests.
    enqueue([this] { Platform::fireOnLogoutSuccess(getModuleIdentifier()); });
}

void MultiplayerBackendLocal::checkGames() {
    enqueue([this] {
        // Resumes the first match, oldest first, that is being played and waits for this player.
        // Those behind it are left to the poll.
        for (const Known& match : readAll()) {
            const bool news = accept(match.record, match.data);
            if (news) {
                // Taken here, the poll would find nothing new in it: the change is told as the poll tells it.
                describe(match);
                Platform::fireOnMatchReceived(getModuleIdentifier(), match.record.matchId);
            }
            if (news || seatOf(match.record) >= 0) {
                // kOwnTurn alone is not enough: an open match whose opener has not sent the first
                // turn has it too.
                if (gameStatusOf(match.record) == kOwnTurn && match.record.status == MatchRecord::kPlaying) {
                    Known known;
                    if (knownMatch(match.record.matchId, known)) {
                        describe(known);
                        Platform::fireOnResumeMatchSuccess(getModuleIdentifier(), known.record.matchId);
                        return;
                    }
                }
            }
        }
        Platform::fireOnResumeMatchFailure(getModuleIdentifier(), true);
    });
}

// Joins the oldest match that fits, or opens one when none can be joined. Only gameNumber has a
// say in the choice.
void MultiplayerBackendLocal::startTurnBasedGame(bool flag, int32_t minimumPlayers, int32_t maximumPlayers,
                                                 int64_t variant, int32_t gameNumber) {
    (void)flag;
    (void)minimumPlayers;
    (void)maximumPlayers;
    (void)variant;
    enqueue([this, gameNumber] {
        for (Known& match : readAll()) {
            const MatchRecord& record = match.record;
            // To be joined, a match must be open, of the same kind, with one seat held by someone
            // else and the first turn sent, so that the joiner has data to play on.
            if (record.status != MatchRecord::kOpen || record.kind != gameNumber || record.seats.size() != 1 ||
                record.dataLength == 0 || seatOf(record) >= 0) {
                continue;
            }
            MatchRecord joined = record;
            joined.status = MatchRecord::kPlaying;
            joined.seats.push_back({participantIdOf(1), mSettings.playerId, MatchSeat::kPlaying});
            // The opener's data stay unchanged and the turn passes to the new seat 1. If someone
            // else joined first, the commit fails and the loop tries the next match.
            joined.currentIndex = 1;
            if (commit(match, joined, match.data) == MatchStore::kOk) {
                Platform::fireOnStartTurnbasedGameSuccess(getModuleIdentifier(), record.matchId);
                return;
            }
        }
        MatchRecord record;
        record.kind = gameNumber;
        record.createdMs = nowMs();
        record.seats = {{participantIdOf(0), mSettings.playerId, MatchSeat::kPlaying}};
        // Empty data need their length and hash as well, or checkWrite refuses the record.
        MatchRecordCodec::describeData(record, {});
        std::string why;
        if (mSettings.store->createMatch(record, {}, why) != MatchStore::kOk) {
            gannet::gnLogWarning("No match opened: %s", why.c_str());
            Platform::fireOnStartTurnbasedGameFailure(getModuleIdentifier(), false);
            return;
        }
        const Known created{record, {}};
        {
            std::lock_guard<std::mutex> guard(mKnownLock);
            // Comes after createMatch, which wrote the fresh id and version 1 into record.
            mKnown[record.matchId] = created;
        }
        describe(created);
        Platform::fireOnStartTurnbasedGameSuccess(getModuleIdentifier(), record.matchId);
    });
}

void MultiplayerBackendLocal::requestResumableMatches() {
    enqueue([this] {
        int count = 0;
        for (const Known& match : readAll()) {
            // Each match adds 0 or 1. Nothing is accepted into mKnown here, so the poll still
            // reports what is new.
            count += seatOf(match.record) >= 0 && match.record.status == MatchRecord::kPlaying &&
                     gameStatusOf(match.record) == kOwnTurn;
        }
        Platform::fireOnRequestResumableMatchesSuccess(getModuleIdentifier(), count);
    });
}

void MultiplayerBackendLocal::sendTurnData(const std::string& matchId, const std::string& participantId,
                                           const mvinternal::PlatformData& data) {
    enqueue([this, matchId, participantId, data] {
        Known match;
        if (!knownMatch(matchId, match) || match.record.status == MatchRecord::kEnded) {
            Platform::fireOnSendTurndataFailure(getModuleIdentifier(), matchId);
            return;
        }
        MatchRecord next = match.record;
        const size_t seats = next.seats.size();
        // The turn goes to the next seat and from the last back to the first: with 2 seats, (1 +
        // 1) % 2 = 0. With a single seat it stays 0 until a joiner sets it to 1.
        int nextIndex = seats > 1 ? static_cast<int>((static_cast<size_t>(next.currentIndex) + 1) % seats) : 0;
        for (size_t i = 0; i < seats; ++i) {
            // A named participant overrides the order; an id that fits no seat leaves it as it is.
            if (!participantId.empty() && participantIdOf(i) == participantId) {
                nextIndex = static_cast<int>(i);
            }
        }
        next.currentIndex = nextIndex;
        // commit sets this number itself; it is needed here in case the turn is kept, because
        // retryKept compares it.
        next.version = match.record.version + 1;
        commitOrKeep(matchId, next, bytesOf(data), false);
    });
}

void MultiplayerBackendLocal::requestAvatar(const std::string& playerId, const std::string& avatarReference,
                                            bool flag) {
    (void)flag;
    enqueue([this, playerId, avatarReference] {
        PlayerRecord player;
        std::vector<unsigned char> avatar;
        std::string why;
        // The reference is used as a player id of the store. A failed read or an empty avatar gets
        // no answer.
        if (mSettings.store->readPlayer(avatarReference, player, avatar, why) == MatchStore::kOk && !avatar.empty()) {
            Platform::createAvatar(getModuleIdentifier(), playerId,
                                   std::make_shared<const std::vector<unsigned char>>(std::move(avatar)));
        }
    });
}

// Answered at once from the last accepted or committed record, without the queue or the store.
bool MultiplayerBackendLocal::canRematch(const std::string& matchId) {
    std::lock_guard<std::mutex> guard(mKnownLock);
    const auto found = mKnown.find(matchId);
    return found != mKnown.end() && found->second.record.status == MatchRecord::kEnded;
}

// Opens a new match with this player alone in seat 0, linked to the old one by rematchOf. Success
// names the new match, failure the old one.
void MultiplayerBackendLocal::requestRematch(const std::string& matchId) {
    enqueue([this, matchId] {
        Known old;
        if (!knownMatch(matchId, old)) {
            Platform::fireOnRequestRematchFailure(getModuleIdentifier(), matchId);
            return;
        }
        MatchRecord record;
        record.kind = old.record.kind;
        record.createdMs = nowMs();
        record.rematchOf = matchId;
        record.seats = {{participantIdOf(0), mSettings.playerId, MatchSeat::kPlaying}};
        MatchRecordCodec::describeData(record, {});
        std::string why;
        if (mSettings.store->createMatch(record, {}, why) != MatchStore::kOk) {
            Platform::fireOnRequestRematchFailure(getModuleIdentifier(), matchId);
            return;
        }
        const Known created{record, {}};
        {
            std::lock_guard<std::mutex> guard(mKnownLock);
            mKnown[record.matchId] = created;
        }
        describe(created);
        Platform::fireOnRequestRematchSuccess(getModuleIdentifier(), record.matchId);
    });
}

// Ends the match for leaving and cancelling alike. It uses commit directly, so when the store
// fails nothing is kept for a later try and the known match stays as it was.
void MultiplayerBackendLocal::changeEnd(const std::string& matchId, int successCode, int failureCode, bool leaving) {
    enqueue([this, matchId, successCode, failureCode, leaving] {
        Known match;
        const auto answer = [&](bool success) {
            const std::string& module = getModuleIdentifier();
            // 16 selects the leave callbacks, any other code the cancel callbacks.
            if (successCode == 16) {
                success ? Platform::fireOnLeaveMatchSuccess(module, matchId)
                        : Platform::fireOnLeaveMatchFailure(module, matchId);
            } else {
                success ? Platform::fireOnCancelMatchSuccess(module, matchId)
                        : Platform::fireOnCancelMatchFailure(module, matchId);
            }
        };
        (void)failureCode;
        const int own = knownMatch(matchId, match) ? seatOf(match.record) : -1;
        if (own < 0 || match.record.status == MatchRecord::kEnded) {
            answer(false);
            return;
        }
        MatchRecord next = match.record;
        next.status = MatchRecord::kEnded;
        if (leaving) {
            next.seats[static_cast<size_t>(own)].state = MatchSeat::kLeftEarly;
        }
        // Leaving a match of two from seat 0 makes seat 1 the winner. Someone alone in a match
        // leaves no winner behind, and cancelling does not touch the field.
        for (size_t i = 0; i < next.seats.size() && leaving; ++i) {
            if (static_cast<int>(i) != own) {
                next.winner = next.seats[i].participantId;
            }
        }
        // The data go back unchanged, because a commit replaces record and data together.
        answer(commit(match, next, match.data) == MatchStore::kOk);
    });
}

void MultiplayerBackendLocal::leaveTurnBasedGame(const std::string& matchId) {
    changeEnd(matchId, 16, 17, true);
}

void MultiplayerBackendLocal::cancelTurnBasedGame(const std::string& matchId) {
    changeEnd(matchId, 18, 19, false);
}

void MultiplayerBackendLocal::finishTurnBasedGame(
    const std::string& matchId, const mvinternal::PlatformData& data,
    const std::vector<std::shared_ptr<mvinternal::MultiplayerParticipantResult>>& results) {
    enqueue([this, matchId, data, results] {
        Known match;
        if (!knownMatch(matchId, match) || match.record.status == MatchRecord::kEnded) {
            Platform::fireOnFinishMatchFailure(getModuleIdentifier(), matchId);
            return;
        }
        MatchRecord next = match.record;
        next.status = MatchRecord::kEnded;
        // Cleared first, so that without a win by a seated participant the record names no winner.
        next.winner.clear();
        for (const auto& result : results) {
            const bool seated = std::any_of(next.seats.begin(), next.seats.end(), [&](const MatchSeat& seat) {
                return seat.participantId == result->participantId();
            });
            if (result && result->result() == kWonResult && seated) {
                next.winner = result->participantId();
            }
        }
        // Set for a finish that is kept, as in sendTurnData.
        next.version = match.record.version + 1;
        commitOrKeep(matchId, next, bytesOf(data), true);
    });
}

// Only a seat left early has a status of its own; playing seats, unknown participants and unknown
// matches all give kParticipantUnknown.
int MultiplayerBackendLocal::getParticipantStatus(const std::string& matchId, const std::string& participantId) {
    std::lock_guard<std::mutex> guard(mKnownLock);
    const auto found = mKnown.find(matchId);
    if (found != mKnown.end()) {
        for (const MatchSeat& seat : found->second.record.seats) {
            if (seat.participantId == participantId && seat.state == MatchSeat::kLeftEarly) {
                return kParticipantLeft;
            }
        }
    }
    return kParticipantUnknown;
}

std::string MultiplayerBackendLocal::getPendingMatch() {
    return std::string();
}

} // namespace mvutil
