// The handheld's services as the game calls them: windows and messages, drawing,
// resources, dialogs, common controls, files, sound, time and chance.
//
// This is the one door between the game and the host: the game includes nothing else of
// platform/. Names and numbers follow the handheld's published interface so the game reads
// as it was written; everything behind them is our own small window system, in four layers
// that each call only the ones below (platform/system < gdi < user < commctrl), with a back
// end below it (platform/headless for tests, platform/sdl for the desktop, platform/web for
// the page; backend.h).
//
// Widths: the handheld's LONG is 32 bits, so every integer type here has a fixed width;
// WPARAM and LPARAM are pointer-sized because they carry pointers; WCHAR is UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace plat {

// ---------------------------------------------------------------------------------------
// Integer and text types
using BOOL = int32_t;
using BYTE = uint8_t;
using SHORT = int16_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPVOID = void*;
using LPCVOID = const void*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// ---------------------------------------------------------------------------------------
// Handles. Each names an object of the window system; the objects are opaque to callers.
struct Window;
struct DeviceContext;
struct GdiObject;
struct Menu;
struct Module;
struct ResourceInfo;

using HWND = Window*;
using HDC = DeviceContext*;
using HGDIOBJ = GdiObject*;
using HBITMAP = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HPEN = HGDIOBJ;
using HICON = HGDIOBJ;
using HCURSOR = HGDIOBJ;
using HMENU = Menu*;
using HINSTANCE = const Module*;
using HRSRC = const ResourceInfo*;
using HGLOBAL = const void*;
using HANDLE = void*;

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t{-1});
// The common controls' own module, for their standard images.
inline const HINSTANCE HINST_COMMCTRL = reinterpret_cast<HINSTANCE>(intptr_t{-1});

// A resource named by number travels in a name pointer, as on the handheld.
inline LPCWSTR MAKEINTRESOURCEW(int id) {
    return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCWSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

inline WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
inline WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(MAKELPARAM(lo, hi)); }

// ---------------------------------------------------------------------------------------
// Geometry and records passed to the services
struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int32_t cbClsExtra;
    int32_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};

struct TBBUTTON {
    int32_t iBitmap;
    int32_t idCommand;
    BYTE fsState;
    BYTE fsStyle;
    DWORD_PTR dwData;
    INT_PTR iString;
};

struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize;
    void* pvImData;
};

struct SECURITY_ATTRIBUTES;
struct STARTUPINFOW;
struct PROCESS_INFORMATION;
struct OVERLAPPED;

// ---------------------------------------------------------------------------------------
// Message numbers
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_HIBERNATE = 0x03FF;
inline constexpr UINT WM_USER = 0x0400;

// Control messages
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;   // 1025
inline constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;  // 1033
inline constexpr UINT SB_SETPARTS = WM_USER + 4;       // 1028
inline constexpr UINT SB_SETTEXT = WM_USER + 11;       // 1035
inline constexpr UINT TB_ADDBUTTONS = WM_USER + 68;    // 1092
inline constexpr UINT TB_SETTOOLTIPS = WM_USER + 81;   // 1105

// Activation codes (low word of WM_ACTIVATE's wParam)
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;

// Virtual keys. A letter's key is its upper-case ASCII code ('A' to 'Z').
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;  // Alt
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F10 = 0x79;

// ---------------------------------------------------------------------------------------
// Window and control styles
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_EX_CAPTIONOKBTN = 0x80000000;
inline constexpr DWORD DS_MODALFRAME = 0x00000080;

inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_TYPEMASK = 0xF;
inline constexpr DWORD SS_LEFT = 0x0;
inline constexpr DWORD SS_CENTER = 0x1;
inline constexpr DWORD SS_BITMAP = 0xE;
inline constexpr DWORD SS_TYPEMASK = 0x1F;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x3;

inline constexpr int32_t CW_USEDEFAULT = INT32_MIN;

inline constexpr int32_t SW_HIDE = 0;
inline constexpr int32_t SW_SHOWNORMAL = 1;
inline constexpr int32_t SW_SHOW = 5;

// Dialog and message box answers and flags
inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t IDYES = 6;
inline constexpr int32_t IDNO = 7;
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;

// Menus
inline constexpr UINT MF_BYCOMMAND = 0x0;
inline constexpr UINT MF_ENABLED = 0x0;
inline constexpr UINT MF_GRAYED = 0x1;

// Toolbar buttons
inline constexpr BYTE TBSTYLE_BUTTON = 0x0;
inline constexpr BYTE TBSTYLE_SEP = 0x1;
inline constexpr BYTE TBSTATE_PRESSED = 0x2;
inline constexpr BYTE TBSTATE_ENABLED = 0x4;
inline constexpr int32_t IDB_STD_SMALL_COLOR = 0;
inline constexpr int32_t STD_UNDO = 3;
inline constexpr int32_t STD_PROPERTIES = 10;

// Common controls
inline constexpr DWORD ICC_BAR_CLASSES = 0x4;
inline constexpr DWORD ICC_COOL_CLASSES = 0x400;

