// Small image files written by the tests themselves, and a texture in plain memory to read them into.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "device/gfx_device.h"
#include "os/system_services.h"
#include "tests/support/temp_folder.h"

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Pixels are 0xAARRGGBB, top row first, `width` per row.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// An uncompressed 24-bit BMP of the picture (alpha dropped), rows padded to 4 bytes; bottom-up, or
// top-down with a negative height in the info header.
std::vector<uint8_t> BmpBytes(const Picture& picture, bool topDown = false);
// Offsets of BMP fields that tests patch.
constexpr size_t kBmpWidthOffset = 18;
constexpr size_t kBmpHeightOffset = 22;
constexpr size_t kBmpBitCountOffset = 28;
constexpr size_t kBmpCompressionOffset = 30;
constexpr size_t kBmpPixelOffsetOffset = 10;

// An uncompressed true-colour TGA of 24 or 32 bits, stored bottom-up.
std::vector<uint8_t> TgaBytes(const Picture& picture, int32_t bitsPerPixel);

void PutLittleEndian16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
void PutLittleEndian32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

// A PNG written with libpng: rows are the image's samples exactly as the format stores them.
struct PngImage {
  uint32_t width = 0;
  uint32_t height = 0;
  int colourType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint8_t> palette;       // red, green, blue per entry (palette images)
  std::vector<uint8_t> transparency;  // palette alphas, or one grey/RGB value as 16-bit big-endian samples
  bool interlaced = false;
};
std::vector<uint8_t> PngBytes(const PngImage& image);

// An RGBA (with alpha) or RGB 8-bit PNG of the picture.
std::vector<uint8_t> PngBytes(const Picture& picture, bool withAlpha);

// A texture whose level 0 lives in memory, with rows `pitch` bytes apart and every byte outside them
// kept at a guard value, so that a test sees any write outside the texels. Lock and GetLevelDesc can be
// made to fail.
class MemoryTexture : public GfxTexture {
 public:
  static constexpr uint8_t kGuard = 0xA5;
  static constexpr uint8_t kFill = 0x11;

  // Created with one reference; release it with Release().
  static MemoryTexture* Create(uint32_t width, uint32_t height, int32_t pitch = 0);

  uint32_t GetLevelCount() const override { return 1; }
  GfxResult GetLevelDesc(uint32_t level, GfxSurfaceDesc* desc) override;
  GfxResult LockRect(uint32_t level, GfxLockedRect* locked, const GfxRect* rect, uint32_t flags) override;
  GfxResult UnlockRect(uint32_t level) override;
  GfxResult GetSurfaceLevel(uint32_t, GfxSurface**) override { return kGfxInvalidCall; }

  uint32_t Pixel(int32_t x, int32_t y) const;  // 0xAARRGGBB
  Picture Contents() const;
  // True when no byte outside the texels changed and every texel still holds kFill bytes.
  bool Untouched() const;
  bool GuardsIntact() const;

  bool failLock = false;
  bool failLevelDesc = false;
  int32_t locks = 0;
  int32_t unlocks = 0;

 private:
  MemoryTexture(uint32_t width, uint32_t height, int32_t pitch);
  uint32_t width_, height_;
  int32_t pitch_;
  std::vector<uint8_t> bytes_;  // a guard row before and after the texels
};

// Releases a device object when it goes.
struct ReleaseDeleter {
  void operator()(GfxObject* object) const {
    if (object != nullptr) object->Release();
  }
};

// Pixels as "AARRGGBB " words, for comparisons that print readably.
std::string HexPixels(const std::vector<uint32_t>& pixels);

// Records the message boxes shown while it lives, instead of showing them.
class MessageBoxLog : public SystemServices {
 public:
  struct Box {
    std::u16string text;
    std::u16string caption;
    bool operator==(const Box&) const = default;
  };
  MessageBoxLog();
  ~MessageBoxLog() override;
  void ShowMessageBox(std::u16string_view text, std::u16string_view caption) override;
  void Sleep(uint32_t) override {}
  std::vector<Box> boxes;

 private:
  SystemServices* previous_;
};
