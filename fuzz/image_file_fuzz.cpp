// Image files as the game loads them: the first byte picks the kind (BMP, TGA or PNG, by the name the
// file gets), the rest are the file's bytes, loaded into a texture on the software device. Whatever
// the bytes, the load must end cleanly and leave nothing alive on the device.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/quiet_debug_output.h"
#include "os/system_services.h"
#include "render/texture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_device.h"

namespace {

// Message boxes would block a person; here they only count.
class SilentServices : public SystemServices {
 public:
  void ShowMessageBox(std::u16string_view, std::u16string_view) override {}
  void Sleep(uint32_t) override {}
};

constexpr const char16_t* kNames[] = {u"Data/fuzz.bmp", u"Data/fuzz.tga", u"Data/fuzz.png"};
constexpr const char* kNativeNames[] = {"Data/fuzz.bmp", "Data/fuzz.tga", "Data/fuzz.png"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const WorkingFolder folder;
  static QuietDebugOutput quiet;
  static SilentServices services;
  static SystemServices* previous = SetSystemServices(&services);
  static TestDevice test;
  (void)previous;
  if (size == 0) return 0;

  const size_t kind = data[0] % 3;
  std::FILE* file = std::fopen(kNativeNames[kind], "wb");
  if (file == nullptr) std::abort();
  if (size > 1 && std::fwrite(data + 1, 1, size - 1, file) != size - 1) std::abort();
  std::fclose(file);

  GfxTexture* texture = LoadTexture(test.device, kNames[kind]);
  if (texture != nullptr) {
    Texture slot;
    slot.Assign(texture, 32, 32);
    texture->Release();
  }
  if (!test.device->LiveObjects().empty()) std::abort();  // a loader leaked a device object
  return 0;
}
