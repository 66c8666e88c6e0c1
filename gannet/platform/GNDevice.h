#pragma once

namespace gannet {

class GNDevice {
public:
    // Dots per inch of the screen: the display's own figure when it reports one, else a phone's 163.
    // Computed on the first call and kept for the process.
    static int getDPI();
};

} // namespace gannet
