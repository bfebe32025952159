#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "os/system_services.h"
#include "render/bmp_reader.h"
#include "render/image_info.h"
#include "render/image_pixels.h"
#include "render/png_reader.h"
#include "render/texture.h"
#include "render/texture_loads.h"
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

// What the file says, and the two textures made from it. Nothing when no texture is to be made.
std::optional<PendingLoad> StartLoad(GfxDevice* device, std::u16string_view path) {
  if (device == nullptr) return std::nullopt;
  // Without what the file says there is nothing to create the textures from.
  const std::optional<ImageInfo> info = ReadImageInfo(path);
  if (!info) return std::nullopt;

  GfxTexture* staging = CreateImageTexture(device, *info, kPoolSystemMem);
  if (staging == nullptr) {
    ShowMessageBox(u"Failed", u"MB");
    return std::nullopt;
  }
  GfxTexture* result = CreateImageTexture(device, *info, kPoolDefault);
  if (result == nullptr) {
    ShowMessageBox(u"Failed", u"MB");
    staging->Release();
    return std::nullopt;
  }
  return PendingLoad{path, staging, result};
}

// Runs the file's reader into the staging texture. It touches no device state but that texture's own,
// so the loads of different files may fill at the same time. A reader that fails leaves the staging
// texture as it was, zero bytes where it wrote nothing; the caller does not hear of it.
void FillStaging(const PendingLoad& load) {
  switch (ImageFileTypeOf(load.path)) {
    case ImageFileType::Bmp:
      if (FileHandle file = OpenImageFile(load.path)) ReadBmpPixels(std::move(file), load.staging);
      break;
    case ImageFileType::Png:
      ReadPngPixels(load.path, load.staging);
      break;
    case ImageFileType::Tga:
      ReadTgaPixels(load.path, load.staging);
      break;
    case ImageFileType::Unknown:
      break;
  }
}

GfxTexture* FinishLoad(GfxDevice* device, const PendingLoad& load) {
  device->UpdateTexture(load.staging, load.result);
  load.staging->Release();
  return load.result;
}

}  // namespace

GfxTexture* LoadTexture(GfxDevice* device, std::u16string_view path) {
  const std::optional<PendingLoad> load = StartLoad(device, path);
  if (!load) return nullptr;
  FillStaging(*load);
  return FinishLoad(device, *load);
}

TextureLoads::TextureLoads(GfxDevice* device, std::vector<std::u16string> paths)
    : device_(device), paths_(std::move(paths)), records_(paths_.size()), loads_(paths_.size()) {
  // Each file's debugger lines and message boxes are kept apart and given out in the order of the
  // files, so that the output is the one of LoadTexture called on each in turn, on any number of
  // processors. The device calls that make and release textures stay on this thread, in file order.
  for (size_t i = 0; i < paths_.size(); ++i) {
    RecordedServices recorded(records_[i]);
    loads_[i] = StartLoad(device_, paths_[i]);
  }
  const size_t processors = std::thread::hardware_concurrency();
  if (processors < 2) return;  // Finish fills them all on this thread
  // Starting a thread takes a while: the first one starts the others, so that this thread can go on.
  const size_t helpers = std::min(processors, paths_.size());
  try {
    firstHelper_ = std::jthread([this, helpers] {
      otherHelpers_.reserve(helpers - 1);
      try {
        for (size_t t = 1; t < helpers; ++t) otherHelpers_.emplace_back([this] { FillRest(); });
      } catch (const std::system_error&) {
        // No more threads to be had: those started, and Finish, do the rest.
      }
      FillRest();
    });
  } catch (const std::system_error&) {
    // Not even one thread: Finish fills them all on this thread.
  }
}

TextureLoads::~TextureLoads() {
  for (GfxTexture* texture : Finish()) {
    if (texture != nullptr) texture->Release();
  }
}

void TextureLoads::FillRest() {
  for (size_t i = next_++; i < loads_.size(); i = next_++) {
    if (!loads_[i]) continue;
    RecordedServices recorded(records_[i]);
    FillStaging(*loads_[i]);
  }
}

std::vector<GfxTexture*> TextureLoads::Finish() {
  std::vector<GfxTexture*> textures(loads_.size(), nullptr);
  if (finished_) return textures;
  finished_ = true;
  FillRest();
  // The first helper has started all the others when it ends.
  if (firstHelper_.joinable()) firstHelper_.join();
  otherHelpers_.clear();  // joins them
  for (size_t i = 0; i < loads_.size(); ++i) {
    records_[i].Replay();
    if (loads_[i]) textures[i] = FinishLoad(device_, *loads_[i]);
  }
  return textures;
}

std::vector<GfxTexture*> LoadTextures(GfxDevice* device, const std::vector<std::u16string>& paths) {
  return TextureLoads(device, paths).Finish();
}
