/*
 * Acts as a game service with sign-in, achievements, leaderboards and a player photo, kept in the
 * files of one local folder. The constructor reads the player id, achievements and scores into
 * memory; a report changes the entry in memory and rewrites the whole file, while the photo is
 * read anew for each request. Results and preset errors alike are handed to PlatformMainQueue as
 * copies, so they reach the caller as separate queue work. Tabs separate the fields and line ends
 * the entries, without escaping, so text has to be checked or cleaned before it is stored.
 */
#include "service/platform/LocalGameService.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNImageCodecs.h"
#include "gannet/support/GNLog.h"
#include "service/platform/PlatformMainQueue.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <utility>

namespace mvinternal {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Length of the valid UTF-8 character at the position, 0 when none starts there.
size_t utf8CharLength(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The leading bits give the length: 0xC3, for example, shifted right by five is 6, so two
    // bytes. A continuation byte such as 0x80 matches no pattern and gives 0.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // Refuses a character cut off by the end of the text, and the lead bytes 0xC0 and 0xC1, which
    // could only encode ASCII in two bytes.
    if (length == 0 || at + length > text.size() || (length == 2 && lead < 0xC2)) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// A stored field: valid UTF-8 of at most the limit, without control characters.
bool isPlainField(const std::string& text) {
    // The limit counts bytes, not characters.
    if (text.size() > LocalGameService::kMaxTextBytes) {
        return false;
    }
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8CharLength(text, at);
        // Length 0 has to end the loop here, as the position would not move on otherwise. The
        // control characters refused include tab and line end, which would break a stored line
        // apart. Empty text passes.
        if (length == 0 || (length == 1 && (static_cast<unsigned char>(text[at]) < 0x20 || text[at] == 0x7F))) {
            return false;
        }
        at += length;
    }
    return true;
}

// Empty fields are kept, so a line with n tabs gives n + 1 fields: "a", tab, tab, "b" becomes "a",
// "" and "b".
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

bool parseInteger(const std::string& text, int64_t& value) {
    // The longest 64-bit value, -9223372036854775808, has exactly 20 characters.
    if (text.empty() || text.size() > 20) {
        return false;
    }
    char* end = nullptr;
    // strtoll reports an overflow through errno and does not clear it on success, so an old error
    // has to be removed first.
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // Text left after the number makes the whole field invalid. The caller's value is written on
    // success only.
    if (errno != 0 || *end != '\0') {
        return false;
    }
    value = parsed;
    return true;
}

bool parsePercent(const std::string& text, double& value) {
    if (text.empty() || text.size() > 32) {
        return false;
    }
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (*end != '\0' || !(parsed >= 0.0 && parsed <= 100.0)) {
        return false;
    }
    value = parsed;
    return true;
}

// The lines of a stored file, each split at tabs into exactly the count of fields, all plain text.
bool parseLines(const std::string& text, size_t fieldCount, std::vector<std::vector<std::string>>& rows,
                std::string* reason) {
    // Lets each check below end with one return; the reason is optional for the caller.
    auto fail = [reason](const std::string& why) {
        if (reason) {
            *reason = why;
        }
        return false;
    };
    if (text.size() > LocalGameService::kMaxFileBytes) {
        return fail("larger than 1 MiB");
    }
    std::istringstream lines(text);
    std::string line;
    // Counts blank lines too, so the number in a message is the line's place in the file.
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty()) {
            continue;
        }
        // Tested before an entry is added: 1000 entries pass, and the next line that is not blank
        // fails.
        if (rows.size() == LocalGameService::kMaxEntries) {
            return fail("more than 1000 entries");
        }
        std::vector<std::string> fields = splitFields(line);
        if (fields.size() != fieldCount) {
            return fail("line " + std::to_string(number) + " has " + std::to_string(fields.size()) + " fields");
        }
        for (const std::string& field : fields) {
            if (!isPlainField(field)) {
                return fail("line " + std::to_string(number) + " holds a field that is no plain text");
            }
        }
        rows.push_back(std::move(fields));
    }
    return true;
}

