// PLACEHOLDER until the text renderer lands.
#include "render/text_renderer.h"

TextRenderer::~TextRenderer() = default;
void TextRenderer::Create(GfxDevice* device, int32_t, std::unique_ptr<TextRenderer>& slot) {
  slot.reset();
  slot = std::make_unique<TextRenderer>();
  slot->device = device;
}
void TextRenderer::ReleaseDeviceObjects() {}
int32_t DrawText(std::u16string_view, SpriteBatch*, TextRenderer*, const TextLayout*, uint32_t, uint32_t) { return 1; }
