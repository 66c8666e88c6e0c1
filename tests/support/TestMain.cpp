#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Sound runs on silent drivers unless the caller chose others: OpenAL Soft's null device and SDL's
    // dummy output both play in real time without a sound card.
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
