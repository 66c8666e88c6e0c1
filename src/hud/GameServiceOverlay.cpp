/*
 * Shows a service screen, either achievements in two columns or a score table, over the game until
 * a tap, the back key or the B button closes it. present() builds the overlay, closes one already
 * shown and adds the new one to the notification layer. The rows are laid out once from the view
 * in initWithView() and are not refreshed. The closing routes meet in close(), which removes the
 * overlay and then runs the closed callback a single time.
 */
#include "src/hud/GameServiceOverlay.h"

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/input/InputTypes.h"
#include "src/hud/NotificationManager.h"
#include "src/util/FontTable.h"

#include <algorithm>
#include <cmath>

namespace kestrelmoor {

namespace {

using Service = mvinternal::LocalGameService;

// Above the popups, below the battle's pause overlay.
constexpr int32_t kOverlayZ = 50;
constexpr uint8_t kDimOpacity = 210;
constexpr float kMargin = 12.0f;
constexpr float kTitleHeight = 40.0f;
constexpr float kLargestRowHeight = 22.0f;
constexpr float kScoreBoardWidth = 360.0f;
constexpr float kScoreColumnWidth = 80.0f;
constexpr float kIdColumnWidth = 110.0f;
constexpr int kFontType = 1;
const gannet::gnColor3B kTextColor{255, 255, 255};
const gannet::gnColor3B kQuietColor{170, 170, 160};
const gannet::gnColor3B kGoldColor{226, 180, 67};

} // namespace

// The closed callback must not be empty, because close() does nothing without one. On a false
// result it has not been run.
bool GameServiceOverlay::present(const Service::View& view, std::function<void()> closed) {
    GameServiceOverlay* overlay = create(view, std::move(closed));
    if (!overlay) {
        return false;
    }
    NotificationManager* layer = NotificationManager::sharedInstance();
    // The service shows one screen at a time: an older one is closed first.
    if (auto* shown = dynamic_cast<GameServiceOverlay*>(layer->getChildByTag(kTag))) {
        // This runs the older screen's closed callback before the new overlay is added. As the new
        // one already exists by then, a failed creation leaves the old screen in place.
        shown->close();
    }
    layer->addChild(overlay, kOverlayZ, kTag);
    return true;
}

GameServiceOverlay* GameServiceOverlay::create(const Service::View& view, std::function<void()> closed) {
    return gannet::gnCreateAutoreleased<GameServiceOverlay>(
        [&](GameServiceOverlay* overlay) { return overlay->initWithView(view, std::move(closed)); });
}

bool GameServiceOverlay::initWithView(const Service::View& view, std::function<void()> closed) {
    // The overlay is its own target, so the base class's target check passes for as long as it
    // lives, and the lambda may hold a plain this because the overlay itself stores it.
    if (!initPlain(gannet::gnColor4B{0, 0, 0, kDimOpacity}, this,
                   [this](gannet::GNTouch*, gannet::GNEvent*) { close(); }, nullptr, nullptr)) {
        return false;
    }
    mClosed = std::move(closed);
    // Needed for the back key to reach keyBackClicked().
    setKeypadEnabled(true);
    if (view.achievements) {
        addTitle("IconAchievements");
        addAchievementRows(view.achievementRows);
    } else {
        addTitle("IconLeaderboard");
        addScoreRows(view.scoreRows, view.ownPlayerId);
    }
    return true;
}

void GameServiceOverlay::close() {
    // An empty callback marks an overlay that is already closed, so a second call, even one made
    // from within the callback, does nothing.
    if (!mClosed) {
        return;
    }
    // The callback is moved to a local and the member cleared before anything else runs, which
    // makes the closing single even if removal leads back here.
    const std::function<void()> closed = std::move(mClosed);
    mClosed = nullptr;
    // The parent may hold the last reference; this one keeps the overlay alive until the callback
    // returns.
    const gannet::GNRetained<GameServiceOverlay> keep(this);
    // Removal comes first, so the callback finds the layer without this overlay and can present
    // another screen.
    removeFromParentAndCleanup(true);
    closed();
}

void GameServiceOverlay::keyBackClicked() {
    // Goes through performTap() rather than close(), so the key obeys the same conditions as a
    // tap: touch enabled and no running action.
    performTap();
}

// Replaces the base behaviour, in which other buttons outside the navigation codes tap as well;
// here they are ignored.
void GameServiceOverlay::onButtonReleased(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/,
                                          int button) {
    if (button == mvutil::InputTypes::KEY_BUTTON_B) {
        performTap();
    }
}

// Finds the common start of the identifiers and cuts it back to its last dot, so that names are
// split only at whole parts. For "a.b.win" and "a.b.wipe" the common start is "a.b.wi" and the
// result "a.b.". A single identifier gives everything up to its last dot.
std::string GameServiceOverlay::sharedPrefixOf(const std::vector<std::string>& identifiers) {
    if (identifiers.empty()) {
        return std::string();
    }
    size_t shared = identifiers.front().size();
    for (const std::string& identifier : identifiers) {
        size_t same = 0;
        while (same < shared && same < identifier.size() && identifier[same] == identifiers.front()[same]) {
            ++same;
        }
        // The shared length can only shrink, since each comparison stops at the length found so
        // far.
        shared = same;
    }
    // The search starts at the last shared character, so a dot beyond the common part is not
    // found. The zero case avoids a wrap-around in the subtraction and yields an empty prefix
    // below.
    const size_t dot = identifiers.front().rfind('.', shared == 0 ? 0 : shared - 1);
    return shared == 0 || dot == std::string::npos ? std::string() : identifiers.front().substr(0, dot + 1);
}

std::string GameServiceOverlay::shortNameOf(const std::string& identifier, const std::string& sharedPrefix) {
    // The identifier must be longer than the prefix, so a name is never cut down to nothing.
    const bool prefixed = !sharedPrefix.empty() && identifier.size() > sharedPrefix.size() &&
                          identifier.compare(0, sharedPrefix.size(), sharedPrefix) == 0;
    return prefixed ? identifier.substr(sharedPrefix.size()) : identifier;
}

void GameServiceOverlay::addTitle(const char* iconFrame) {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    if (gannet::GNSprite* icon = gannet::GNSprite::createWithSpriteFrameName(iconFrame)) {
        icon->setPosition(gannet::GNPoint(0.5f * window.width, window.height - 0.5f * kTitleHeight));
        addChild(icon);
    }
}

gannet::GNSprite* GameServiceOverlay::addPlate(const char* frame, float x, float y, float width, float height) {
    gannet::GNSprite* plate = gannet::GNSprite::createWithSpriteFrameName(frame);
    if (!plate) {
        return nullptr;
    }
    const gannet::GNSize size = plate->getContentSize();
    plate->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    plate->setPosition(gannet::GNPoint(x, y));
    // The frame is stretched to the wanted size on each axis; an empty frame keeps a scale of 1
    // instead of dividing by zero.
    plate->setScaleX(size.width > 0.0f ? width / size.width : 1.0f);
    plate->setScaleY(size.height > 0.0f ? height / size.height : 1.0f);
    addChild(plate);
    return plate;
}

void GameServiceOverlay::addText(const std::string& text, float size, float x, float y, float width,
                                 gannet::GNTextAlignment alignment, const gannet::gnColor3B& color) {
    // One line: a text too long for its column is cut, not wrapped onto the next row.
    gannet::GNLabelTTF* label =
        gannet::GNLabelTTF::create(text.c_str(), getFontName(kFontType), size, gannet::GNSize(width, size + 4.0f),
                                   alignment, gannet::kGNVerticalTextAlignmentCenter);
    if (!label) {
        return;
    }
    label->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    label->setPosition(gannet::GNPoint(x, y));
    label->setColor(color);
    addChild(label);
}

void GameServiceOverlay::addAchievementRows(const std::vector<Service::Achievement>& rows) {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    std::vector<std::string> identifiers;
    for (const Service::Achievement& row : rows) {
        identifiers.push_back(row.identifier);
    }
    const std::string prefix = sharedPrefixOf(identifiers);
    // Two columns, filled top to bottom, the left one first.
    const size_t perColumn = std::max<size_t>(1, (rows.size() + 1) / 2);
    const float top = window.height - kTitleHeight;
    // Rows shrink to fit but do not grow past the largest height. In a window 320 high, 268
    // remain: 10 rows would get 53.6 each and are held to 22, while 30 rows get about 17.9.
    const float rowHeight = std::min(kLargestRowHeight, (top - kMargin) / static_cast<float>(perColumn));
    // Three margins are taken off: left, middle and right. A width of 480 gives columns of 222,
    // starting at 12 and 246.
    const float columnWidth = 0.5f * (window.width - 3.0f * kMargin);
    const float textSize = std::floor(0.55f * rowHeight);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Service::Achievement& row = rows[i];
        // The quotient selects the column and the remainder the row within it; y is the row's
        // lower edge, hence the added 1.
        const float x = kMargin + static_cast<float>(i / perColumn) * (columnWidth + kMargin);
        const float y = top - static_cast<float>(i % perColumn + 1) * rowHeight;
        const float middle = y + 0.5f * rowHeight;
        addPlate("NameLeftNeutral", x, y + 1.0f, columnWidth, rowHeight - 2.0f);
        if (gannet::GNSprite* star = gannet::GNSprite::createWithSpriteFrameName(row.completed ? "RanksStar1"
                                                                                               : "RanksStar2")) {
            // The star is scaled to the row height less 5; the lower bound of 1 guards against a
            // frame without height.
            star->setScale((rowHeight - 5.0f) / std::max(1.0f, star->getContentSize().height));
            star->setPosition(gannet::GNPoint(x + 0.5f * rowHeight + 2.0f, middle));
            star->setOpacity(row.completed ? 255 : 120);
            addChild(star);
        }
        // The fraction is dropped, so 99.9 shows as 99, while a completed achievement shows 100
        // whatever percentage is stored.
        const int percent = row.completed ? 100 : static_cast<int>(row.percentComplete);
        addText(shortNameOf(row.identifier, prefix), textSize, x + rowHeight + 4.0f, middle,
                columnWidth - rowHeight - 56.0f, gannet::kGNTextAlignmentLeft, row.completed ? kGoldColor : kTextColor);
        addText(std::to_string(percent) + " %", textSize, x + columnWidth - 48.0f, middle, 42.0f,
                gannet::kGNTextAlignmentRight, row.completed ? kGoldColor : kQuietColor);
        ++mRowCount;
    }
}

