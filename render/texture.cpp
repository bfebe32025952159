#include "render/texture.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "render/sprite_batch.h"

namespace {

constexpr double kInt32Max = std::numeric_limits<int32_t>::max();

// trunc(extent / cell) as a count of whole cells; 0 when the cell size is not a positive number or the
// count would not fit, so that such a slot draws nothing instead of dividing by zero.
int32_t WholeCells(uint32_t extent, float cell) {
  if (!(cell > 0)) return 0;
  const double cells = std::trunc(static_cast<double>(static_cast<float>(extent) / cell));
  return cells <= kInt32Max ? static_cast<int32_t>(cells) : 0;
}

bool FitsInt32(float value) {
  return value >= -2147483648.0f && value < 2147483648.0f;
}

}  // namespace

Texture::~Texture() {
  Clear();
}

void Texture::Clear() {
  if (deviceTexture != nullptr) deviceTexture->Release();
  deviceTexture = nullptr;
  cellWidth = 0;
  cellHeight = 0;
  cellsPerRow = 0;
  cellCount = 0;
}

void Texture::Assign(GfxTexture* texture, float width, float height) {
  // The reference is taken before the old one is dropped, so that assigning the texture a slot already
  // holds never frees it.
  if (texture != nullptr) texture->AddRef();
  Clear();
  if (texture == nullptr) return;
  GfxSurfaceDesc desc{};
  if (texture->GetLevelDesc(0, &desc) == kGfxOk) {
    cellWidth = width;
    cellHeight = height;
    cellsPerRow = WholeCells(desc.width, width);
    const double count = static_cast<double>(cellsPerRow) * WholeCells(desc.height, height);
    cellCount = count <= kInt32Max ? static_cast<int32_t>(count) : std::numeric_limits<int32_t>::max();
  }
  deviceTexture = texture;
}

void Texture::DrawCell(uint32_t cell, SpriteBatch& batch, float x, float y) const {
  if (deviceTexture == nullptr || cellsPerRow <= 0 || batch.device == nullptr) return;
  const uint32_t perRow = static_cast<uint32_t>(cellsPerRow);
  const uint32_t column = cell % perRow;
  const uint32_t row = cell / perRow;
  const float left = std::trunc(static_cast<float>(column) * cellWidth);
  const float top = std::trunc(static_cast<float>(row) * cellHeight);
  const float right = std::trunc(left + cellWidth);
  const float bottom = std::trunc(top + cellHeight);
  // A cell so far down that its rectangle has no texel coordinates is not drawn.
  if (!FitsInt32(left) || !FitsInt32(top) || !FitsInt32(right) || !FitsInt32(bottom)) return;
  const GfxRect source{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                       static_cast<int32_t>(bottom)};
  batch.Draw(deviceTexture, source, x, y, 0, 0xFFFFFFFF);
}
