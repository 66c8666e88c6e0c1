#pragma once

#include <string>
#include <vector>

namespace kestrelmoor {

class LevelFileParser;

// One campaign of the fixed table that the "CAMP" chunk of the level data fills once at start-up; the
// table is read-only afterwards and purged when the application ends. Main thread only.
class CampaignData {
public:
    int id = 0;
    // The campaign unlocked when this one is completed; -1 or an unknown id: none.
    int unlocksCampaignId = -1;
    bool openFromStart = false;
    bool multiplayer = false;
    bool listed = false;
    std::string nameKey;
    std::string descriptionKey;
    std::string imageFrame;
    // In play order.
    std::vector<int> levelIds;

    // The first record with the id in table order, or null.
    static const CampaignData* getById(int id);
    static int getCount();
    // Every campaign in table order.
    static const std::vector<CampaignData>& getAll() { return table(); }
    // The campaign after the given one in table order with the same faction and not multiplayer; never the
    // last record of the table; -1 when there is none.
    static int getNextCampaignId(int id);
    // Destroys every record and leaves the table empty.
    static void purgeTable();

    // The faction of the first player of the first level; -1 without levels, level or players.
    static int getFactionId(const CampaignData* campaign);
    int getFactionId() const { return getFactionId(this); }
    bool isListed() const { return listed; }

private:
    friend class LevelFileParser;
    static std::vector<CampaignData>& table();
};

} // namespace kestrelmoor
