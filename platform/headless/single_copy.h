// Another copy of the program, pretended by a test: whether one runs for this user and
// how often it was asked to come to the front.
#pragma once

#include <cstdint>

namespace plat::headless {

// From now on another copy runs (or not). Install() starts without one.
void PretendOtherCopy(bool running);
// How many times the pretended copy was asked to raise its window since Install().
int32_t OtherCopyRaises();

// For the headless back end itself.
bool OtherCopyPretended();
bool AskOtherCopyToRaise();
void ForgetOtherCopy();

}  // namespace plat::headless
