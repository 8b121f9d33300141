/*
 * Sifts host key presses by a chain of refusals and hands on those that pass. Deliver asks Reaches
 * first, so a refused key never gets to input::KeyDown; nothing is kept between calls.
 */
#include "platform/shared/keys.h"

namespace plat::shared::keys {

namespace {

bool IsArrow(UINT key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

bool IsLetter(UINT key) { return key >= 'A' && key <= 'Z'; }

bool IsPlainKey(UINT key) {
    switch (key) {
    case VK_F1:
    case VK_F10:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_TAB:
    case VK_SPACE:
        return true;
    default:
        return IsArrow(key);
    }
}

}  // namespace

bool Reaches(UINT virtualKey, uint32_t modifiers, bool repeat) {
    if ((modifiers & input::kAlt) != 0) return false;
    // Comes before the accepting tests, so a held Enter or Ctrl+letter counts once.
    if (repeat && !IsArrow(virtualKey)) return false;
    if (IsPlainKey(virtualKey)) return true;
    return IsLetter(virtualKey) && (modifiers & input::kControl) != 0;
}

bool Deliver(UINT virtualKey, uint32_t modifiers, bool repeat) {
    if (!Reaches(virtualKey, modifiers, repeat)) return false;
    // Reaches has already refused Alt; the mask drops any other bit.
    input::KeyDown(virtualKey, modifiers & (input::kShift | input::kControl));
    return true;
}

}  // namespace plat::shared::keys
