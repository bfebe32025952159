// Textured quads on a test device, set up and placed as the game's renderer places its sprites, for
// tests that look at the pixels of the software device.
#pragma once

#include <cstdint>
#include <vector>

#include "device/gfx_device.h"
#include "tests/support/test_device.h"

GfxMatrix Identity();

// The 2D set-up of the game's renderer: an 800 by 600 orthographic view with the origin in the
// middle, and a unit quad placed and cut by matrices.
GfxMatrix Orthographic();

// A world matrix turning the unit quad 45 degrees, to 100 pixels across, at depth: the general path.
GfxMatrix TurnedWorld(float depth);

// A device with the sprite vertex buffer bound and a scene begun; the scene is ended, and every
// texture made through it released, at destruction.
class Quads {
 public:
  explicit Quads(GfxFormat backBuffer = kFormatX8R8G8B8);
  ~Quads();
  Quads(const Quads&) = delete;
  Quads& operator=(const Quads&) = delete;

  GfxTexture* Texture(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);
  GfxTexture* Solid(uint32_t width, uint32_t height, uint32_t colour);
  // A width x height texture with alpha in the default pool that can be locked; null on failure.
  GfxTexture* Dynamic(uint32_t width, uint32_t height);
  void UseSpriteBlending();

  // Draws source rectangle (left, top, w, h) of texture with its top-left corner at (x, y), placed as
  // the renderer places it: world translation trunc(x + (w - 800) / 2), trunc(-y - (h - 600) / 2).
  void Draw(GfxTexture* texture, int32_t left, int32_t top, int32_t w, int32_t h, float x, float y,
            uint32_t colour = 0xFFFFFFFF, float depthOffset = 0);
  void DrawWith(GfxTexture* texture, const GfxMatrix& world, const GfxMatrix& cut, uint32_t colour);

  // The pixels of the rectangle [x0, x1) x [y0, y1) that differ from colour.
  int32_t CountOtherThan(uint32_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;

  TestDevice t;
  GfxVertexBuffer* buffer = nullptr;
  std::vector<GfxTexture*> textures;
};

// Writes rows [top, bottom) of texels (width to a row, top row first) into texture through a lock of
// those rows; a lock that fails fails the test.
void WriteTexelRows(GfxTexture* texture, const std::vector<uint32_t>& texels, uint32_t width, int32_t top,
                    int32_t bottom);

// A texel naming its own column and row, never the black of the clear.
uint32_t Named(uint32_t x, uint32_t y);
// A width x height texture's texels, each Named after its place.
std::vector<uint32_t> Numbered(uint32_t width, uint32_t height);