std::string readStoredFile(const std::string& path, bool& present, std::string& reason) {
    unsigned long size = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> bytes(
        gannet::GNFileUtils::readWholeFile(path, "rb", &size, true, &reason, LocalGameService::kMaxFileBytes), std::free);
    // Only ENOENT counts as a missing file; one that exists but cannot be read is present, with a
    // reason. The errno tested is the one left by the read, so no other call may come between.
    present = bytes || errno != ENOENT;
    // Built with the size, so the zero bytes of a picture are kept.
    return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), size) : std::string();
}

// The width and height of a PNG's header, read before anything is decoded.
bool pngSize(const std::vector<unsigned char>& bytes, uint32_t& width, uint32_t& height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
    // type, then 4 each for width and height.
    if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin()) ||
        std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") {
        return false;
    }
    // PNG stores numbers with the highest byte first: 00 00 02 00 is 512.
    auto word = [&bytes](size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
               uint32_t{bytes[at + 3]};
    };
    width = word(16);
    height = word(20);
    return true;
}

std::string makePlayerId() {
    std::random_device source;
    std::ostringstream text;
    text << "L:" << std::hex;
    // Sixteen hexadecimal digits after "L:" make the 18 characters that the constructor demands of
    // a stored id.
    for (int i = 0; i < 16; ++i) {
        text << (source() % 16);
    }
    return text.str();
}

} // namespace

LocalGameService::LocalGameService(std::string folder, const std::string& alias) : mFolder(std::move(folder)) {
    ::mkdir(mFolder.c_str(), 0700);
    setAlias(alias);
    bool present = false;
    std::string reason;
    const std::string path = pathOf(kPlayerFile);
    std::string id = readStoredFile(path, present, reason);
    // The file is written with a line end, which is not part of the id.
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) {
        id.pop_back();
    }
    // Anything but "L:" and 16 lowercase hexadecimal digits is replaced by a new id. Scores stored
    // under the former id then count as those of another player.
    if (id.size() == 18 && id.compare(0, 2, "L:") == 0 && id.find_first_not_of("0123456789abcdef", 2) == std::string::npos) {
        mPlayerId = id;
    } else {
        mPlayerId = makePlayerId();
        gannet::GNFileUtils::writeFileAtomically(path, mPlayerId + "\n");
    }
    loadFiles();
}

std::string LocalGameService::pathOf(const char* name) const {
    return mFolder + "/" + name;
}

// Makes text that isPlainField accepts: control characters are left out, and the text ends at a
// whole character within the limit.
std::string LocalGameService::plainText(const std::string& text) {
    std::string plain;
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8CharLength(text, at);
        std::string piece = length == 0 ? std::string("?") : text.substr(at, length);
        // A byte that starts no valid character becomes one "?" and is stepped over alone, so
        // reading can resume at the next byte.
        at += length == 0 ? 1 : length;
        if (piece.size() == 1 && (static_cast<unsigned char>(piece[0]) < 0x20 || piece[0] == 0x7F)) {
            continue;
        }
        // Stops before a character that would not fit whole: after 255 bytes, one of two bytes is
        // left out, and so is the rest of the text.
        if (plain.size() + piece.size() > kMaxTextBytes) {
            break;
        }
        plain += piece;
    }
    return plain;
}

void LocalGameService::setAlias(const std::string& alias) {
    // Cleaned here because the alias becomes the name field of a stored score without a further
    // check. A tab in it would make the score file unreadable at the next start.
    mAlias = plainText(alias);
}

void LocalGameService::setSignInAnswer(SignInAnswer answer, const std::string& error) {
    mSignInAnswer = answer;
    mSignInError = error;
}

void LocalGameService::setError(Operation operation, const std::string& error) {
    // An empty text takes the preset error back, and the operation works again.
    if (error.empty()) {
        mErrors.erase(operation);
    } else {
        mErrors[operation] = error;
    }
}

void LocalGameService::setClock(std::function<int64_t()> secondsNow) {
    mClock = std::move(secondsNow);
}

void LocalGameService::signOut() {
    // The player id, achievements and scores stay as they are.
    mAuthenticated = false;
}

