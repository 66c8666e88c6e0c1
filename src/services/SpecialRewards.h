#pragma once

// The gift of gold for devices of one outside maker: a device qualifies by a vendor name that names the
// maker or by a model name on a fixed list. A successful check remembers the amount and the text of the
// offer; the grant pays it into the profile once, guarded by the profile's flag. Nothing asks for the
// check in this game, so the gift is never offered. Main thread only.

#include <string>
#include <vector>

namespace kestrelmoor {

class SpecialRewards {
public:
    static constexpr int kRewardAmount = 5000;
    static constexpr const char* kRewardTextKey = "T_VUZIVA_REWARDS_POPUP_TEXT";

    virtual ~SpecialRewards() = default;

    // Empties the list and fills it with the maker's models.
    static void initModelList();
    // Fills the list first when it is empty; an empty name adds nothing.
    static void addModel(const std::string& model);
    static const std::vector<std::string>& getModelList();
    // The device the platform layer read at start-up.
    static bool isSpecialDevice();
    static bool isSpecialDevice(const std::string& vendorName, const std::string& deviceName);
    // On a qualifying device remembers the amount and the text key and answers true.
    static bool checkSpecialReward();
    static int getRewardAmount();
    static std::string getRewardTextKey();
    // Adds the amount to the profile's gold, sets its flag and saves it; nothing once the flag is set.
    // True when gold was added.
    static bool grantReward();
    // The list emptied and the reward forgotten, as before any check.
    static void clear();
};

} // namespace kestrelmoor
