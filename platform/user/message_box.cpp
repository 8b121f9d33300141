// Message boxes: a small modal dialog with a caption, an optional question icon, the text
// wrapped, and a row of answer buttons, laid out in pixels and centred on the screen.
#include "platform/user/dialog_manager.h"

#include <algorithm>
#include <array>

namespace plat {

namespace {

// The layout works in client pixels; the window frame is added only when the box is placed on the
// screen.
constexpr int32_t kMargin = 8;
constexpr int32_t kIconGap = 8;
// The text column is fixed, so the box grows only in height: the client width is 8 + 150 + 8 = 166
// without an icon and 8 + 20 + 8 + 150 + 8 = 194 with one.
constexpr int32_t kTextWidth = 150;
constexpr int32_t kButtonGap = 10;     // between the text and the buttons, and between buttons
constexpr int32_t kMinButtonWidth = 50;
// Each mask cuts one field out of the type, and a field is compared as a whole value, not tested
// bit by bit.
constexpr UINT kButtonsMask = 0x0F;
constexpr UINT kIconMask = 0xF0;
constexpr UINT kDefaultMask = 0xF00;

// The question icon, a picture of our own in the message boxes' own module.
constexpr PaletteEntry kIconPalette[] = {{'.', 0xFFFFFF}, {'o', 0x404040}};
// Twenty rows of twenty characters, to agree with kIconSize; each character must have an entry in
// kIconPalette.
constexpr char kQuestionPicture[] = R"(
........oooo........
.....oooooooooo.....
....oooooooooooo....
...oooooooooooooo...
..oooooooooooooooo..
.ooooooo....ooooooo.
.oooooo......oooooo.
.oooooo..oo..oooooo.
ooooooooooo..ooooooo
oooooooooo...ooooooo
ooooooooo...oooooooo
ooooooooo..ooooooooo
.oooooooooooooooooo.
.oooooooo..oooooooo.
.oooooooo..oooooooo.
..oooooooooooooooo..
...oooooooooooooo...
....oooooooooooo....
.....oooooooooo.....
........oooo........
)";
constexpr int32_t kIconSize = 20;
constexpr BitmapResource kIcons[] = {
    {u"QUESTION", 0, kIconSize, kIconSize, 1, kIconPalette, kQuestionPicture},
};
const ResourceTable kIconTable{kIcons, {}, {}};
const Module kIconModule{&kIconTable};

// The id serves twice: as the button's control id and as the value MessageBoxW returns.
struct Answer {
    int32_t id;
    LPCWSTR label;
};
constexpr Answer kYesNo[] = {{IDYES, u"Yes"}, {IDNO, u"No"}};
constexpr Answer kOk[] = {{IDOK, u"OK"}};

// The close box and Escape give the box's negative answer: No when there is one.
INT_PTR MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        // The focus goes to the default button, not to the first one.
        const Window* w = LookupWindow(box);
        // The loop finds only controls that already exist, so the buttons must be created before
        // the dialog is initialised.
        for (HWND child : w->children) {
            const Window* c = LookupWindow(child);
            // The window class is not checked: the icon and text controls pass through here too,
            // but their style types, SS_BITMAP and SS_LEFT, differ from BS_DEFPUSHBUTTON.
            if (c != nullptr && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) SetFocus(child);
        }
        // FALSE tells the dialog manager that the focus has been set here and must be left alone.
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int32_t id = LOWORD(wParam);
    if (id == IDYES || id == IDNO || id == IDOK) {
        EndDialog(box, id);
    } else if (id == IDCANCEL) {
        // The presence of an IDNO button tells the two kinds of box apart, so no state has to be
        // kept for the procedure.
        EndDialog(box, GetDlgItem(box, IDNO) != nullptr ? IDNO : IDOK);
    }
    return TRUE;
}

}  // namespace

int32_t MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // Any button set other than MB_YESNO gets the single OK button.
    const bool yesNo = (type & kButtonsMask) == MB_YESNO;
    const std::span<const Answer> answers = yesNo ? std::span<const Answer>(kYesNo) : kOk;
    // With only OK, a request for the second button is ignored, so the index stays within answers.
    const size_t defaultIndex = yesNo && (type & kDefaultMask) == MB_DEFBUTTON2 ? 1 : 0;
    const bool icon = (type & kIconMask) == MB_ICONQUESTION;
    if (text == nullptr) text = u"";

    // DT_CALCRECT measures without drawing; only the bottom is read back, as the height of the
    // wrapped text.
    RECT measured{0, 0, kTextWidth, 0};
    DrawTextW(nullptr, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
    const int32_t textHeight = measured.bottom;
    int32_t buttonWidth = kMinButtonWidth;
    // All buttons share the width of the widest label plus 16 of padding: a 30-pixel label stays
    // at the minimum of 50, a 40-pixel one gives 56.
    for (const Answer& a : answers) buttonWidth = std::max(buttonWidth, TextWidth(a.label, -1) + 16);

    const int32_t textLeft = kMargin + (icon ? kIconSize + kIconGap : 0);
    const int32_t contentHeight = std::max(textHeight, icon ? kIconSize : 0);
    const int32_t width = textLeft + kTextWidth + kMargin;
    const int32_t buttonTop = kMargin + contentHeight + kButtonGap;
    const int32_t height = buttonTop + ButtonHeight() + kMargin;

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const RECT insets = DialogInsets(style, 0);
    const int32_t outerWidth = width + insets.left + insets.right;
    const int32_t outerHeight = height + insets.top + insets.bottom;
    // The outer box is centred, then the inset is added because the rectangle passed on is the
    // client area. With a 240-pixel screen, a client width of 166 and insets of 3, left is (240 -
    // 172) / 2 + 3 = 37.
    const int32_t left = (kScreenWidth - outerWidth) / 2 + insets.left;
    const int32_t top = (kScreenHeight - outerHeight) / 2 + insets.top;

    ModalDialog modal;
    const HWND box = CreateDialogWindow(modal, caption != nullptr ? caption : u"", style, 0,
                                        {left, top, left + width, top + height}, owner,
                                        MessageBoxProc, nullptr);
    if (box == nullptr) return 0;
    if (icon) {
        // The caption argument names the picture and the last argument supplies the module to find
        // it in.
        CreateDialogControl(box, kStaticClass, WS_VISIBLE | SS_BITMAP,
                            {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize}, -1,
                            u"QUESTION", const_cast<Module*>(&kIconModule));
    }
    CreateDialogControl(box, kStaticClass, WS_VISIBLE | SS_LEFT,
                        {textLeft, kMargin, textLeft + kTextWidth, kMargin + textHeight}, -1, text,
                        nullptr);
    const int32_t count = static_cast<int32_t>(answers.size());
    // Two 50-pixel buttons take 110; in a client width of 194 they start at 42 and 102.
    const int32_t rowWidth = count * buttonWidth + (count - 1) * kButtonGap;
    int32_t x = (width - rowWidth) / 2;
    for (size_t i = 0; i < answers.size(); ++i) {
        const DWORD kind = i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        CreateDialogControl(box, kButtonClass, WS_VISIBLE | WS_TABSTOP | kind,
                            {x, buttonTop, x + buttonWidth, buttonTop + ButtonHeight()}, answers[i].id,
                            answers[i].label, nullptr);
        x += buttonWidth + kButtonGap;
    }
    // The result is the id that MessageBoxProc gave to EndDialog.
    return static_cast<int32_t>(RunModalDialog(modal, box, 0));
}

}  // namespace plat
