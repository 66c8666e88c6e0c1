#pragma once

// The game service of this data folder: one local player (an id made once, the profile's name as alias),
// its achievements and its leaderboard scores, kept in a folder of the writable path ("game-service/").
// Every request is answered on a later pass of the platform's main queue, as a remote service would.
// The stored files are outside input: a file too large, with too many entries or with a bad line is kept
// aside and begun anew. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

class LocalGameService {
public:
    static constexpr uint64_t kMaxFileBytes = 1024 * 1024;
    static constexpr size_t kMaxEntries = 1000;
    static constexpr size_t kMaxTextBytes = 256;
    static constexpr uint32_t kMaxPhotoSide = 512;
    static constexpr const char* kAchievementsFile = "achievements";
    static constexpr const char* kScoresFile = "scores";
    static constexpr const char* kPlayerFile = "player";
    static constexpr const char* kPhotoFile = "photo.png";

    struct Achievement {
        std::string identifier;
        double percentComplete = 0.0;
        bool completed = false;
        int64_t time = 0;
    };
    struct Score {
        std::string board;
        std::string playerId;
        std::string name;
        int64_t value = 0;
        int64_t time = 0;
    };
    // Straight-alpha RGBA, top row first.
    struct Photo {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<unsigned char> pixels;
    };

    enum class Operation { LoadAchievements, ReportAchievement, ReportScore, LoadScores, LoadPhoto };
    // What the next sign-in answers: signed in, a sign-in view, an error, or neither view nor error.
    enum class SignInAnswer { SignedIn, View, Error, Nothing };
    // Player scope: -1 the default, 0 everyone, 1 friends (here: everyone). Time scope: -1 the default
    // (all time), 0 today, 1 the last seven days, 2 all time.
    struct ScoreQuery {
        std::string board;
        int playerScope = -1;
        bool ownOnly = false;
        int timeScope = -1;
    };

    // What a view shows: the achievements, or a leaderboard (board empty: the default view, which lists no
    // board) for a time scope. The rows are the service's to fill in before the presenter sees the view.
    struct View {
        bool achievements = true;
        // The achievements the game knows, in its order.
        std::vector<std::string> achievementIds;
        std::string board;
        int timeScope = 2;
        // The listed achievements with their stored state (none stored: 0 %), then any other one stored.
        std::vector<Achievement> achievementRows;
        // Best first within the time scope; the own player's row is among them or, without a score there,
        // last with the alias and 0.
        std::vector<Score> scoreRows;
        std::string ownPlayerId;
    };
    // Shows the view and calls closed once when the player closes it; false when it cannot be shown.
    using ViewPresenter = std::function<bool(const View& view, std::function<void()> closed)>;

    using AuthenticateHandler = std::function<void(bool withView, const std::string& error)>;
    using ErrorAnswer = std::function<void(const std::string& error)>;

    // The folder is made when missing.
    LocalGameService(std::string folder, const std::string& alias);

    // The player's name, made plain text (controls dropped, at most kMaxTextBytes).
    void setAlias(const std::string& alias);
    // Seams for tests and the soak.
    void setSignInAnswer(SignInAnswer answer, const std::string& error = std::string());
    // An empty error lets the operation succeed again.
    void setError(Operation operation, const std::string& error);
    void setClock(std::function<int64_t()> secondsNow);
    // The player leaves: later checks see no sign-in until the handler is installed again.
    void signOut();
    void setViewPresenter(ViewPresenter presenter) { mPresenter = std::move(presenter); }
    // Fills in the view's rows and hands it to the presenter; without a presenter no view can be shown.
    bool presentView(const View& view, std::function<void()> closed);
    const std::vector<Achievement>& storedAchievements() const { return mAchievements; }
    const std::vector<Score>& storedScores() const { return mScores; }
    // Requests that reached the service (sign-in and name look-ups aside).
    int requestCount() const { return mRequestCount; }

    bool isAuthenticated() const { return mAuthenticated; }
    const std::string& playerId() const { return mPlayerId; }
    // The source's name when one is set (read at each sign-in), else the one given.
    std::string alias() const { return mAliasSource ? plainText(mAliasSource()) : mAlias; }
    void setAliasSource(std::function<std::string()> source) { mAliasSource = std::move(source); }
    // Replaces the handler; it is called with the sign-in answer on a later pass. An empty one stays silent.
    void setAuthenticateHandler(AuthenticateHandler handler);

    void loadPhoto(std::function<void(const Photo& photo, const std::string& error)> answer);
    void loadAchievements(std::function<void(const std::vector<Achievement>&, const std::string& error)> answer);
    void reportAchievement(const std::string& identifier, double percentComplete, ErrorAnswer answer);
    void reportScore(const std::string& board, int64_t value, ErrorAnswer answer);
    // The scores in descending order; the own score separately (hasOwn false without one).
    void loadScores(const ScoreQuery& query,
                    std::function<void(const std::vector<Score>&, bool hasOwn, const Score& own,
                                       const std::string& error)>
                        answer);
    // The names known for the ids (from the scores file and the own alias).
    void loadPlayers(const std::vector<std::string>& ids,
                     std::function<void(const std::vector<std::pair<std::string, std::string>>&)> answer);

    // The stored files read as the service reads them; false (with the reason) for a damaged one.
    static bool parseAchievements(const std::string& text, std::vector<Achievement>& achievements,
                                  std::string* reason);
    static bool parseScores(const std::string& text, std::vector<Score>& scores, std::string* reason);
    // Plain text of at most kMaxTextBytes, cut at a character boundary; invalid UTF-8 becomes "?".
    static std::string plainText(const std::string& text);

private:
    std::string pathOf(const char* name) const;
    void loadFiles();
    void saveAchievements() const;
    void saveScores() const;
    std::string errorOf(Operation operation) const;
    // The query's board within its time scope, best first; the own entry of that span separately.
    std::vector<Score> selectScores(const ScoreQuery& query, bool& hasOwn, Score& own) const;
    int64_t now() const;

    std::string mFolder;
    std::string mPlayerId;
    std::string mAlias;
    std::function<std::string()> mAliasSource;
    bool mAuthenticated = false;
    SignInAnswer mSignInAnswer = SignInAnswer::SignedIn;
    std::string mSignInError;
    std::map<Operation, std::string> mErrors;
    std::function<int64_t()> mClock;
    ViewPresenter mPresenter;
    std::vector<Achievement> mAchievements;
    std::vector<Score> mScores;
    int mRequestCount = 0;
    // Answers already queued for an older handler are dropped when it is replaced.
    uint64_t mHandlerGeneration = 0;
    // Queued answers that need the service look through it: gone with the service, they are dropped.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

} // namespace mvinternal
