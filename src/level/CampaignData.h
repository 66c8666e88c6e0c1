#pragma once

// Holds only what the level file reader and the level lookups need of the campaign table so far.

#include <string>
#include <vector>

namespace kestrelmoor {

class LevelFileParser;

// One campaign of the table that the "CAMP" chunk of the level data fills. Main thread only.
class CampaignData {
public:
    int id = 0;
    // The campaign unlocked when this one is completed; -1: none.
    int unlocksCampaignId = -1;
    bool openFromStart = false;
    bool multiplayer = false;
    bool listed = false;
    std::string nameKey;
    std::string descriptionKey;
    std::string imageFrame;
    // In play order.
    std::vector<int> levelIds;

    // The first record with the id, or null.
    static const CampaignData* getById(int id);
    static int getCount();
    // Every campaign in table order.
    static const std::vector<CampaignData>& getAll() { return table(); }
    // Empties the table.
    static void purgeAll();

private:
    friend class LevelFileParser;
    static std::vector<CampaignData>& table();
};

} // namespace kestrelmoor
