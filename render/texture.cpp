#include "render/texture.h"

#include <cmath>

#include "render/sprite_batch.h"

Texture::~Texture() { Clear(); }

void Texture::Clear() {
  if (deviceTexture != nullptr) deviceTexture->Release();
  deviceTexture = nullptr;
  cellWidth = 0;
  cellHeight = 0;
  cellsPerRow = 0;
  cellCount = 0;
}

void Texture::Assign(GfxTexture* texture, float width, float height) {
  Clear();
  if (texture == nullptr) return;
  GfxSurfaceDesc desc{};
  if (texture->GetLevelDesc(0, &desc) == kGfxOk) {
    cellWidth = width;
    cellHeight = height;
    cellsPerRow = static_cast<int32_t>(std::trunc(static_cast<float>(desc.width) / cellWidth));
    cellCount = cellsPerRow * static_cast<int32_t>(std::trunc(static_cast<float>(desc.height) / cellHeight));
  }
  deviceTexture = texture;
  texture->AddRef();
}

void Texture::DrawCell(uint32_t cell, SpriteBatch& batch, float x, float y) const {
  if (deviceTexture == nullptr || cellsPerRow == 0 || batch.device == nullptr) return;
  const uint32_t perRow = static_cast<uint32_t>(cellsPerRow);
  const uint32_t column = cell % perRow;
  const uint32_t row = cell / perRow;
  const float left = std::trunc(static_cast<float>(column) * cellWidth);
  const float top = std::trunc(static_cast<float>(row) * cellHeight);
  const GfxRect source{static_cast<int32_t>(left), static_cast<int32_t>(top),
                       static_cast<int32_t>(std::trunc(left + cellWidth)),
                       static_cast<int32_t>(std::trunc(top + cellHeight))};
  batch.Draw(deviceTexture, source, x, y, 0, 0xFFFFFFFF);
}
