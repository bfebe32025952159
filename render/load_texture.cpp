// PLACEHOLDER until the image readers land.
#include "render/texture.h"

GfxTexture* LoadTexture(GfxDevice*, std::u16string_view) { return nullptr; }
