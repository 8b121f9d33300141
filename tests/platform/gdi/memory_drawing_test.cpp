// The graphics layer on its own, linked with the system layer alone: contexts over pixels an
// owner hands it, and memory contexts, with no window anywhere.
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plat::testing {
namespace {

// Checks drawing into pixels that the graphics layer does not own, then into bitmaps selected into
// memory contexts. An owner context is created with the callback Reach, which lends out the test's
// buffer when a call needs its pixels and refuses once the owner is marked dead. Reach finds that
// buffer through the global owner, so the fixture must set the pointer before anything draws.
// Results are compared as small text pictures, which show position and clipping at a glance.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kGrey = 0x808080;

// Pixels of the test's own, as a layer above would own them: 8 x 6, the context's (0, 0) at
// (1, 1), drawing allowed in `bounds` and seen in `visible` (buffer coordinates).
struct Owner {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(8 * 6, kWhite);
    // Right and bottom edges are exclusive. Together with visible this leaves x 1 to 5 and y 1 to
    // 4, the 5 x 4 block of the first picture.
    RECT bounds{1, 1, 7, 5};
    RECT visible{0, 0, 6, 6};
    bool alive = true;
    std::vector<bool> reaches;  // what each reach was for: true to draw, false to read
};
Owner* owner = nullptr;
const HWND kOwnerHandle = reinterpret_cast<HWND>(uintptr_t{7});

// Lends the buffer with a row length of 8 and the origin at (1, 1). The reach is recorded before
// the alive check, so a refused one is recorded too.
bool Reach(HWND handle, bool drawing, PixelTarget* t) {
    EXPECT_EQ(handle, kOwnerHandle);
    owner->reaches.push_back(drawing);
    if (!owner->alive) return false;
    *t = {owner->pixels.data(), 8, 1, 1, owner->bounds, owner->visible};
    return true;
}

// A buffer as text: '#' black, '+' grey, '.' anything else.
std::string Picture(const uint32_t* pixels, int32_t width, int32_t height) {
    std::string out;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The width doubles as the row length, so the buffer must have no padding between
            // rows.
            const uint32_t p = pixels[y * width + x];
            out += p == kBlack ? '#' : p == kGrey ? '+' : '.';
        }
        out += '\n';
    }
    return out;
}

class OwnerContexts : public ::testing::Test {
protected:
    // A member, so each test starts with a fresh white buffer and an empty list of reaches.
    Owner state;
    void SetUp() override { owner = &state; }
    void TearDown() override {
        ResetGdi();
        owner = nullptr;
    }
    std::string Shown() const { return Picture(state.pixels.data(), 8, 6); }
};

TEST_F(OwnerContexts, DrawOnlyWithinTheBoundsTheVisiblePartAndTheClip) {
    const HDC dc = CreateOwnerDC(Reach, kOwnerHandle, false);
    ASSERT_NE(dc, nullptr);
    // Far larger than the buffer on every side, so only the limits shape the result.
    const RECT everything{-1000, -1000, 1000, 1000};
    EXPECT_EQ(FillRect(dc, &everything, GetStockObject(BLACK_BRUSH)), 1);
    EXPECT_EQ(Shown(),
              "........\n"
              ".#####..\n"
              ".#####..\n"
              ".#####..\n"
              ".#####..\n"
              "........\n")
        << "the bounds end at x 7, what can be seen at x 6";
    // With the origin at (1, 1) this clip covers buffer x 2 to 3 and y 1 to 2. The grey fill
    // colours both rows, then the black line at y 0 covers buffer row 1 again, which leaves grey
    // only in row 2.
    ClipOwnerDC(dc, {1, 0, 3, 2});  // the context's own coordinates
    EXPECT_EQ(FillRect(dc, &everything, GetStockObject(GRAY_BRUSH)), 1);
    const POINT line[] = {{-5, 0}, {50, 0}};
    EXPECT_TRUE(Polyline(dc, line, 2));
    EXPECT_EQ(Shown(),
              "........\n"
              ".#####..\n"
              ".#++##..\n"
              ".#####..\n"
              ".#####..\n"
              "........\n");
    EXPECT_TRUE(ReleaseOwnerDC(dc));
}

