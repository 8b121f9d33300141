#include "app/app.h"
#include "engine/records.h"

#include <array>

namespace korvane {

const plat::WCHAR* const StyleNames[4] = {u"Standard", u"Continuous", u"Shifter", u"MegaShift"};

namespace {

struct SoundCue {
    int32_t cue;
    const plat::WCHAR* file;
    plat::UINT flags;
};

// Without SND_NODEFAULT a missing undo sound is replaced by the platform's default sound;
// the others fall silent.
constexpr std::array<SoundCue, 5> kSoundCues = {{
    {SOUND_POP, u"kvrn_pop.wav", plat::SND_ASYNC | plat::SND_NODEFAULT},
    {SOUND_BIG_POP, u"kvrn_woopop.wav", plat::SND_ASYNC | plat::SND_NODEFAULT},
    {SOUND_GAME_OVER, u"kvrn_end.wav", plat::SND_ASYNC | plat::SND_NODEFAULT},
    {SOUND_HIGH_SCORE, u"kvrn_highscore.wav", plat::SND_ASYNC | plat::SND_NODEFAULT},
    {SOUND_UNDO, u"kvrn_undo.wav", plat::SND_ASYNC},
}};

// SIPINFO as the shell knows it on the handheld: 48 bytes with 32-bit pointers.
constexpr plat::DWORD kSipInfoSize = 48;

plat::HWND FindStatusBar() {
    return hwndMain == nullptr ? nullptr : plat::GetDlgItem(hwndMain, ID_STATUSBAR);
}

}  // namespace

void SetStatusText(const plat::WCHAR* text) {
    plat::HWND statusBar = FindStatusBar();
    if (statusBar == nullptr) {
        return;
    }
    plat::SendMessageW(statusBar, plat::SB_SETTEXT, 0, reinterpret_cast<plat::LPARAM>(text));
}

void ShowStyleName(plat::HWND statusBar) {
    if (statusBar == nullptr) {
        statusBar = FindStatusBar();
    }
    if (statusBar == nullptr) {
        return;
    }
    const int32_t style = playRecord.inGame != 0 ? gameRecord.style : preferences.preferredStyle;
    // A style number outside the four (only a damaged save file holds one) names no style:
    // the part is left blank rather than showing a wrong name.
    const plat::WCHAR* name = style >= 0 && style < kStyleCount ? StyleNames[style] : u"";
    plat::SendMessageW(statusBar, plat::SB_SETTEXT, 1, reinterpret_cast<plat::LPARAM>(name));
}

void PlaySoundCue(int32_t cue) {
    if (preferences.playSounds == 0) {
        return;
    }
    for (const SoundCue& entry : kSoundCues) {
        if (entry.cue == cue) {
            plat::sndPlaySoundW(entry.file, entry.flags);
            return;
        }
    }
}

void HideInputPanel() {
    plat::SIPINFO info{};
    info.cbSize = kSipInfoSize;
    info.dwImDataSize = 0;
    info.pvImData = nullptr;
    // When the query fails the flags mean nothing: leave the panel alone.
    if (!plat::SHSipInfo(plat::SPI_GETSIPINFO, 0, &info, 0)) {
        return;
    }
    if ((info.fdwFlags & plat::SIPF_ON) == 0) {
        return;
    }
    info.fdwFlags &= ~plat::SIPF_ON;
    plat::SHSipInfo(plat::SPI_SETSIPINFO, 0, &info, 0);
}

}  // namespace korvane
