// Several image files loaded into textures at once, decoded on the machine's processors.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "device/gfx_device.h"
#include "os/system_services.h"

// One load between its device steps: the file's textures made, the staging one still to be filled.
struct PendingLoad {
  std::u16string_view path;
  GfxTexture* staging = nullptr;
  GfxTexture* result = nullptr;
};

// LoadTexture on several files at once: the files' textures are made on construction, and the files
// are decoded on the machine's other processors while the caller goes on with other work. The
// textures, the debugger output and the message boxes are those of LoadTexture called on each path in
// turn, with all of the output given out by Finish.
class TextureLoads {
 public:
  TextureLoads(GfxDevice* device, std::vector<std::u16string> paths);
  // Finishes the loads if Finish was not called, and releases their textures.
  ~TextureLoads();
  TextureLoads(const TextureLoads&) = delete;
  TextureLoads& operator=(const TextureLoads&) = delete;

  // Waits for the decoding, helping with what is left, and returns the textures in the order of the
  // paths, each with one reference, null where LoadTexture would give none. Only the first call
  // returns textures.
  std::vector<GfxTexture*> Finish();

 private:
  void FillRest();

  GfxDevice* device_;
  std::vector<std::u16string> paths_;
  std::vector<ServiceRecord> records_;
  std::vector<std::optional<PendingLoad>> loads_;
  std::atomic<size_t> next_{0};  // the next load to fill
  std::jthread firstHelper_;
  std::vector<std::jthread> otherHelpers_;  // started by the first helper
  bool finished_ = false;
};

// TextureLoads on paths, finished at once.
std::vector<GfxTexture*> LoadTextures(GfxDevice* device, const std::vector<std::u16string>& paths);
