// The dialog script: taps aimed at what the topmost dialog shows when the step runs.
#include "platform/headless/dialog_script.h"

#include "platform/user/dialog_manager.h"

#include <array>

namespace plat::headless {

namespace {

// Press and release land on the same pixel, so the tap is never a drag. Halves are cut: edges 10
// and 31 give 20.
void TapCentre(const RECT& r) {
    const int32_t x = (r.left + r.right) / 2;
    const int32_t y = (r.top + r.bottom) / 2;
    input::PenDown(x, y);
    input::PenUp(x, y);
}

// Never returns null: without an open dialog it throws, naming the step that failed.
HWND RequireDialog(const char* step) {
    const HWND dialog = TopmostDialog();
    if (dialog == nullptr) throw DialogScriptError(std::string(step) + ": no dialog is open");
    return dialog;
}

// Dialog and control are looked up afresh on each run, so the tap follows the control's current
// place. A missing control and one without a rectangle raise the same error.
void TapControlNow(int32_t id, const char* step) {
    const HWND control = GetDlgItem(RequireDialog(step), id);
    RECT r;
    if (control == nullptr || !GetWindowRect(control, &r)) {
        throw DialogScriptError(std::string(step) + ": the topmost dialog has no control " +
                                std::to_string(id));
    }
    TapCentre(r);
}

void TapCaptionBox(int32_t box, const char* step) {
    RECT r;
    if (!CaptionBoxScreenRect(RequireDialog(step), box, &r)) {
        throw DialogScriptError(std::string(step) + ": the topmost dialog has no such caption box");
    }
    TapCentre(r);
}

}  // namespace

void TapControl(int32_t id) {
    // The id is captured by value, as the step may run after this call has returned.
    Then([id] { TapControlNow(id, "TapControl"); });
}

void TapCaptionOk() {
    Then([] { TapCaptionBox(IDOK, "TapCaptionOk"); });
}

void TapCaptionClose() {
    Then([] { TapCaptionBox(IDCANCEL, "TapCaptionClose"); });
}

void TapMessageBoxButton(int32_t answer) {
    // The answer doubles as the button's control id, so this shares TapControl's path and differs
    // in the step named on failure.
    Then([answer] { TapControlNow(answer, "TapMessageBoxButton"); });
}

void TapListRow(int32_t index) {
    Then([index] {
        RECT r;
        // The row is sought in the open list rather than through the topmost dialog, so
        // RequireDialog plays no part here.
        if (!OpenListRowScreenRect(index, &r)) {
            throw DialogScriptError("TapListRow: no open list has row " + std::to_string(index));
        }
        TapCentre(r);
    });
}

HWND TopDialog() { return TopmostDialog(); }

std::u16string WindowText(HWND hwnd) {
    std::array<WCHAR, 256> buffer{};
    // The buffer has to hold the terminator too, so at most 255 characters come back; longer text
    // is cut.
    const int32_t n = GetWindowTextW(hwnd, buffer.data(), static_cast<int32_t>(buffer.size()));
    return std::u16string(buffer.data(), static_cast<size_t>(n));
}

// Reads at once instead of queuing a step, and does not throw through RequireDialog when no dialog
// is open.
std::u16string DialogCaption() { return WindowText(TopmostDialog()); }

std::u16string ControlText(int32_t id) { return WindowText(GetDlgItem(TopmostDialog(), id)); }

}  // namespace plat::headless