std::string LocalGameService::errorOf(Operation operation) const {
    auto found = mErrors.find(operation);
    return found == mErrors.end() ? std::string() : found->second;
}

int64_t LocalGameService::now() const {
    // An empty clock function brings the system time back.
    if (mClock) {
        return mClock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Each line holds identifier, percentage, completion flag and time. Entries are appended as they
// are read, so after a failure the list may be partly filled and should be thrown away.
bool LocalGameService::parseAchievements(const std::string& text, std::vector<Achievement>& achievements,
                                         std::string* reason) {
    std::vector<std::vector<std::string>> rows;
    if (!parseLines(text, 4, rows, reason)) {
        return false;
    }
    for (const auto& row : rows) {
        Achievement entry;
        entry.identifier = row[0];
        if (!parsePercent(row[1], entry.percentComplete) || (row[2] != "0" && row[2] != "1") ||
            !parseInteger(row[3], entry.time)) {
            if (reason) {
                *reason = "achievement \"" + row[0] + "\" has a bad value";
            }
            return false;
        }
        entry.completed = row[2] == "1";
        achievements.push_back(entry);
    }
    return true;
}

bool LocalGameService::parseScores(const std::string& text, std::vector<Score>& scores, std::string* reason) {
    std::vector<std::vector<std::string>> rows;
    if (!parseLines(text, 5, rows, reason)) {
        return false;
    }
    for (const auto& row : rows) {
        // The fields are board, player id, name, value and time; the last two start at 0 until
        // they are parsed below.
        Score entry{row[0], row[1], row[2], 0, 0};
        if (!parseInteger(row[3], entry.value) || !parseInteger(row[4], entry.time)) {
            if (reason) {
                *reason = "the score of \"" + row[1] + "\" has a bad value";
            }
            return false;
        }
        scores.push_back(entry);
    }
    return true;
}

void LocalGameService::loadFiles() {
    auto load = [this](const char* name, const std::function<bool(const std::string&, std::string*)>& parse) {
        bool present = false;
        std::string reason;
        const std::string path = pathOf(name);
        const std::string text = readStoredFile(path, present, reason);
        // A missing file is the normal first start and goes unreported. A file with a read error
        // is not parsed at all.
        if (!present || (reason.empty() && parse(text, &reason))) {
            return;
        }
        // The damaged file is put aside now, because the next save writes to the same path.
        std::string kept = gannet::GNFileUtils::keepDamagedFile(path, nullptr);
        gannet::gnLogError("The game service's file %s cannot be read (%s); it begins anew%s%s", path.c_str(),
                           reason.c_str(), kept.empty() ? "" : ", the old one is kept as ", kept.c_str());
    };
    load(kAchievementsFile, [this](const std::string& text, std::string* reason) {
        std::vector<Achievement> read;
        // The member is replaced only after the whole text was read; the comma expression then
        // yields true. A failed parse leaves the member untouched.
        return parseAchievements(text, read, reason) && (mAchievements = std::move(read), true);
    });
    load(kScoresFile, [this](const std::string& text, std::string* reason) {
        std::vector<Score> read;
        return parseScores(text, read, reason) && (mScores = std::move(read), true);
    });
}

void LocalGameService::saveAchievements() const {
    std::ostringstream text;
    // 17 significant digits bring a double back exactly. The default of 6 would store
    // 33.333333333333336 as 33.3333.
    text.precision(17);
    for (const Achievement& entry : mAchievements) {
        text << entry.identifier << '\t' << entry.percentComplete << '\t' << (entry.completed ? 1 : 0) << '\t'
             << entry.time << '\n';
    }
    std::string error;
    // The temporary strings live until the call returns, so the pointer stays valid. If writing
    // fails, the entries remain in memory and the next save tries the complete list again.
    if (!gannet::GNFileUtils::writeFileAtomically(pathOf(kAchievementsFile), text.str().data(), text.str().size(),
                                                  &error)) {
        gannet::gnLogError("The game service cannot save its achievements: %s", error.c_str());
    }
}

// Writes the fields in the order parseScores expects; the two have to change together.
void LocalGameService::saveScores() const {
    std::ostringstream text;
    for (const Score& entry : mScores) {
        text << entry.board << '\t' << entry.playerId << '\t' << entry.name << '\t' << entry.value << '\t'
             << entry.time << '\n';
    }
    std::string error;
    if (!gannet::GNFileUtils::writeFileAtomically(pathOf(kScoresFile), text.str().data(), text.str().size(),
                                                  &error)) {
        gannet::gnLogError("The game service cannot save its scores: %s", error.c_str());
    }
}

void LocalGameService::setAuthenticateHandler(AuthenticateHandler handler) {
    // Setting a handler, even an empty one, outdates the answers still queued for earlier ones. If
    // A and then B are set before the queue runs, A is dropped and B is called.
    const uint64_t generation = ++mHandlerGeneration;
    if (!handler) {
        return;
    }
    std::weak_ptr<int> alive = mAlive;
    PlatformMainQueue::dispatchAsync([this, alive, generation, handler]() {
        // The expiry test has to come first: the lambda holds a plain this, and reading the
        // generation of a destroyed service would be invalid.
        if (alive.expired() || generation != mHandlerGeneration) {
            return;
        }
        // Read when the queue runs, so an answer chosen after the handler was set still takes
        // effect.
        switch (mSignInAnswer) {
        case SignInAnswer::SignedIn:
            // Set before the call, so the handler finds the new state. Its arguments are the same
            // as for Nothing, and this flag makes the difference.
            mAuthenticated = true;
            handler(false, std::string());
            break;
        case SignInAnswer::View:
            handler(true, std::string());
            break;
        case SignInAnswer::Error:
            handler(false, mSignInError);
            break;
        case SignInAnswer::Nothing:
            handler(false, std::string());
            break;
        }
    });
}

bool LocalGameService::presentView(const View& view, std::function<void()> closed) {
    // Without a presenter nothing is shown, and closed is not called.
    if (!mPresenter) {
        return false;
    }
    View shown = view;
    shown.ownPlayerId = mPlayerId;
    if (view.achievements) {
        const auto storedAs = [this](const std::string& identifier) {
            return std::find_if(mAchievements.begin(), mAchievements.end(),
                                [&identifier](const Achievement& entry) { return entry.identifier == identifier; });
        };
        // The requested identifiers come first, in their order, and those without a report get a
        // row at 0 percent. Stored ones outside the request follow: with a and b requested and b
        // and c stored, the rows are a, b, c.
        for (const std::string& identifier : view.achievementIds) {
            const auto stored = storedAs(identifier);
            shown.achievementRows.push_back(stored != mAchievements.end() ? *stored
                                                                          : Achievement{identifier, 0.0, false, 0});
        }
        for (const Achievement& entry : mAchievements) {
            if (std::find(view.achievementIds.begin(), view.achievementIds.end(), entry.identifier) ==
                view.achievementIds.end()) {
                shown.achievementRows.push_back(entry);
            }
        }
    } else if (!view.board.empty()) {
        ScoreQuery query;
        query.board = view.board;
        query.timeScope = view.timeScope;
        bool hasOwn = false;
        Score own;
        shown.scoreRows = selectScores(query, hasOwn, own);
        // A player without a score in the chosen period still gets a row, with value 0 and after
        // the sorted ones.
        if (!hasOwn) {
            shown.scoreRows.push_back(Score{view.board, mPlayerId, alias(), 0, 0});
        }
    }
    return mPresenter(shown, std::move(closed));
}

void LocalGameService::loadPhoto(std::function<void(const Photo&, const std::string&)> answer) {
    ++mRequestCount;
    std::string error = errorOf(Operation::LoadPhoto);
    Photo photo;
    if (error.empty()) {
        bool present = false;
        std::string reason;
        const std::string text = readStoredFile(pathOf(kPhotoFile), present, reason);
        const std::vector<unsigned char> bytes(text.begin(), text.end());
        gannet::GNDecodedPixels decoded;
        if (!present) {
            error = "The player has no photo.";
        } else if (!reason.empty()) {
            // The checks run from cheap to costly; the size in the header is tested before
            // decoding, so an oversized picture is not unpacked.
            error = "The photo cannot be read: " + reason;
        } else if (!pngSize(bytes, photo.width, photo.height)) {
            error = "The photo is no PNG picture.";
        } else if (photo.width == 0 || photo.height == 0 || photo.width > kMaxPhotoSide ||
                   photo.height > kMaxPhotoSide) {
            error = "The photo is larger than 512 x 512.";
        } else if (!gannet::gnDecodeImageBytes(bytes.data(), bytes.size(), decoded, &reason)) {
            error = "The photo cannot be decoded: " + reason;
        } else {
            // Takes over the decoder's buffer, which is released after the copy.
            std::unique_ptr<unsigned char[]> owned(decoded.pixels);
            photo.width = decoded.width;
            photo.height = decoded.height;
            // The size_t at the front makes the product of width, height and 4 bytes per pixel a
            // size_t calculation.
            photo.pixels.assign(owned.get(), owned.get() + size_t{decoded.width} * decoded.height * 4);
            if (decoded.premultiplied) {
                // Straight alpha is what the service hands out; undo what the decoder did.
                for (size_t at = 0; at < photo.pixels.size(); at += 4) {
                    const unsigned alpha = photo.pixels[at + 3];
                    // Alpha 0 is skipped, since it would divide by zero.
                    for (size_t c = 0; c < 3 && alpha > 0; ++c) {
                        // Half of alpha is added to round to the nearest value: a colour of 64 at
                        // alpha 128 gives (16320 + 64) / 128 = 128. The cap covers a colour larger
                        // than its alpha.
                        photo.pixels[at + c] =
                            static_cast<unsigned char>(std::min(255u, (photo.pixels[at + c] * 255u + alpha / 2) / alpha));
                    }
                }
            }
        }
    }
    // A failure after the header was read leaves width and height filled in, so the photo is
    // emptied before it goes out with an error.
    if (!error.empty()) {
        photo = Photo();
    }
    PlatformMainQueue::dispatchAsync([answer, photo, error]() { answer(photo, error); });
}

void LocalGameService::loadAchievements(
    std::function<void(const std::vector<Achievement>&, const std::string&)> answer) {
    ++mRequestCount;
    const std::string error = errorOf(Operation::LoadAchievements);
    // A copy from the moment of the request: reports made before the answer runs do not change it.
    // The queued function does not refer to the service, so it can outlive it.
    std::vector<Achievement> achievements = error.empty() ? mAchievements : std::vector<Achievement>();
    PlatformMainQueue::dispatchAsync([answer, achievements, error]() { answer(achievements, error); });
}

void LocalGameService::reportAchievement(const std::string& identifier, double percentComplete, ErrorAnswer answer) {
    ++mRequestCount;
    std::string error = errorOf(Operation::ReportAchievement);
    if (error.empty() && !isPlainField(identifier)) {
        error = "The achievement identifier is no plain text of at most 256 bytes.";
    }
    if (error.empty()) {
        // Stored within the service's range: a report above 100 % completes the achievement.
        const double percent = std::max(0.0, std::min(100.0, percentComplete));
        auto found = std::find_if(mAchievements.begin(), mAchievements.end(),
                                  [&identifier](const Achievement& entry) { return entry.identifier == identifier; });
        // The limit is the one parseLines applies; a longer file would be refused at the next
        // start. Achievements already stored can still be updated when the list is full.
        if (found == mAchievements.end() && mAchievements.size() >= kMaxEntries) {
            error = "The game service holds 1000 achievements already.";
        } else {
            if (found == mAchievements.end()) {
                mAchievements.push_back(Achievement{identifier, 0.0, false, 0});
                // push_back may move the entries, so the old iterator cannot be used any more.
                found = mAchievements.end() - 1;
            }
            found->percentComplete = percent;
            // Completion stays once it is reached, while the percentage follows the last report:
            // 100 and then 40 leaves 40 percent, completed.
            found->completed = found->completed || percent >= 100.0;
            found->time = now();
            saveAchievements();
        }
    }
    PlatformMainQueue::dispatchAsync([answer, error]() { answer(error); });
}

void LocalGameService::reportScore(const std::string& board, int64_t value, ErrorAnswer answer) {
    ++mRequestCount;
    std::string error = errorOf(Operation::ReportScore);
    // isPlainField accepts empty text, so an empty board needs its own test.
    if (error.empty() && (board.empty() || !isPlainField(board))) {
        error = "The leaderboard identifier is no plain text of 1 to 256 bytes.";
    }
    if (error.empty()) {
        // One entry is kept for each pair of board and player, holding the player's best value.
        auto found = std::find_if(mScores.begin(), mScores.end(), [this, &board](const Score& entry) {
            return entry.board == board && entry.playerId == mPlayerId;
        });
        if (found == mScores.end() && mScores.size() >= kMaxEntries) {
            error = "The game service holds 1000 scores already.";
        } else {
            if (found == mScores.end()) {
                mScores.push_back(Score{board, mPlayerId, alias(), value, now()});
            } else {
                // The name follows the current alias even if the value is no better, which is why
                // the file is saved in both cases.
                found->name = alias();
                // An equal value keeps the earlier time. The time scopes therefore go by when the
                // best value was first reached, not by the last report.
                if (value > found->value) {
                    found->value = value;
                    found->time = now();
                }
            }
            saveScores();
        }
    }
    PlatformMainQueue::dispatchAsync([answer, error]() { answer(error); });
}

void LocalGameService::loadScores(
    const ScoreQuery& query,
    std::function<void(const std::vector<Score>&, bool, const Score&, const std::string&)> answer) {
    ++mRequestCount;
    const std::string error = errorOf(Operation::LoadScores);
    std::vector<Score> scores;
    Score own;
    bool hasOwn = false;
    if (error.empty()) {
        scores = selectScores(query, hasOwn, own);
    }
    PlatformMainQueue::dispatchAsync(
        [answer, scores, hasOwn, own, error]() { answer(scores, hasOwn, own, error); });
}

std::vector<LocalGameService::Score> LocalGameService::selectScores(const ScoreQuery& query, bool& hasOwn,
                                                                    Score& own) const {
    std::vector<Score> scores;
    hasOwn = false;
    const int64_t current = now();
    // Scope 0 begins at midnight UTC: at 1000000 the remainder is 49600, so entries from 950400 on
    // count. Scope 1 covers the last 604800 seconds, and other values set no limit.
    const int64_t since = query.timeScope == 0   ? current - current % kSecondsPerDay
                          : query.timeScope == 1 ? current - 7 * kSecondsPerDay
                                                 : INT64_MIN;
    for (const Score& entry : mScores) {
        if (entry.board != query.board || entry.time < since) {
            continue;
        }
        // The player's own score is handed out separately, also when the list holds more than
        // that. Without one in the period, own stays as the caller passed it and hasOwn is false.
        if (entry.playerId == mPlayerId) {
            own = entry;
            hasOwn = true;
        }
        if (!query.ownOnly || entry.playerId == mPlayerId) {
            scores.push_back(entry);
        }
    }
    // The stable sort leaves equal values in their stored order.
    std::stable_sort(scores.begin(), scores.end(), [](const Score& a, const Score& b) { return a.value > b.value; });
    return scores;
}

void LocalGameService::loadPlayers(
    const std::vector<std::string>& ids,
    std::function<void(const std::vector<std::pair<std::string, std::string>>&)> answer) {
    std::vector<std::pair<std::string, std::string>> players;
    for (const std::string& id : ids) {
        // The current alias is used here, as the name in a stored score may be older.
        if (id == mPlayerId) {
            players.emplace_back(id, alias());
            continue;
        }
        auto found = std::find_if(mScores.begin(), mScores.end(),
                                  [&id](const Score& entry) { return entry.playerId == id; });
        // Unknown ids are left out, so the answer can be shorter than the request and has to be
        // matched by id, not by position.
        if (found != mScores.end()) {
            players.emplace_back(id, found->name);
        }
    }
    PlatformMainQueue::dispatchAsync([answer, players]() { answer(players); });
}

} // namespace mvinternal
