// Another copy of the program, pretended by a test.
#include "platform/headless/single_copy.h"

namespace plat::headless {

namespace {
bool running = false;
int32_t raises = 0;
}  // namespace

void PretendOtherCopy(bool on) { running = on; }
int32_t OtherCopyRaises() { return raises; }
bool OtherCopyPretended() { return running; }

bool AskOtherCopyToRaise() {
    if (!running) return false;
    ++raises;
    return true;
}

void ForgetOtherCopy() {
    running = false;
    raises = 0;
}

}  // namespace plat::headless