// Input panel
inline constexpr UINT SPI_SETSIPINFO = 224;
inline constexpr UINT SPI_GETSIPINFO = 225;
inline constexpr DWORD SIPF_ON = 0x1;

// ---------------------------------------------------------------------------------------
// Drawing constants
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr int32_t WHITE_BRUSH = 0;
inline constexpr int32_t LTGRAY_BRUSH = 1;
inline constexpr int32_t GRAY_BRUSH = 2;
inline constexpr int32_t DKGRAY_BRUSH = 3;
inline constexpr int32_t BLACK_BRUSH = 4;
inline constexpr int32_t NULL_BRUSH = 5;
inline constexpr int32_t WHITE_PEN = 6;
inline constexpr int32_t BLACK_PEN = 7;

inline constexpr UINT DT_LEFT = 0x0;
inline constexpr UINT DT_TOP = 0x0;
inline constexpr UINT DT_CENTER = 0x1;
inline constexpr UINT DT_RIGHT = 0x2;
inline constexpr UINT DT_VCENTER = 0x4;
inline constexpr UINT DT_WORDBREAK = 0x10;
inline constexpr UINT DT_SINGLELINE = 0x20;
inline constexpr UINT DT_CALCRECT = 0x400;
inline constexpr UINT DT_NOPREFIX = 0x800;

// ---------------------------------------------------------------------------------------
// Files
inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
// 100-nanosecond intervals since 1 January 1601 (UTC).
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };
struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};
// What GetLastError reports after a file call failed.
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;

// Sound
inline constexpr UINT SND_SYNC = 0x0;
inline constexpr UINT SND_ASYNC = 0x1;
inline constexpr UINT SND_NODEFAULT = 0x2;

// ---------------------------------------------------------------------------------------
// Resources: read-only data of the program, as in the handheld's ROM. A module's
// resources are listed in one ResourceTable; an HINSTANCE points at the module.

// One entry of a text picture's palette: the character that stands for a pixel and its
// colour as 0xRRGGBB.
struct PaletteEntry {
    char symbol;
    uint32_t rgb;
};

// A bitmap kept as text: one character a pixel, rows separated by newlines (a leading
// newline is skipped), every character found in the palette.
struct BitmapResource {
    LPCWSTR name;  // null when the bitmap is known by number only
    int32_t id;    // 0 when it is known by name only
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;  // 1 or 4: the depth the picture is described with
    std::span<const PaletteEntry> palette;
    const char* picture;
};

// A menu item: a text with its command, or a separator (null text, id 0).
struct MenuItemResource {
    LPCWSTR text;
    UINT id;
};

struct MenuPopupResource {
    LPCWSTR title;
    std::span<const MenuItemResource> items;
};

struct MenuResource {
    int32_t id;
    std::span<const MenuPopupResource> popups;
};

// Control classes of dialog templates, by the handheld's class atoms.
enum class ControlClass : WORD {
    Button = 0x0080,
    Static = 0x0082,
    ComboBox = 0x0085,
};

// One control of a dialog template. Positions and sizes are in dialog units. For a
// bitmap static (SS_BITMAP) the text names the bitmap resource.
struct DialogItemTemplate {
    ControlClass windowClass;
    DWORD style;
    int16_t x;
    int16_t y;
    int16_t cx;
    int16_t cy;
    int32_t id;  // -1 for none
    LPCWSTR text;
};

struct DLGTEMPLATE {
    DWORD style;
    DWORD exStyle;
    int16_t x;
    int16_t y;
    int16_t cx;
    int16_t cy;
    LPCWSTR caption;
    std::span<const DialogItemTemplate> items;
};

struct DialogResource {
    int32_t id;
    const DLGTEMPLATE* dialogTemplate;
};

struct ResourceTable {
    std::span<const BitmapResource> bitmaps;
    std::span<const MenuResource> menus;
    std::span<const DialogResource> dialogs;
};

// A program module: what an HINSTANCE points at.
struct Module {
    const ResourceTable* resources;
};

// Resource types for FindResourceW
inline const LPCWSTR RT_BITMAP = MAKEINTRESOURCEW(2);
inline const LPCWSTR RT_MENU = MAKEINTRESOURCEW(4);
inline const LPCWSTR RT_DIALOG = MAKEINTRESOURCEW(5);

// ---------------------------------------------------------------------------------------
// Windows and messages
BOOL RegisterClassW(const WNDCLASSW* wc);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int32_t x,
                     int32_t y, int32_t width, int32_t height, HWND parent, HMENU menuOrId,
                     HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int32_t showCommand);
BOOL UpdateWindow(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, BOOL repaint);
HWND GetDlgItem(HWND parent, int32_t id);
HWND GetParent(HWND hwnd);
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
BOOL SetForegroundWindow(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
int32_t GetWindowTextW(HWND hwnd, LPWSTR buffer, int32_t maxCount);

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int32_t exitCode);
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Whether VK_SHIFT, VK_CONTROL or VK_MENU was held with the key whose message is being
// handled: the high bit (a negative value) when it was, 0 when not; 0 for every other key.
SHORT GetKeyState(int32_t virtualKey);

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);