void GameServiceOverlay::addScoreRows(const std::vector<Service::Score>& rows, const std::string& ownId) {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const float top = window.height - kTitleHeight;
    // Score rows keep their full height, and the number of rows is limited instead: a window 320
    // high has room for 268 / 22, rounded down to 12.
    const size_t room = static_cast<size_t>((top - kMargin) / kLargestRowHeight);
    // The best rows that fit; the own row takes the last place when it would not be among them.
    std::vector<size_t> shown;
    const auto own = std::find_if(rows.begin(), rows.end(), [&ownId](const Service::Score& row) {
        return row.playerId == ownId;
    });
    // Equals rows.size() when the own player is not in the list, which the checks below treat as
    // no own row.
    const size_t ownAt = static_cast<size_t>(own - rows.begin());
    for (size_t i = 0; i < rows.size() && shown.size() < room; ++i) {
        // On the last free place, an own row further down is taken instead of the next one. With
        // room for 12 and the own row at index 20, indices 0 to 10 are shown and then 20.
        if (shown.size() + 1 == room && ownAt < rows.size() && ownAt > i) {
            shown.push_back(ownAt);
            break;
        }
        shown.push_back(i);
    }
    const float width = std::min(kScoreBoardWidth, window.width - 2.0f * kMargin);
    const float x = 0.5f * (window.width - width);
    const float textSize = std::floor(0.55f * kLargestRowHeight);
    for (size_t line = 0; line < shown.size(); ++line) {
        const Service::Score& row = rows[shown[line]];
        // Without an own row this is false throughout, as shown holds only valid indices.
        const bool isOwn = shown[line] == ownAt;
        const float y = top - static_cast<float>(line + 1) * kLargestRowHeight;
        const float middle = y + 0.5f * kLargestRowHeight;
        addPlate(isOwn ? "NameLeftUS" : "NameLeftNeutral", x, y + 1.0f, width, kLargestRowHeight - 2.0f);
        // The rank is the position in the full list, not the line on screen, so an own row moved
        // up from index 20 still reads 21.
        addText(std::to_string(shown[line] + 1), textSize, x + 6.0f, middle, 24.0f, gannet::kGNTextAlignmentRight,
                kGoldColor);
        // The name gets what the fixed columns and gaps leave: at the full width of 360 that is
        // 360 - 110 - 80 - 50 = 120.
        const float nameWidth = width - kIdColumnWidth - kScoreColumnWidth - 50.0f;
        addText(row.name, textSize, x + 36.0f, middle, nameWidth, gannet::kGNTextAlignmentLeft, kTextColor);
        addText(row.playerId, textSize - 3.0f, x + 40.0f + nameWidth, middle, kIdColumnWidth,
                gannet::kGNTextAlignmentLeft, kQuietColor);
        addText(std::to_string(row.value), textSize, x + width - kScoreColumnWidth - 8.0f, middle, kScoreColumnWidth,
                gannet::kGNTextAlignmentRight, isOwn ? kGoldColor : kTextColor);
        ++mRowCount;
    }
}

} // namespace kestrelmoor
