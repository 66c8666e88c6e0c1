/*
 * Checks the index before reading the four values: 3 gives the last one, while 4 or -1 yields 0.
 */
#include "src/object/TransformMessage.h"

#include "gannet/base/GNAssert.h"

namespace kestrelmoor {

int32_t TransformMessage::getValue(int index) const {
    if (!gannet::gnCheck(index >= 0 && index < 4, "TransformMessage value index out of range")) {
        return 0;
    }
    return mValues[index];
}

} // namespace kestrelmoor
