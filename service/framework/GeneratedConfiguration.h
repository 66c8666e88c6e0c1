#pragma once

// This game's configuration of every service manager: its modules and their items, applied once by the
// manager's constructor. Every declaration is for all platforms. Main thread only.

namespace mvutil {
class AdManager;
class AnalyticsManager;
class BillingManager;
class CloudStorageManager;
class DialogManager;
class ExpansionFileManager;
class InputManager;
class InterstitialManager;
class MoreGamesManager;
class MultiplayerManager;
class SocialGamingManager;
class VirtualCurrencyManager;
} // namespace mvutil

namespace mvinternal {

class GeneratedConfiguration {
public:
    static void apply(mvutil::AdManager& manager);
    static void apply(mvutil::AnalyticsManager& manager);
    static void apply(mvutil::BillingManager& manager);
    static void apply(mvutil::CloudStorageManager& manager);
    static void apply(mvutil::DialogManager& manager);
    static void apply(mvutil::ExpansionFileManager& manager);
    static void apply(mvutil::InputManager& manager);
    static void apply(mvutil::InterstitialManager& manager);
    static void apply(mvutil::MoreGamesManager& manager);
    static void apply(mvutil::MultiplayerManager& manager);
    static void apply(mvutil::SocialGamingManager& manager);
    static void apply(mvutil::VirtualCurrencyManager& manager);
};

} // namespace mvinternal
