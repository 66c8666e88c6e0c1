/*
 * Stores the view's horizontal scale, written as text, in the module's item data before the base
 * initialisation runs, so the item is set by the time that begins.
 */
#include "service/ads/AdConnector.h"

#include "gannet/platform/GNEGLView.h"
#include "service/ads/AdManager.h"

#include <sstream>

namespace mvinternal {

bool AdConnector::init() {
    std::ostringstream scale;
    scale << gannet::GNEGLView::sharedOpenGLView()->getScaleX();
    mvutil::AdManager::sharedInstance()->setItemData(getModuleId(), "admanager.internal.gannet.scalefactor",
                                                     scale.str(), kPlatformEvery);
    return AbstractBackendConnector::init();
}

} // namespace mvinternal
