// Dialog templates. Positions and sizes are in dialog units.
#include "resources/tables.h"

namespace korvane {

using namespace plat;

namespace {

// WS_VISIBLE is left out here; of the templates below, only About adds it.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// Enter presses a default button from elsewhere in the dialog, so each dialog should have at most
// one.
constexpr DWORD kDefaultButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
// Static text has no WS_TABSTOP, so Tab passes over it.
constexpr DWORD kLeftText = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
constexpr DWORD kCentredText = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER;
constexpr DWORD kCheckBox = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kDropDownList = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST;
// With SS_BITMAP the item's text is the name of a bitmap resource, not words to show.
constexpr DWORD kPicture = WS_CHILD | WS_VISIBLE | SS_BITMAP;

constexpr ControlClass kButton = ControlClass::Button;
constexpr ControlClass kStatic = ControlClass::Static;
constexpr ControlClass kComboBox = ControlClass::ComboBox;

// Fields run: class, style, x, y, width, height, id, text. Labels share the id -1 because nothing
// needs to address them; each value has its own id and shows "0" until it is set. A label starts
// at 25 and is 60 wide, so its value starts at 85.
constexpr DialogItemTemplate kScoreItems[] = {
    {kButton, kDefaultButton, 7, 69, 45, 14, 1001, u"New Game"},
    {kStatic, kLeftText, 25, 10, 60, 10, -1, u"Game Score:"},
    {kStatic, kLeftText, 85, 10, 60, 10, 1002, u"0"},
    {kStatic, kLeftText, 25, 20, 60, 10, -1, u"Bubble Bonus:"},
    {kStatic, kLeftText, 85, 20, 60, 10, 1003, u"0"},
    {kStatic, kLeftText, 25, 30, 60, 10, -1, u"Total Score:"},
    {kStatic, kLeftText, 85, 30, 60, 10, 1004, u"0"},
    {kStatic, kLeftText, 25, 40, 60, 10, -1, u"Average Score:"},
    {kStatic, kLeftText, 85, 40, 60, 10, 1005, u"0"},
    {kStatic, kLeftText, 25, 50, 60, 10, -1, u"Games Played:"},
    {kStatic, kLeftText, 85, 50, 60, 10, 1006, u"0"},
};
constexpr DLGTEMPLATE kScoreDialog{kDialogStyle, 0, 0, 0, 134, 90, u"Your Score", kScoreItems};

// The ids are those of the score dialog plus 80, so the total is 1084 here and 1004 there. The
// average and games rows have no counterpart, which lets the button sit 20 units higher in a
// dialog 20 units shorter.
constexpr DialogItemTemplate kGuestScoreItems[] = {
    {kStatic, kLeftText, 25, 10, 60, 10, -1, u"Game Score:"},
    {kStatic, kLeftText, 85, 10, 60, 10, 1082, u"0"},
    {kStatic, kLeftText, 25, 20, 60, 10, -1, u"Bubble Bonus:"},
    {kStatic, kLeftText, 85, 20, 60, 10, 1083, u"0"},
    {kStatic, kLeftText, 25, 30, 60, 10, -1, u"Total Score:"},
    {kStatic, kLeftText, 85, 30, 60, 10, 1084, u"0"},
    {kButton, kDefaultButton, 7, 49, 45, 14, 1081, u"New Game"},
};
constexpr DLGTEMPLATE kGuestScoreDialog{kDialogStyle, 0, 0, 0, 134, 70, u"Guest Score",
                                        kGuestScoreItems};

// The value ids run along the rows: 1062 + 3 * row + column, both from 0. Shifter is row 2 and
// Average column 1, which gives 1069, at x 45 + 30 * 1 = 75 and y 20 + 10 * 2 = 40. A new row or
// column must keep this order or the ids no longer follow the sum.
constexpr DialogItemTemplate kStatisticsItems[] = {
    {kStatic, kLeftText, 2, 20, 43, 10, -1, u"Standard"},
    {kStatic, kLeftText, 2, 30, 43, 10, -1, u"Continuous"},
    {kStatic, kLeftText, 2, 40, 43, 10, -1, u"Shifter"},
    {kStatic, kLeftText, 2, 50, 43, 10, -1, u"MegaShift"},
    {kStatic, kCentredText, 45, 10, 30, 10, -1, u"Games"},
    {kStatic, kCentredText, 75, 10, 30, 10, -1, u"Average"},
    {kStatic, kCentredText, 105, 10, 30, 10, -1, u"High"},
    {kStatic, kCentredText, 45, 20, 30, 10, 1062, u"0"},
    {kStatic, kCentredText, 75, 20, 30, 10, 1063, u"0"},
    {kStatic, kCentredText, 105, 20, 30, 10, 1064, u"0"},
    {kStatic, kCentredText, 45, 30, 30, 10, 1065, u"0"},
    {kStatic, kCentredText, 75, 30, 30, 10, 1066, u"0"},
    {kStatic, kCentredText, 105, 30, 30, 10, 1067, u"0"},
    {kStatic, kCentredText, 45, 40, 30, 10, 1068, u"0"},
    {kStatic, kCentredText, 75, 40, 30, 10, 1069, u"0"},
    {kStatic, kCentredText, 105, 40, 30, 10, 1070, u"0"},
    {kStatic, kCentredText, 45, 50, 30, 10, 1071, u"0"},
    {kStatic, kCentredText, 75, 50, 30, 10, 1072, u"0"},
    {kStatic, kCentredText, 105, 50, 30, 10, 1073, u"0"},
    {kButton, kDefaultButton, 7, 69, 45, 14, 1061, u"Reset"},
};
// WS_EX_CAPTIONOKBTN puts the OK button in the caption, so the only button inside, also the
// default one, is Reset.
constexpr DLGTEMPLATE kStatisticsDialog{kDialogStyle, WS_EX_CAPTIONOKBTN, 0, 0, 134, 90,
                                        u"Korvane Statistics", kStatisticsItems};

// The height of 60 for the drop-down list takes in its opened list, which is why it may reach past
// the dialog's 85 units (59 + 60 = 119). The template carries no entries for it, so they have to
// be added at run time.
constexpr DialogItemTemplate kPreferencesItems[] = {
    {kButton, kCheckBox, 5, 10, 80, 12, 1041, u"Play Sounds"},
    {kButton, kCheckBox, 5, 22, 80, 12, 1042, u"Display Startup Demo"},
    {kButton, kCheckBox, 5, 34, 80, 12, 1043, u"Confirm End Game"},
    {kButton, kCheckBox, 5, 46, 80, 12, 1044, u"Guest Mode"},
    {kStatic, kLeftText, 5, 61, 40, 12, -1, u"Game Style:"},
    {kComboBox, kDropDownList, 50, 59, 70, 60, 1046, nullptr},
};
constexpr DLGTEMPLATE kPreferencesDialog{kDialogStyle, WS_EX_CAPTIONOKBTN, 0, 0, 134, 85,
                                         u"Preferences", kPreferencesItems};

// The text lines start at 0 and are as wide as the dialog, 134, so centring them in their own
// boxes centres them in the dialog.
constexpr DialogItemTemplate kAboutItems[] = {
    {kStatic, kPicture, 30, 5, 40, 25, -1, u"BMP_ABOUT"},
    {kStatic, kCentredText, 0, 35, 134, 10, -1, u"Korvane v1.0.0"},
    {kStatic, kCentredText, 0, 45, 134, 10, -1, u"by the Korvane developers"},
    {kStatic, kCentredText, 0, 55, 134, 10, -1, u"The Korvane Project"},
    {kStatic, kCentredText, 0, 65, 134, 10, -1, u"korvane.example.org"},
};
constexpr DLGTEMPLATE kAboutDialog{kDialogStyle | WS_VISIBLE, 0, 0, 0, 134, 100, u"About Korvane",
                                   kAboutItems};

// Dialog ids are 20 apart and a dialog's control ids follow its own: 1060 owns 1061 to 1073. A
// dialog with 20 or more control ids would run into the next one's range.
constexpr DialogResource kDialogs[] = {
    {1000, &kScoreDialog},      {1020, &kAboutDialog},      {1040, &kPreferencesDialog},
    {1060, &kStatisticsDialog}, {1080, &kGuestScoreDialog},
};

}  // namespace

// The span points at kDialogs without copying it; the tables are constants with static storage, so
// the pointers stay valid for the whole run.
const std::span<const DialogResource> kProgramDialogs{kDialogs};

}  // namespace korvane
