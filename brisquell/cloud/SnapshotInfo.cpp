/*
 * Copies a platform snapshot's name, description and two values into a plain record that keeps no
 * pointer to it.
 */
#include "brisquell/cloud/SnapshotInfo.h"

#include "service/cloud/CloudStorageSnapshot.h"

namespace brisquell {

SnapshotInfo::SnapshotInfo(const mvutil::CloudStorageSnapshot& snapshot)
    : name(snapshot.getName()), description(snapshot.getDescription()), secondValue(snapshot.getSecondValue()),
      saveValue(snapshot.getSaveValue()) {}

} // namespace brisquell
