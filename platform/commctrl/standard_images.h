// The common controls' standard small colour image set: 15 images of 16 x 16 in one strip.
#pragma once

#include "platform/platform.h"

namespace plat {

const BitmapResource& StandardSmallImages();

}  // namespace plat
