#pragma once

// The advertising banner of the battle and its loading scene; holds only what its callers need so far:
// whether it is shown (only while the profile allows ads) and how often it was refreshed. Main thread only.

namespace kestrelmoor {

void showBanner();
void hideBanner();
// Refreshes the banner while ads are allowed, then shows it (show set) or hides it.
void refreshBanner(bool show);
bool isBannerShown();
int getBannerRefreshCount();

} // namespace kestrelmoor
