#pragma once

namespace gannet {

// Builds the projection matrix when the director's projection is custom.
class GNDirectorDelegate {
public:
    virtual ~GNDirectorDelegate() = default;
    virtual void updateProjection() = 0;
};

} // namespace gannet
