#include "device/retained_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "device/software_device.h"
#include "tests/support/quads.h"

namespace {

// The pixels of a grid covered by boxes, counting how many boxes cover each.
std::vector<int> Coverage(const std::vector<PixelArea>& boxes, int32_t size) {
  std::vector<int> covered(static_cast<size_t>(size * size), 0);
  for (const PixelArea& box : boxes) {
    for (int32_t y = std::max(box.top, 0); y < std::min(box.bottom, size); ++y) {
      for (int32_t x = std::max(box.left, 0); x < std::min(box.right, size); ++x) ++covered[y * size + x];
    }
  }
  return covered;
}

TEST(RetainedFrame, DisjointUnionCoversTheUnionOnceInBands) {
  constexpr int32_t kSize = 40;
  std::mt19937 random(7);
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<PixelArea> boxes(random() % 12);
    for (PixelArea& box : boxes) {
      const int32_t left = static_cast<int32_t>(random() % kSize),
                    top = static_cast<int32_t>(random() % kSize);
      // Some empty, some touching the grid's edge, most small.
      box = PixelArea{left, top, left + static_cast<int32_t>(random() % 15) - 2,
                      top + static_cast<int32_t>(random() % 15) - 2};
    }
    const std::vector<PixelArea> out = DisjointUnion(boxes);
    const std::vector<int> in = Coverage(boxes, kSize), once = Coverage(out, kSize);
    for (size_t i = 0; i < in.size(); ++i) {
      ASSERT_EQ(once[i], in[i] > 0 ? 1 : 0) << "trial " << trial << " pixel " << i;
    }
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_FALSE(out[i].Empty());
      if (i == 0) continue;
      EXPECT_TRUE(out[i - 1].top < out[i].top ||
                  (out[i - 1].top == out[i].top && out[i - 1].right <= out[i].left));
    }
  }
}

// A held draw standing for one whose pixels are told apart by its box and its tint alone.
HeldRectangle Held(PixelArea box, uint32_t tint = 0xFFFFFFFF) {
  HeldRectangle held{};
  held.box = box;
  held.shape.xs = box.left;
  held.shape.xe = box.right;
  held.shape.ys = box.top;
  held.shape.ye = box.bottom;
  held.pixels.constant = tint;
  held.key = (static_cast<uint64_t>(box.left) << 48) ^ (static_cast<uint64_t>(box.top) << 32) ^ tint;
  return held;
}

TEST(RetainedFrame, DifferingAreaIsTheDrawsWithoutAPartner) {
  const PixelArea whole{0, 0, 100, 100};
  const PixelArea a{0, 0, 10, 10}, b{20, 0, 30, 10}, c{40, 0, 50, 10}, d{0, 50, 10, 60}, e{60, 60, 70, 70};
  const HeldDraws before{Held(a), Held(b), Held(c), Held(d)};
  struct Case {
    std::string name;
    HeldDraws after;
    uint32_t clearColour;
    std::vector<PixelArea> differing;
  };
  const Case cases[] = {
      {"the same", before, 1, {}},
      {"one moved", {Held(a), Held(e), Held(c), Held(d)}, 1, {b, e}},
      {"one retinted", {Held(a), Held(b, 0xFF00FF00), Held(c), Held(d)}, 1, {b}},
      {"one taken out", {Held(a), Held(c), Held(d)}, 1, {b}},
      {"one put in", {Held(a), Held(b), Held(e), Held(c), Held(d)}, 1, {e}},
      {"two swapped", {Held(a), Held(c), Held(b), Held(d)}, 1, {b}},
      {"none left", {}, 1, {a, b, c, d}},
      {"another clear", before, 2, {whole}},
  };
  const FrameContent shown{true, 1, std::make_shared<HeldDraws>(before)};
  for (const Case& test : cases) {
    const std::vector<PixelArea> area = DifferingArea(shown, test.clearColour, test.after, whole);
    EXPECT_EQ(Coverage(area, 100), Coverage(DisjointUnion(test.differing), 100)) << test.name;
  }
  EXPECT_EQ(DifferingArea(FrameContent{}, 1, before, whole), std::vector<PixelArea>{whole});
  // So many changes that the search gives up: everything between the common start and end differs.
  HeldDraws many, changed;
  for (int32_t i = 0; i < 200; ++i) {
    many.push_back(Held(PixelArea{i % 90, i / 90, i % 90 + 5, i / 90 + 5}));
    changed.push_back(
        Held(PixelArea{i % 90, i / 90, i % 90 + 5, i / 90 + 5}, i % 2 == 0 ? 0xFF102030 : 0xFFFFFFFF));
  }
  const FrameContent manyShown{true, 1, std::make_shared<HeldDraws>(many)};
  std::vector<PixelArea> all;  // the last draw is the same in both and pairs off
  for (size_t i = 0; i + 1 < many.size(); ++i) all.push_back(many[i].box);
  EXPECT_EQ(Coverage(DifferingArea(manyShown, 1, changed, whole), 100), Coverage(DisjointUnion(all), 100));
}

