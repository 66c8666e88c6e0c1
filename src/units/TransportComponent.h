#pragma once

#include "src/object/Component.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kestrelmoor {

// The cargo hold of a transporter; holds only what its callers need so far (room left and the templates
// it takes). Main thread only.
class TransportComponent : public Component {
public:
    bool hasFreeSpace() const { return mFreeSpace > 0; }
    bool canTransport(int32_t templateId) const {
        return std::find(mTransportableTemplateIds.begin(), mTransportableTemplateIds.end(), templateId) !=
               mTransportableTemplateIds.end();
    }

protected:
    int32_t mFreeSpace = 0;
    std::vector<int32_t> mTransportableTemplateIds;
};

} // namespace kestrelmoor
