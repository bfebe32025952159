// The one renderer of textured rectangles: every image cell and every character of the game ends here.
// Rectangles are queued between Begin and End and drawn at End, each as the unit quad placed by its own
// world matrix and cut from its texture by a texture-coordinate matrix.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "device/gfx_device.h"

// One queued rectangle. Holds no reference on its texture, which must live until the frame's End.
struct SpriteCommand {
  GfxTexture* texture;
  GfxMatrix world;
  GfxMatrix textureMatrix;
  uint32_t colour;  // 0xAARRGGBB tint multiplied into the texture colour
};

struct SpriteBatch {
  GfxVertexBuffer* vertexBuffer = nullptr;  // the unit quad, default pool
  GfxMatrix savedProjection{};
  GfxMatrix savedWorld{};
  GfxMatrix savedView{};
  std::vector<SpriteCommand> queue;
  GfxDevice* device = nullptr;  // not owned; null draws nothing

  SpriteBatch() = default;
  // Empties the queue and writes "Terminated - Destructor" to the debugger output. Does not release the
  // vertex buffer: ReleaseDeviceObjects does.
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  // Destroys any batch in slot, then makes a new one there; with a device it creates and fills the
  // unit quad's vertex buffer.
  static void Create(GfxDevice* device, std::unique_ptr<SpriteBatch>& slot);
  // Saves the transforms, sets up 2D drawing and empties the queue.
  void Begin();
  // Queues source rectangle (texels of level 0) with its top-left corner at screen pixel (x, y).
  void Draw(GfxTexture* texture, const GfxRect& source, float x, float y, float z, uint32_t colour);
  // Draws the queue in order and restores the saved transforms.
  void End();
  // Empties the queue and releases the vertex buffer (before a device Reset).
  void ReleaseDeviceObjects();
};
