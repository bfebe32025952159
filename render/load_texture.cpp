#include <optional>
#include <utility>

#include "platform/system_services.h"
#include "render/bmp_reader.h"
#include "render/image_info.h"
#include "render/image_pixels.h"
#include "render/png_reader.h"
#include "render/texture.h"
#include "render/tga_reader.h"

namespace {

GfxTexture* CreateImageTexture(GfxDevice* device, const ImageInfo& info, GfxPool pool) {
  GfxTexture* texture = nullptr;
  if (device->CreateTexture(static_cast<uint32_t>(info.width), static_cast<uint32_t>(info.height),
                            static_cast<uint32_t>(info.levels), kUsageNone, info.format, pool,
                            &texture) != kGfxOk) {
    return nullptr;
  }
  return texture;
}

// A reader that fails leaves the staging texture as it was; the caller does not hear of it.
void FillFromFile(ImageFileType type, std::u16string_view path, GfxTexture* staging) {
  switch (type) {
    case ImageFileType::Bmp:
      if (FileHandle file = OpenImageFile(path)) ReadBmpPixels(std::move(file), staging);
      break;
    case ImageFileType::Png:
      ReadPngPixels(path, staging);
      break;
    case ImageFileType::Tga:
      ReadTgaPixels(path, staging);
      break;
    case ImageFileType::Unknown:
      break;
  }
}

}  // namespace

GfxTexture* LoadTexture(GfxDevice* device, std::u16string_view path) {
  if (device == nullptr) return nullptr;
  // Without what the file says there is nothing to create the textures from.
  const std::optional<ImageInfo> info = ReadImageInfo(path);
  if (!info) return nullptr;

  GfxTexture* staging = CreateImageTexture(device, *info, kPoolSystemMem);
  if (staging == nullptr) {
    ShowMessageBox(u"Failed", u"MB");
    return nullptr;
  }
  GfxTexture* result = CreateImageTexture(device, *info, kPoolDefault);
  if (result == nullptr) {
    ShowMessageBox(u"Failed", u"MB");
    staging->Release();
    return nullptr;
  }
  // What no reader fills stays zero bytes: in A8R8G8B8, transparent, so a broken image draws nothing.
  ClearPixels(staging);
  FillFromFile(ImageFileTypeOf(path), path, staging);
  device->UpdateTexture(staging, result);
  staging->Release();
  return result;
}
