#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// One load between its device steps: the file's textures made, the staging one still to be filled.
struct PendingLoad {
  std::u16string_view path;
  GfxTexture* staging = nullptr;
  GfxTexture* result = nullptr;
};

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

// Calls fill(i) for every i below count, spread over the machine's processors, the calling thread
// among them; returns when all are done.
template <typename Fill>
void FillInParallel(size_t count, Fill fill) {
  const size_t threads = std::min<size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < count; i = next++) fill(i);
  };
  std::vector<std::jthread> helpers;
  helpers.reserve(threads > 0 ? threads - 1 : 0);
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
}

}  // namespace

GfxTexture* LoadTexture(GfxDevice* device, std::u16string_view path) {
  const std::optional<PendingLoad> load = StartLoad(device, path);
  if (!load) return nullptr;
  FillStaging(*load);
  return FinishLoad(device, *load);
}

std::vector<GfxTexture*> LoadTextures(GfxDevice* device, const std::vector<std::u16string>& paths) {
  // Each file's debugger lines and message boxes are kept apart and given out in the order of the
  // files, so that the output is the one of LoadTexture called on each in turn, on any number of
  // processors. The device calls that make and release textures stay on this thread, in file order.
  std::vector<ServiceRecord> records(paths.size());
  std::vector<std::optional<PendingLoad>> loads(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    RecordedServices recorded(records[i]);
    loads[i] = StartLoad(device, paths[i]);
  }
  FillInParallel(paths.size(), [&](size_t i) {
    if (!loads[i]) return;
    RecordedServices recorded(records[i]);
    FillStaging(*loads[i]);
  });
  std::vector<GfxTexture*> textures(paths.size(), nullptr);
  for (size_t i = 0; i < paths.size(); ++i) {
    records[i].Replay();
    if (loads[i]) textures[i] = FinishLoad(device, *loads[i]);
  }
  return textures;
}
