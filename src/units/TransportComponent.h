#pragma once

#include "src/object/Component.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kestrelmoor {

class Unit;

// The cargo hold of a transporter; holds only what its callers need so far (room left, the templates it
// takes and the units inside). Main thread only.
class TransportComponent : public Component {
public:
    bool hasFreeSpace() const { return mFreeSpace > 0; }
    bool canTransport(int32_t templateId) const {
        return std::find(mTransportableTemplateIds.begin(), mTransportableTemplateIds.end(), templateId) !=
               mTransportableTemplateIds.end();
    }

    // Not retained.
    const std::vector<Unit*>& getLoadedUnits() const { return mLoadedUnits; }

protected:
    int32_t mFreeSpace = 0;
    std::vector<Unit*> mLoadedUnits;
    std::vector<int32_t> mTransportableTemplateIds;
};

} // namespace kestrelmoor