TEST_F(OwnerContexts, ReachThePixelsEachTimeAndFailOnceTheOwnerIsGone) {
    const HDC dc = CreateOwnerDC(Reach, kOwnerHandle, true);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(IsPaintDC(dc));
    const HDC memory = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreatePixelBitmap(4, 4, kWhite);
    const HGDIOBJ previous = SelectObject(memory, bitmap);

    const RECT block{0, 0, 2, 2};
    EXPECT_EQ(FillRect(dc, &block, GetStockObject(BLACK_BRUSH)), 1);
    EXPECT_TRUE(BitBlt(memory, 0, 0, 4, 4, dc, 0, 0, SRCCOPY)) << "read back as a source";
    // Exactly two entries also show that creating the context and asking IsPaintDC reached for no
    // pixels.
    EXPECT_EQ(state.reaches, (std::vector<bool>{true, false})) << "drawn on, then read";

    // The pixel pointer is read again after the failed copy below, so the bitmap has to stay alive
    // until then.
    Surface copied{};
    ASSERT_TRUE(ResolveSurface(memory, &copied));
    EXPECT_EQ(Picture(copied.pixels, 4, 4), "##..\n##..\n....\n....\n");

    // From here Reach returns false, and each call reports that in its own way: 0 from FillRect
    // and DrawTextW, FALSE from Polyline and BitBlt.
    state.alive = false;
    RECT text{0, 0, 6, 4};
    EXPECT_EQ(FillRect(dc, &block, GetStockObject(GRAY_BRUSH)), 0);
    const POINT line[] = {{0, 0}, {5, 0}};
    EXPECT_FALSE(Polyline(dc, line, 2));
    EXPECT_EQ(DrawTextW(dc, u"Gone", -1, &text, DT_SINGLELINE), 0);
    EXPECT_FALSE(BitBlt(memory, 0, 0, 2, 2, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(Picture(copied.pixels, 4, 4), "##..\n##..\n....\n....\n") << "nothing was copied";

    EXPECT_FALSE(ReleaseOwnerDC(memory)) << "a memory context is deleted, not released";
    EXPECT_TRUE(ReleaseOwnerDC(dc));
    EXPECT_FALSE(ReleaseOwnerDC(dc)) << "released once";
    EXPECT_FALSE(IsPaintDC(dc));
    // GDI does not delete a bitmap that is still selected into a context, so the previous one goes
    // back first.
    SelectObject(memory, previous);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(memory));
}

TEST(MemoryContexts, DrawAndCopyWithNoWindowAnywhere) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreatePixelBitmap(6, 4, kWhite);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT fill{0, 0, 2, 4};
    EXPECT_EQ(FillRect(dc, &fill, GetStockObject(GRAY_BRUSH)), 1);
    const POINT line[] = {{2, 1}, {6, 1}};
    EXPECT_TRUE(Polyline(dc, line, 2));
    // Source x 1 to 3, y 0 to 1 lands on x 3 to 5, y 2 to 3. Row 0 gives "+..", row 1 gives "+##",
    // the right halves of the last two picture rows.
    EXPECT_TRUE(BitBlt(dc, 3, 2, 3, 2, dc, 1, 0, SRCCOPY)) << "within one bitmap";
    RECT text{0, 0, 6, 4};
    // DT_CALCRECT measures without drawing, so the picture below holds no ink from the text.
    EXPECT_EQ(DrawTextW(dc, u"x", -1, &text, DT_CALCRECT | DT_SINGLELINE), SystemFont().height);
    Surface s{};
    ASSERT_TRUE(ResolveSurface(dc, &s));
    EXPECT_EQ(s.hwnd, nullptr);
    EXPECT_EQ(Picture(s.pixels, 6, 4),
              "++....\n"
              "++####\n"
              "++.+..\n"
              "++.+##\n");
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // A plain TEST has no fixture to tear down, so the reset is done here.
    ResetGdi();
}

}  // namespace
}  // namespace plat::testing
