/*
 * Keeps the model list, the reward amount and the text key in statics inside functions, so the
 * whole program shares one set. checkSpecialReward fills in the amount and key when the device
 * qualifies, the getters read them, and grantReward pays whatever amount is remembered at that
 * moment. The check therefore comes before the grant, as the amount is 0 until it has succeeded.
 */
#include "src/services/SpecialRewards.h"

#include "service/core/Framework.h"
#include "src/profile/PlayerProfile.h"

namespace kestrelmoor {

namespace {

// Compared with the device name as whole strings, so capitals, hyphens and suffixes must match
// exactly.
const char* const kModels[] = {
    "IS11S",       "SO-02C",      "SO-03D", "IS12S",  "LT26w",  "LT15a",  "LT15i",  "SO-01C", "LT18a",
    "LT18i",       "WT19a",       "WT19i",  "WT18i",  "MT11a",  "MT11i",  "MT15a",  "MT15i",  "MT16a",
    "MT16i",       "E15a",        "E15i",   "E16i",   "X10a",   "X10i",   "SO-01B", "E10a",   "E10i",
    "MK16a",       "SK17i",       "U20a",   "U20i",   "ST17a",  "ST17i",  "ST15a",  "ST15i",  "S51SE",
    "ST18a",       "ST18i",       "S0-03C", "R800a",  "R800at", "R800i",  "R800x",  "SO-01D", "Z1i",
    "LT22i",       "LT26i",       "ST25a",  "ST25i",  "LT28at", "LT28i",  "SGPT111US/S", "SG1", "ST21a",
    "ST21i",       "ST21a2",      "ST21i2", "MT27i",  "ST23a",  "ST23i",  "ST27a",  "ST27i",  "LT29i",
    "SO-04D",      "LT30a",       "LT30at", "LT30p",  "LT25h",  "LT25c",  "SO-01e", "ST26i",  "ST26a",
    "C1504",       "C1505",       "C1604",  "C1605",  "C6602",  "C6603",  "C6606",  "C6616",  "L36h",
    "SO-02E",      "C6502",       "C6503",  "C6506",  "L35h",   "SGP321", "SGP351", "SGP361", "SGP341",
    "SGP311_(16)", "SGP311_(32)", "SO-03E", "C5302",  "C5303",  "C5306",  "M35c",   "M35h",   "M35t",
    "C2104",       "C2105",       "S36h",   "C5502",  "C5503",  "M36h",   "SO-04E", "C1904",  "C1905",
    "C2004",       "C2005",       "C6902",  "C6903",  "C6906",  "C6916",  "C6943",  "C6802",  "C6806",
    "C6833",       "C6843",       "XL39h",
};

// Built on first use, so it does not depend on the order in which other statics are set up. It
// starts empty and is filled by the first call that needs the models.
std::vector<std::string>& models() {
    static std::vector<std::string> list;
    return list;
}

int& rewardAmount() {
    static int amount = 0;
    return amount;
}

std::string& rewardTextKey() {
    static std::string key;
    return key;
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

} // namespace

void SpecialRewards::initModelList() {
    // assign replaces the contents, so names added through addModel are lost.
    models().assign(std::begin(kModels), std::end(kModels));
}

void SpecialRewards::addModel(const std::string& model) {
    // The fixed names must go in first: one added name would make the list non-empty, and
    // isSpecialDevice would then no longer fill it.
    if (models().empty()) {
        initModelList();
    }
    if (!model.empty()) {
        models().push_back(model);
    }
}

const std::vector<std::string>& SpecialRewards::getModelList() {
    // Refers to the live list, which is empty until something fills it and changes with later
    // calls.
    return models();
}

bool SpecialRewards::isSpecialDevice() {
    return isSpecialDevice(mvutil::Framework::getVendorName(), mvutil::Framework::getDeviceName());
}

bool SpecialRewards::isSpecialDevice(const std::string& vendorName, const std::string& deviceName) {
    // Only these two spellings count. A vendor given as "SONY" goes on to the model list, where
    // the device name "C6603" would still qualify.
    if (vendorName.size() >= 4 && (contains(vendorName, "Sony") || contains(vendorName, "sony"))) {
        return true;
    }
    if (vendorName.size() >= 13 && (contains(vendorName, "Sony Ericsson") || contains(vendorName, "sony ericsson"))) {
        return true;
    }
    if (models().empty()) {
        initModelList();
    }
    for (const std::string& model : models()) {
        if (model == deviceName) {
            return true;
        }
    }
    return false;
}

bool SpecialRewards::checkSpecialReward() {
    // A device that does not qualify leaves an amount and key remembered earlier as they are.
    if (!isSpecialDevice()) {
        return false;
    }
    rewardAmount() = kRewardAmount;
    rewardTextKey() = kRewardTextKey;
    return true;
}

int SpecialRewards::getRewardAmount() {
    return rewardAmount();
}

std::string SpecialRewards::getRewardTextKey() {
    return rewardTextKey();
}

bool SpecialRewards::grantReward() {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // A one-time gift: every place that grants it checks the flag.
    if (profile->isSpecialRewardCollected()) {
        return false;
    }
    // After a successful check, 1200 gold becomes 6200. The flag is set before the same save, so
    // the saved profile holds both, and a second call returns false.
    profile->addGold(rewardAmount());
    profile->setSpecialRewardCollected();
    profile->save();
    return true;
}

// The flag in the profile is not touched, so a gift already paid stays paid.
void SpecialRewards::clear() {
    models().clear();
    rewardAmount() = 0;
    rewardTextKey().clear();
}

} // namespace kestrelmoor