// One frame of the retention sequences: the same sprites each time, with the changes asked for.
struct FrameChanges {
  uint32_t clear = 0xFF000000;
  float shift = 0;               // a part of the ring moved right
  bool glyphSwapped = false;     // one of the glyphs taken out, another put in elsewhere
  uint32_t tint = 0xFFFFFFFF;    // of the ring's part
  int writeBefore = -1;          // the dynamic texture written with this seed before the frame
  bool writtenDuring = false;    // the dynamic texture written while the scene is drawn, and drawn again
  bool partCleared = false;      // a part of the frame cleared, and drawn over
  bool generalPath = false;      // a turned quad
  bool alphaTestOff = false;     // a sprite drawn without the alpha test: every pixel writes depth
  bool depthAfterAPart = false;  // draws behind the depth of a scene drawn only in part
};

struct RetentionSequence {
  const char* mechanism;
  std::vector<FrameChanges> frames;
};

// Frames drawn over what the buffer shows give the pixels of frames drawn whole, frame after frame,
// for each way a frame can differ from the one before it; with two buffers the presenter shows them too.
TEST(RetainedFrame, FramesDrawnWhereTheyDifferHaveTheWholeFramesPixels) {
  std::vector<uint32_t> cells(64 * 64);
  for (uint32_t i = 0; i < cells.size(); ++i) {
    const uint32_t x = i % 64, y = i / 64, d = (x % 16 - 8) * (x % 16 - 8) + (y % 16 - 8) * (y % 16 - 8);
    cells[i] = (d < 20 ? 0xFF000000u : d < 40 ? 0x80000000u : 0u) | ((i * 2654435761u) & 0x00FFFFFFu);
  }
  const FrameChanges same{};
  const RetentionSequence sequences[] = {
      {"the same frame again", {same, same, same}},
      {"a sprite moved and back", {same, {.shift = 7}, {.shift = 7}, same}},
      {"draws taken out and put in", {same, {.glyphSwapped = true}, same}},
      {"a sprite retinted", {same, {.tint = 0xFF4080FF}, same}},
      {"a texture written between frames", {same, {.writeBefore = 1}, same}},
      {"a texture written while the scene is drawn", {same, {.writtenDuring = true}, same}},
      {"a part of the frame cleared", {same, {.partCleared = true}, same}},
      {"the general path", {same, {.generalPath = true}, same}},
      {"the clear's colour changed and back", {same, {.clear = 0xFF303030}, {.clear = 0xFF303030}, same}},
      {"depth read after a scene drawn in part", {same, {.depthAfterAPart = true}, same}},
      {"depth written by every pixel without the alpha test",
       {same, {.alphaTestOff = true}, same, {.depthAfterAPart = true}}},
      {"all of them in turn",
       {same,
        same,
        {.shift = 7},
        {.shift = 7, .glyphSwapped = true},
        {.tint = 0xFF4080FF},
        {.writeBefore = 1},
        {.writtenDuring = true},
        {.partCleared = true},
        {.generalPath = true},
        {.clear = 0xFF303030},
        {.clear = 0xFF303030},
        {.depthAfterAPart = true},
        {.alphaTestOff = true},
        same,
        {.depthAfterAPart = true},
        same}},
  };
  for (const RetentionSequence& sequence : sequences) {
    for (bool keepFrames : {true, false}) {
      std::vector<std::vector<uint32_t>> frames[2];
      for (bool retain : {false, true}) {
        Quads q;
        q.t.presenter.keepFrames = keepFrames;
        auto* device = static_cast<SoftwareDevice*>(q.t.device);
        device->raster.retainFrames = retain;
        q.UseSpriteBlending();
        GfxTexture* ring = q.Texture(64, 64, cells);
        GfxTexture* numbered = q.Texture(64, 64, Numbered(64, 64));
        GfxTexture* behind = q.Solid(64, 64, 0xFF20C040);
        GfxTexture* dynamic = q.Dynamic(64, 64);
        ASSERT_NE(dynamic, nullptr);
        auto write = [&](uint32_t seed) {
          std::vector<uint32_t> texels(cells.size());
          for (uint32_t i = 0; i < texels.size(); ++i)
            texels[i] = cells[(i + seed * 8) % cells.size()] ^ (seed * 0x00010203u);
          WriteTexelRows(dynamic, texels, 64, 0, 64);
        };
        write(0);
        q.t.device->EndScene();
        for (size_t frame = 0; frame < sequence.frames.size(); ++frame) {
          const FrameChanges& c = sequence.frames[frame];
          if (c.writeBefore >= 0) write(static_cast<uint32_t>(c.writeBefore));
          q.t.ClearFrame(c.clear);
          q.t.device->BeginScene();
          q.t.device->SetRenderState(kRsZFunc, kCmpLessEqual);
          q.t.device->SetRenderState(kRsAlphaTestEnable, 1);
          q.Draw(numbered, 0, 0, 64, 64, 300, 300);
          q.Draw(ring, 0, 0, 64, 64, 100, 100);
          q.Draw(ring, 8, 8, 40, 40, 140 + c.shift, 120, c.tint);
          for (int glyph = 0; glyph < 6; ++glyph) {
            if (c.glyphSwapped && glyph == 2) continue;  // taken out
            q.Draw(ring, 16 * (glyph % 4), 16, 16, 16, 200 + 16 * glyph, 400, 0xFF802010 + glyph);
          }
          if (c.glyphSwapped) q.Draw(ring, 0, 0, 16, 16, 500, 400);  // put in
          q.Draw(dynamic, 0, 0, 64, 64, 600, 100);
          if (c.writtenDuring) {
            write(2);
            q.Draw(dynamic, 0, 0, 64, 64, 630, 120);
          }
          if (c.partCleared) {
            const GfxRect part{90, 90, 170, 150};
            q.t.device->Clear(1, &part, kClearTarget, 0xFF0000FF, 1.0f, 0);
            q.Draw(ring, 0, 0, 32, 32, 100, 100);
          }
          if (c.generalPath) q.DrawWith(behind, TurnedWorld(0), Identity(), 0xFFFFFFFF);
          if (c.alphaTestOff) {
            q.t.device->SetRenderState(kRsAlphaTestEnable, 0);
            q.Draw(ring, 0, 0, 64, 64, 120, 110);
            q.t.device->SetRenderState(kRsAlphaTestEnable, 1);
          }
          if (c.depthAfterAPart) {
            // The depth the frame wrote, also under the sprites not filled again, shows a draw behind them.
            q.t.device->EndScene();
            q.t.device->BeginScene();
            q.Draw(behind, 0, 0, 64, 64, 90, 90, 0xFFFFFFFF, 4.5f);
            q.Draw(behind, 0, 0, 64, 64, 130, 120, 0xFFFFFFFF, 4.5f);
            q.t.device->SetRenderState(kRsZFunc, kCmpLess);
            q.Draw(behind, 0, 0, 64, 64, 180, 390);
          }
          q.t.device->EndScene();
          frames[retain].push_back(q.t.device->BackBuffer());
          q.t.device->Present();
          if (keepFrames) {
            EXPECT_TRUE(q.t.presenter.LastFrame() == frames[retain].back())
                << sequence.mechanism << ", frame " << frame;
          }
        }
        q.t.device->BeginScene();
      }
      for (size_t frame = 0; frame < sequence.frames.size(); ++frame) {
        EXPECT_TRUE(frames[1][frame] == frames[0][frame])
            << sequence.mechanism << ", frame " << frame << (keepFrames ? ", two buffers" : "");
      }
    }
  }
}

// A frame the same as the one the buffer shows fills nothing; one sprite moved fills where it was and
// where it is.
TEST(RetainedFrame, FillsOnlyWhereTheFramesDiffer) {
  Quads q;
  q.t.presenter.keepFrames = false;  // one buffer, which always shows the frame before
  auto* device = static_cast<SoftwareDevice*>(q.t.device);
  q.UseSpriteBlending();
  GfxTexture* numbered = q.Texture(64, 64, Numbered(64, 64));
  auto frame = [&](float x) {
    q.t.device->EndScene();
    q.t.device->Present();
    q.t.ClearFrame(0xFF000000);
    q.t.device->BeginScene();
    q.Draw(numbered, 0, 0, 64, 64, 10, 10);
    q.Draw(numbered, 0, 0, 32, 16, x, 200);
    q.t.device->EndScene();
    q.t.device->BeginScene();
    return device->retainedFill;
  };
  EXPECT_EQ(frame(100), 64u * 64u + 32u * 16u);  // over a clear of the same colour
  EXPECT_EQ(frame(100), 0u);
  EXPECT_EQ(frame(110), (32u + 10u) * 16u);
  EXPECT_EQ(frame(110), 0u);
}

}  // namespace
