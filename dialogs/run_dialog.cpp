/*
 * Turns a dialog number into a resource name, loads that template and blocks in
 * DialogBoxIndirectParamW until the dialog procedure calls EndDialog.
 */
#include "dialogs/dialogs.h"
#include "engine/records.h"

namespace korvane {

using namespace plat;

INT_PTR RunDialog(HWND owner, int32_t dialogId, DLGPROC dialogProc) {
    HRSRC found = FindResourceW(hInstance, MAKEINTRESOURCEW(dialogId), RT_DIALOG);
    HGLOBAL loaded = LoadResource(hInstance, found);
    return DialogBoxIndirectParamW(hInstance, static_cast<const DLGTEMPLATE*>(loaded), owner,
                                   dialogProc, 0);
}

}  // namespace korvane
