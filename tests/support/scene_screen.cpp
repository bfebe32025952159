/*
 * Draws a game's frames on the software device and answers questions about their pixels. The
 * constructor gives the game its sprite batch, text renderer and flat-coloured textures; each Draw
 * then clears the device, renders inside a device scene and ends in Keep, which stores the back
 * buffer in last_. Both overloads return a reference to last_, so a later Draw overwrites a frame
 * still held by the caller.
 */
#include "tests/support/scene_screen.h"

#include <algorithm>

#include "render/sprite_batch.h"
#include "render/text_renderer.h"

bool IsInk(uint32_t pixel) {
  return pixel == kTextBlack;
}

uint32_t ScreenPixels::At(int32_t x, int32_t y) const {
  // There is no range check: x must lie in [0, width) and y within the stored rows. In a frame 800
  // wide, (3, 2) is element 2 * 800 + 3 = 1603.
  return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

int32_t ScreenPixels::Count(ScreenRect rect, const std::function<bool(uint32_t)>& test) const {
  int32_t count = 0;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) count += test(At(x, y)) ? 1 : 0;
  }
  return count;
}

std::vector<bool> ScreenPixels::InkMask(ScreenRect rect) const {
  std::vector<bool> mask;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) mask.push_back(IsInk(At(x, y)));
  }
  return mask;
}

SceneScreen::SceneScreen(Game& game) : game_(game) {
  SpriteBatch::Create(device_.device, game_.spriteBatch);
  TextRenderer::Create(device_.device, GameFontHeight(), game_.textRenderer);
  // The town board's cell 1 (the labels) stays clear, so that the highlight under it shows through.
  std::vector<uint32_t> town(512 * 512, kTownBoardColour);
  // Clears the right half of each row, which is cell 1. For y = 1 that is texels 768 to 1023.
  for (size_t y = 0; y < 512; ++y)
    std::fill_n(town.begin() + static_cast<std::ptrdiff_t>(y * 512 + 256), 256, 0u);
  Put(0, device_.MakeTexture(512, 512, town), 256, 512);
  Put(1, device_.MakeSolidTexture(256, 256, kTownHighlightColour), 256, 256);
  std::vector<uint32_t> box(512 * 512, kMessageBoxLeftColour);
  // The two cells lie one above the other, so cell 1 starts at row 256.
  std::fill(box.begin() + 512 * 256, box.end(), kMessageBoxRightColour);
  Put(kSlotFramePieces, device_.MakeTexture(512, 512, box), 512, 256);
  Put(kSlotListPanel, device_.MakeSolidTexture(512, 512, kListPanelColour), 512, 512);
  Put(kSlotMenuPanel, device_.MakeSolidTexture(256, 256, kMenuPanelColour), 256, 256);
  std::vector<uint32_t> bars(512 * 64, kListBarColour);
  std::fill(bars.begin() + 512 * 32, bars.end(), kMenuBarColour);
  Put(kSlotBars, device_.MakeTexture(512, 64, bars), 512, 32);
  Put(kSlotPortrait, device_.MakeSolidTexture(128, 128, kPortraitColour), 128, 128);
}

SceneScreen::~SceneScreen() {
  // Runs before the members are destroyed, so the game lets go of its device resources while
  // device_ still exists.
  game_.ReleaseDeviceResources();
}

const ScreenPixels& SceneScreen::Draw() {
  device_.ClearFrame(kClearColour);
  device_.device->BeginScene();
  game_.Frame();
  device_.device->EndScene();
  return Keep();
}

const ScreenPixels& SceneScreen::Draw(const std::function<void(Canvas&)>& draw) {
  device_.ClearFrame(kClearColour);
  device_.device->BeginScene();
  game_.spriteBatch->Begin();
  Canvas canvas{*game_.spriteBatch, *game_.textRenderer, game_.textures};
  draw(canvas);
  game_.spriteBatch->End();
  device_.device->EndScene();
  return Keep();
}

void ExpectPixels(const ScreenPixels& frame, std::initializer_list<PixelColour> pixels) {
  for (const PixelColour& p : pixels) {
    EXPECT_EQ(frame.At(p.x, p.y), p.colour) << "(" << p.x << ", " << p.y << ") " << p.what;
  }
}

void ExpectInk(const ScreenPixels& frame, std::initializer_list<InkInRect> rects) {
  for (const InkInRect& r : rects) {
    const ScreenRect& a = r.rect;
    // The message tells what was found, the opposite of r.ink: where ink was expected, it says
    // there is none.
    EXPECT_EQ(frame.HasInk(a), r.ink) << "{" << a.left << ", " << a.top << ", " << a.right << ", " << a.bottom
                                      << "} " << (r.ink ? "has no ink" : "has ink") << ": " << r.what;
  }
}

void SceneScreen::ExpectSameInk(const ScreenPixels& frame, ScreenRect rect,
                                const std::function<void(Canvas&)>& texts, const char* what) {
  const std::vector<bool> ink = frame.InkMask(rect);  // frame may be the last frame, which Draw replaces
  const ScreenPixels& reference = Draw(texts);
  // Without this check, two rectangles with no text at all would have equal masks and pass.
  EXPECT_GT(reference.Ink(rect), 0) << what;
  EXPECT_TRUE(ink == reference.InkMask(rect)) << what;
}

void SceneScreen::Put(int slot, GfxTexture* texture, float cellWidth, float cellHeight) {
  game_.textures[static_cast<size_t>(slot)].Assign(texture, cellWidth, cellHeight);
  // Gives up the caller's hold on the texture once the slot has been assigned; a null texture has
  // nothing to release.
  if (texture != nullptr) texture->Release();
}

const ScreenPixels& SceneScreen::Keep() {
  last_.pixels = device_.device->BackBuffer();
  last_.width = static_cast<int32_t>(device_.device->BackBufferWidth());
  return last_;
}
