// What the device tells its presenter changed: every pixel that differs from the frame presented
// before lies in the rectangles it hands over, with one buffer or two, and little else does.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "device/software_device.h"
#include "tests/support/quads.h"
#include "tests/support/test_device.h"

namespace {

// One frame of a sequence. Its bound holds only against the step listed just before it, so
// inserting or reordering steps changes what the bounds must be.
struct Step {
  const char* what;
  uint32_t clear;
  std::function<void(Quads&)> draw;
  int64_t mostChanged;  // pixels the rectangles may cover at most; -1: exactly the whole frame
};

// Sums the areas one by one, so a pixel in two rectangles counts twice. The sum is a true pixel
// count only while the rectangles are disjoint, which the first test checks separately.
int64_t Covered(const std::vector<GfxRect>& rects) {
  int64_t pixels = 0;
  for (const GfxRect& r : rects) pixels += int64_t{r.right - r.left} * (r.bottom - r.top);
  return pixels;
}

// Right and bottom are exclusive: a rectangle from 100 to 142 holds x = 141 but not x = 142.
bool Inside(const std::vector<GfxRect>& rects, int32_t x, int32_t y) {
  for (const GfxRect& r : rects) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

TEST(PresentedChange, EveryDifferingPixelIsInTheChangedRectangles) {
  for (const bool keepFrames : {false, true}) {
    Quads q;
    q.t.presenter.keepFrames = keepFrames;
    q.UseSpriteBlending();
    GfxTexture* numbered = q.Texture(64, 64, Numbered(64, 64));
    GfxTexture* solid = q.Solid(32, 32, 0xFF20C040);
    // The steps open and close their own scenes, so the scene is ended here first and one is begun
    // again after the last step.
    q.t.device->EndScene();
    const auto scene = [&](float x, uint32_t tint) {
      // Captures by copy because the step runs after this call has returned, when x and tint are
      // gone.
      return [=](Quads& quads) {
        quads.Draw(numbered, 0, 0, 64, 64, 10, 10);
        quads.Draw(numbered, 0, 0, 32, 16, x, 200, tint);
        quads.Draw(solid, 0, 0, 32, 32, 700, 500);
      };
    };
    // The middle sprite is 32 by 16 and the only one that varies. Moved from x = 100 to 110, its
    // old and new places together span 100 to 142, hence 42 * 16. A tint changes it in place, 32 *
    // 16. From 110 to 300 the two places don't touch, hence 2 * 32 * 16.
    const std::vector<Step> steps = {
        {"the first frame", 0xFF000000, scene(100, 0xFFFFFFFF), -1},
        {"the same frame", 0xFF000000, scene(100, 0xFFFFFFFF), 0},
        {"a sprite moved", 0xFF000000, scene(110, 0xFFFFFFFF), 42 * 16},
        {"the same again", 0xFF000000, scene(110, 0xFFFFFFFF), 0},
        {"a sprite tinted", 0xFF000000, scene(110, 0xFF8040FF), 32 * 16},
        {"back and moved", 0xFF000000, scene(300, 0xFFFFFFFF), 2 * 32 * 16},
        {"another clear colour", 0xFF303030, scene(300, 0xFFFFFFFF), -1},
        {"a part cleared", 0xFF303030,
         [&](Quads& quads) {
           scene(300, 0xFFFFFFFF)(quads);
           const GfxRect part{400, 300, 450, 340};
           quads.t.device->Clear(1, &part, kClearTarget, 0xFF0000FF, 1.0f, 0);
         },
         800 * 600},  // the clear comes after held draws, which are then filled everywhere
        {"the general path", 0xFF303030,
         [&](Quads& quads) { quads.DrawWith(solid, TurnedWorld(0), Identity(), 0xFFFFFFFF); }, -1},
        {"sprites again", 0xFF303030, scene(300, 0xFFFFFFFF), -1},
        {"still", 0xFF303030, scene(300, 0xFFFFFFFF), 0},
    };
    std::vector<uint32_t> before;
    for (const Step& step : steps) {
      q.t.ClearFrame(step.clear);
      q.t.device->BeginScene();
      step.draw(q);
      q.t.device->EndScene();
      // Taken before Present, so these are the pixels the rectangles are judged against.
      const std::vector<uint32_t> frame = q.t.device->BackBuffer();
      ASSERT_EQ(q.t.device->Present(), kGfxOk);
      const std::vector<GfxRect>& changed = q.t.presenter.lastChanged;
      const auto what = ::testing::Message() << step.what << (keepFrames ? ", two buffers" : ", one buffer");
      // The upper bound catches rectangles that cover too much; the count of missed pixels below
      // catches those that cover too little.
      if (step.mostChanged < 0) {
        EXPECT_EQ(Covered(changed), 800 * 600) << what;
      } else {
        EXPECT_LE(Covered(changed), step.mostChanged) << what;
      }
      for (size_t a = 0; a < changed.size(); ++a) {
        EXPECT_TRUE(changed[a].left >= 0 && changed[a].top >= 0 && changed[a].right <= 800 &&
                    changed[a].bottom <= 600)
            << what;
        for (size_t b = a + 1; b < changed.size(); ++b) {
          // Two rectangles are apart when one ends at or before the other's start on either axis,
          // so a shared edge is no overlap.
          const bool apart = changed[a].right <= changed[b].left || changed[b].right <= changed[a].left ||
                             changed[a].bottom <= changed[b].top || changed[b].bottom <= changed[a].top;
          EXPECT_TRUE(apart) << what << ": rectangles " << a << " and " << b << " overlap";
        }
      }
      // The first frame has no predecessor to differ from.
      if (!before.empty()) {
        // Counted and checked once, so a bad step gives one failure instead of up to 480000.
        int32_t missed = 0;
        for (int32_t y = 0; y < 600; ++y) {
          for (int32_t x = 0; x < 800; ++x) {
            const size_t i = static_cast<size_t>(y * 800 + x);
            if (frame[i] != before[i] && !Inside(changed, x, y)) ++missed;
          }
        }
        EXPECT_EQ(missed, 0) << what;
      }
      before = frame;
    }
    q.t.device->BeginScene();
  }
}

int32_t Missed(const std::vector<GfxRect>& rects, const std::vector<uint32_t>& before,
               const std::vector<uint32_t>& after) {
  int32_t missed = 0;
  for (int32_t y = 0; y < 600; ++y) {
    for (int32_t x = 0; x < 800; ++x) {
      const size_t i = static_cast<size_t>(y * 800 + x);
      if (after[i] != before[i] && !Inside(rects, x, y)) ++missed;
    }
  }
  return missed;
}

// A texture that gains texels in rows no draw reads, as a glyph cache gains a glyph, changes nothing
// its other rows drew: only the draw of the new rows, shifting the rest down the list, is changed. Texels
// rewritten where draws read them change those draws.
TEST(PresentedChange, TexelsWrittenElsewhereInATextureLeaveItsDrawsUnchanged) {
  struct Case {
    const char* what;
    int32_t writtenTop, writtenBottom;  // the rows written before the second frame
    int64_t mostChanged;
  };
  // Rows 32 to 48 are read only by the added draw, so one 16 by 16 cell may change. Rows 0 to 16
  // are read by the four old draws; with the added one that makes five cells, 1280 pixels.
  const std::vector<Case> cases = {
      {"rows no draw read", 32, 48, 16 * 16},
      {"rows the draws read", 0, 16, 5 * 16 * 16},
  };
  for (const Case& c : cases) {
    for (const bool keepFrames : {false, true}) {
      Quads q;
      q.t.presenter.keepFrames = keepFrames;
      q.UseSpriteBlending();
      GfxTexture* atlas = q.Dynamic(64, 64);
      ASSERT_NE(atlas, nullptr);
      WriteTexelRows(atlas, Numbered(64, 64), 64, 0, 64);
      q.t.device->EndScene();
      const auto frame = [&](bool withNew) {
        q.t.ClearFrame(0xFF000000);
        q.t.device->BeginScene();
        for (int32_t i = 0; i < 3; ++i) {
          q.Draw(atlas, 16 * i, 0, 16, 16, 100.0f + 40 * i, 100);
          // Placed second rather than last, so the three draws after it each move one place down
          // the list while their pixels stay the same.
          if (withNew && i == 0) q.Draw(atlas, 0, 32, 16, 16, 100, 300);
        }
        q.Draw(atlas, 48, 0, 16, 16, 300, 100);
        q.t.device->EndScene();
        std::vector<uint32_t> pixels = q.t.device->BackBuffer();
        // EXPECT rather than ASSERT, which returns without a value and so can't be used in a
        // lambda that returns pixels.
        EXPECT_EQ(q.t.device->Present(), kGfxOk);
        return pixels;
      };
      // Drawn twice so that the frame under test follows one that merely repeated its predecessor.
      frame(false);
      const std::vector<uint32_t> before = frame(false);
      std::vector<uint32_t> written(64 * 64, 0xFF4080C0u);
      WriteTexelRows(atlas, written, 64, c.writtenTop, c.writtenBottom);
      const std::vector<uint32_t> after = frame(true);
      const std::vector<GfxRect>& changed = q.t.presenter.lastChanged;
      const auto what = ::testing::Message() << c.what << (keepFrames ? ", two buffers" : ", one buffer");
      EXPECT_EQ(Missed(changed, before, after), 0) << what;
      // Guards against an empty comparison: if the new frame equalled the old one, nothing would
      // be missed even with no rectangles.
      EXPECT_GT(Covered(changed), 0) << what;
      EXPECT_LE(Covered(changed), c.mostChanged) << what;
      q.t.device->BeginScene();
    }
  }
}

// A present the display refused, and a Reset, leave nothing known: the next frame is changed all over.
TEST(PresentedChange, AfterALostPresentAndAResetTheWholeFrameChanged) {
  TestDevice t;
  // Draws nothing, so successive frames hold the same pixels and only the loss and the reset can
  // make one count as changed.
  const auto frame = [&] {
    t.ClearFrame(0xFF000000);
    t.device->BeginScene();
    t.device->EndScene();
    return t.device->Present();
  };
  ASSERT_EQ(frame(), kGfxOk);
  ASSERT_EQ(frame(), kGfxOk);
  // Shows that the device could compare frames before the loss; without this the full change later
  // would prove little.
  EXPECT_TRUE(t.presenter.lastChanged.empty());
  t.LoseAtNextPresent();
  EXPECT_EQ(frame(), kGfxDeviceLost);
  ASSERT_TRUE(t.ResetDevice());
  ASSERT_EQ(frame(), kGfxOk);
  EXPECT_EQ(Covered(t.presenter.lastChanged), 800 * 600);
  // One successful present is enough to make the next identical frame count as unchanged again.
  ASSERT_EQ(frame(), kGfxOk);
  EXPECT_TRUE(t.presenter.lastChanged.empty());
}

}  // namespace
