#pragma once

namespace gannet {

// What every label offers: its text, as zero-terminated bytes.
class GNLabelProtocol {
public:
    virtual ~GNLabelProtocol() = default;

    virtual void setString(const char* label) = 0;
    virtual const char* getString() const = 0;
};

} // namespace gannet
