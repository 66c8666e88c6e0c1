// The game service's achievements and scores files, as anyone who can write to the data folder may leave
// them: both readers take the bytes; nothing may crash, and what is accepted stays in bounds.
#include "service/platform/LocalGameService.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using mvinternal::LocalGameService;

void requireText(const std::string& text) {
    kmfuzz::require(text.size() <= LocalGameService::kMaxTextBytes);
    kmfuzz::require(text.find('\n') == std::string::npos && text.find('\t') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<LocalGameService::Achievement> achievements;
    std::string reason;
    if (LocalGameService::parseAchievements(text, achievements, &reason)) {
        kmfuzz::require(achievements.size() <= LocalGameService::kMaxEntries);
        for (const auto& entry : achievements) {
            requireText(entry.identifier);
            kmfuzz::require(entry.percentComplete >= 0.0 && entry.percentComplete <= 100.0);
        }
    } else {
        kmfuzz::require(!reason.empty());
    }
    std::vector<LocalGameService::Score> scores;
    reason.clear();
    if (LocalGameService::parseScores(text, scores, &reason)) {
        kmfuzz::require(scores.size() <= LocalGameService::kMaxEntries);
        for (const auto& entry : scores) {
            requireText(entry.board);
            requireText(entry.playerId);
            requireText(entry.name);
        }
    } else {
        kmfuzz::require(!reason.empty());
    }
    kmfuzz::require(LocalGameService::plainText(text).size() <= LocalGameService::kMaxTextBytes);
    return 0;
}
