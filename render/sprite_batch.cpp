// PLACEHOLDER until the sprite batch lands.
#include "render/sprite_batch.h"

SpriteBatch::~SpriteBatch() = default;
void SpriteBatch::Create(GfxDevice* device, std::unique_ptr<SpriteBatch>& slot) {
  slot.reset();
  slot = std::make_unique<SpriteBatch>();
  slot->device = device;
}
void SpriteBatch::Begin() { queue.clear(); }
void SpriteBatch::Draw(GfxTexture*, const GfxRect&, float, float, float, uint32_t) {}
void SpriteBatch::End() {}
void SpriteBatch::ReleaseDeviceObjects() { queue.clear(); }