// The keyboard frame: a frame the window system draws around a rectangle of a window's
// client area where it composes the screen, never into the window's pixels, so taking it
// away leaves exactly the picture the window drew. It marks where keys act (the board's
// cursor). One at a time: setting it on a window takes it off any other. Windows above
// cover it, it does not show while its window is disabled, and the next pen input takes
// it away. A null rectangle takes it away.
BOOL SetKeyboardFrame(HWND hwnd, const RECT* rect);
// TRUE while the frame is set on the window, with its rectangle in *rect (may be null).
BOOL GetKeyboardFrame(HWND hwnd, RECT* rect);
// A routine the window system calls, while the frame is set, just before it shows the
// screen (before a wait or a pause), so that the frame's owner can move or remove it when
// what it marks has changed meanwhile. Null for none.
void SetKeyboardFrameCheck(void (*check)());

// ---------------------------------------------------------------------------------------
// Drawing
HDC GetDC(HWND hwnd);
int32_t ReleaseDC(HWND hwnd, HDC hdc);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int32_t which);
BOOL BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
            int32_t sourceX, int32_t sourceY, DWORD rop);
BOOL Polyline(HDC hdc, const POINT* points, int32_t count);
int32_t FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int32_t DrawTextW(HDC hdc, LPCWSTR text, int32_t length, RECT* rect, UINT format);

// ---------------------------------------------------------------------------------------
// Resources and dialogs
HRSRC FindResourceW(HINSTANCE instance, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate,
                                HWND owner, DLGPROC dialogProc, LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL SetDlgItemTextW(HWND dialog, int32_t id, LPCWSTR text);
LRESULT SendDlgItemMessageW(HWND dialog, int32_t id, UINT message, WPARAM wParam, LPARAM lParam);
int32_t MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// ---------------------------------------------------------------------------------------
// Common controls: command bar, status bar, menus
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
HWND CommandBar_Create(HINSTANCE instance, HWND parent, int32_t id);
BOOL CommandBar_InsertMenubar(HWND commandBar, HINSTANCE instance, WORD menuId, WORD button);
int32_t CommandBar_AddBitmap(HWND commandBar, HINSTANCE instance, int32_t bitmapId,
                             int32_t imageCount, int32_t imageWidth, int32_t imageHeight);
// The same, with a loaded bitmap in place of a resource id (a null instance).
int32_t CommandBar_AddBitmap(HWND commandBar, HINSTANCE instance, HBITMAP bitmap,
                             int32_t imageCount, int32_t imageWidth, int32_t imageHeight);
HMENU CommandBar_GetMenu(HWND commandBar, WORD button);
int32_t CommandBar_Height(HWND commandBar);
HWND CreateStatusWindowW(LONG style, LPCWSTR text, HWND parent, UINT id);
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags);
// MF_GRAYED for a greyed item, 0 for an enabled one, (UINT)-1 when the item is not found.
UINT GetMenuState(HMENU menu, UINT id, UINT flags);

// ---------------------------------------------------------------------------------------
// Shell, sound, processes
BOOL SHSipInfo(UINT action, UINT param, void* info, UINT winIni);
BOOL sndPlaySoundW(LPCWSTR soundName, UINT flags);
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                    SECURITY_ATTRIBUTES* processAttributes, SECURITY_ATTRIBUTES* threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCWSTR currentDirectory, STARTUPINFOW* startupInfo,
                    PROCESS_INFORMATION* processInformation);

// ---------------------------------------------------------------------------------------
// Files. The device folder "\Windows\" is the program's data folder on the host.
HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode,
                   SECURITY_ATTRIBUTES* securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
              OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               OVERLAPPED* overlapped);
BOOL CloseHandle(HANDLE handle);
// Renames a file (or anything else of that name); fails with ERROR_ALREADY_EXISTS when the
// new name is taken, never replacing what is there.
BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName);
// What a name in the folder is, its times and size, without opening it (a link is not
// followed). Only GetFileExInfoStandard, into a WIN32_FILE_ATTRIBUTE_DATA.
BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID information);
// Removes a file (or anything else of that name but a folder).
BOOL DeleteFileW(LPCWSTR fileName);
// The error of the last file call that failed.
DWORD GetLastError();
// A line for whoever watches the program: on the desktop, on stderr.
void OutputDebugStringW(LPCWSTR text);

// ---------------------------------------------------------------------------------------
// Time, chance and text
void Sleep(DWORD milliseconds);
DWORD GetTickCount();
DWORD Random();
// One seedable generator of our own: the same non-negative sequence on every machine.
void srand(UINT seed);
int32_t rand();
// Formats "%d", "%ld" (both 32-bit signed), "%u", "%lu", "%s" (a wide string) and "%%".
// Writes at most 1024 characters including the terminator, as the handheld's did.
int32_t wsprintfW(LPWSTR buffer, LPCWSTR format, ...);

}  // namespace plat
