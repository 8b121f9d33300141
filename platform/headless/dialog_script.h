// Answering dialogs and message boxes in a test as a player would: script steps that, when
// the loop they wait in asks for input, tap a control, a caption box or a row of an open
// drop-down list of the topmost dialog through the real input path; and readers of what the
// topmost dialog shows.
#pragma once

#include "platform/headless/headless.h"

#include <string>

namespace plat::headless {

// Script steps. Each fails the test with an exception naming what it did not find.
void TapControl(int32_t id);              // the centre of control id of the topmost dialog
void TapCaptionOk();                      // the caption's OK box of the topmost dialog
void TapCaptionClose();                   // the caption's close box of the topmost dialog
void TapMessageBoxButton(int32_t answer); // IDYES, IDNO or IDOK of the topmost message box
void TapListRow(int32_t index);           // a row of the open drop-down list

// What the topmost dialog or message box shows now.
HWND TopDialog();                          // null when none is open
std::u16string DialogCaption();            // empty when none is open
std::u16string ControlText(int32_t id);    // of the topmost dialog; empty when none
// Any window's text, as GetWindowTextW gives it.
std::u16string WindowText(HWND hwnd);

// Where a script step did not find its target.
struct DialogScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace plat::headless
