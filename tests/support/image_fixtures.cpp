/*
 * Encodes pictures as BMP, TGA and PNG bytes in memory, the first two field by field and the third
 * through libpng. The Picture form of PngBytes just lays out samples and hands them to the
 * PngImage form, which does the encoding. MemoryTexture surrounds its texels with guard bytes and
 * counts locks and unlocks, so a test can check a reader's writes and its pairing of calls
 * afterwards. MessageBoxLog stands in for the current system services while it lives, so nested
 * logs must end in the reverse order of their making.
 */
#include "tests/support/image_fixtures.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "os/utf.h"

// Binary mode keeps bytes of value 10 from being expanded to line ends on platforms that do so. An
// existing file is replaced.
void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Overwrites bytes that are already there: at() throws std::out_of_range when the buffer is too
// short, and nothing grows. 0x1234 is stored as 34 12.
void PutLittleEndian16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  bytes.at(offset) = static_cast<uint8_t>(value);
  bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void PutLittleEndian32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  PutLittleEndian16(bytes, offset, static_cast<uint16_t>(value));
  PutLittleEndian16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

namespace {

// Takes the low three bytes of 0xAARRGGBB in memory order and drops alpha: 0xFF102030 is appended
// as 30 20 10.
void PutBgr(std::vector<uint8_t>& bytes, uint32_t pixel) {
  bytes.push_back(static_cast<uint8_t>(pixel));
  bytes.push_back(static_cast<uint8_t>(pixel >> 8));
  bytes.push_back(static_cast<uint8_t>(pixel >> 16));
}

}  // namespace

std::vector<uint8_t> BmpBytes(const Picture& picture, bool topDown) {
  // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes and gets 16, a width of 4
  // needs 12 and keeps 12.
  const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t{3};
  // A 14-byte file header and a 40-byte info header. Fields not set below stay 0, among them the
  // compression, where 0 means uncompressed.
  std::vector<uint8_t> bytes(54, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLittleEndian32(bytes, 2, static_cast<uint32_t>(54 + stride * picture.height));
  PutLittleEndian32(bytes, kBmpPixelOffsetOffset, 54);
  PutLittleEndian32(bytes, 14, 40);
  PutLittleEndian32(bytes, kBmpWidthOffset, static_cast<uint32_t>(picture.width));
  // The cast keeps the two's complement bits, so a top-down height of 2 is stored as 0xFFFFFFFE,
  // which reads back as -2.
  PutLittleEndian32(bytes, kBmpHeightOffset,
                    static_cast<uint32_t>(topDown ? -picture.height : picture.height));
  PutLittleEndian16(bytes, 26, 1);
  PutLittleEndian16(bytes, kBmpBitCountOffset, 24);
  for (int32_t row = 0; row < picture.height; ++row) {
    const int32_t y = topDown ? row : picture.height - 1 - row;
    // Padding is measured from the row's own start. The 54 header bytes are not a multiple of 4,
    // so aligning the total size would pad the rows wrongly.
    const size_t start = bytes.size();
    for (int32_t x = 0; x < picture.width; ++x) PutBgr(bytes, picture.pixels[y * picture.width + x]);
    // Padding bytes that a reader must skip, not show.
    while (bytes.size() - start < stride) bytes.push_back(0xEE);
  }
  return bytes;
}

std::vector<uint8_t> TgaBytes(const Picture& picture, int32_t bitsPerPixel) {
  // Type 2 in byte 2 is uncompressed true colour. Byte 17 stays 0, which puts the origin at the
  // bottom left, so the rows below are written last to first. TGA rows have no padding.
  std::vector<uint8_t> bytes(18, 0);
  bytes[2] = 2;
  PutLittleEndian16(bytes, 12, static_cast<uint16_t>(picture.width));
  PutLittleEndian16(bytes, 14, static_cast<uint16_t>(picture.height));
  bytes[16] = static_cast<uint8_t>(bitsPerPixel);
  for (int32_t y = picture.height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      const uint32_t pixel = picture.pixels[y * picture.width + x];
      PutBgr(bytes, pixel);
      if (bitsPerPixel == 32) bytes.push_back(static_cast<uint8_t>(pixel >> 24));
    }
  }
  return bytes;
}

namespace {

// libpng calls this for each piece of output; the io pointer is the vector given to
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Must be passed even though it does nothing: given no flush function, libpng falls back to one
// that takes the io pointer for a FILE.
void NoFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> PngBytes(const PngImage& image) {
  // Everything with a destructor exists before setjmp, so that a jump back skips none of it.
  std::vector<uint8_t> out;
  std::vector<png_color> palette;
  // Takes whole triples, so 7 palette bytes give two entries and the last byte is ignored.
  for (size_t i = 0; i + 2 < image.palette.size(); i += 3) {
    palette.push_back({image.palette[i], image.palette[i + 1], image.palette[i + 2]});
  }
  std::vector<png_bytep> rows;
  // libpng wants non-const row pointers even for writing. They point into the image's own rows,
  // with no copy made.
  for (const std::vector<uint8_t>& row : image.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  png_color_16 value{};
  if (!image.transparency.empty() && image.colourType != PNG_COLOR_TYPE_PALETTE) {
    // Joins two bytes, high one first: 01 02 becomes 0x0102. Too few bytes make at() throw, here
    // still before libpng holds anything that would need freeing.
    auto sample = [&](size_t i) {
      return static_cast<png_uint_16>(image.transparency.at(2 * i) << 8 | image.transparency.at(2 * i + 1));
    };
    if (image.colourType == PNG_COLOR_TYPE_GRAY) {
      value.gray = sample(0);
    } else {
      value.red = sample(0);
      value.green = sample(1);
      value.blue = sample(2);
    }
  }

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // No error handler was given, so a libpng error jumps back here with a nonzero result. The
  // structs are freed before the throw because no destructor owns them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG fixture could not be written");
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colourType,
               image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The palette and transparency must be set before png_write_info, which writes those chunks
  // ahead of the pixels.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!image.transparency.empty()) {
    if (image.colourType == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, image.transparency.data(), static_cast<int>(image.transparency.size()),
                   nullptr);
    } else {
      png_set_tRNS(png, info, nullptr, 0, &value);
    }
  }
  png_write_info(png, info);
  // Reads one pointer per line of image.height, so the image must bring at least that many rows.
  // It also makes the Adam7 passes itself when interlacing is on.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Samples go in as red, green, blue, the reverse of the BMP order: 0x80102030 gives 10 20 30, then
// 80 with alpha. The bit depth keeps its default of 8.
std::vector<uint8_t> PngBytes(const Picture& picture, bool withAlpha) {
  PngImage image;
  image.width = static_cast<uint32_t>(picture.width);
  image.height = static_cast<uint32_t>(picture.height);
  image.colourType = withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  for (int32_t y = 0; y < picture.height; ++y) {
    std::vector<uint8_t> row;
    for (int32_t x = 0; x < picture.width; ++x) {
      const uint32_t pixel = picture.pixels[y * picture.width + x];
      row.push_back(static_cast<uint8_t>(pixel >> 16));
      row.push_back(static_cast<uint8_t>(pixel >> 8));
      row.push_back(static_cast<uint8_t>(pixel));
      if (withAlpha) row.push_back(static_cast<uint8_t>(pixel >> 24));
    }
    image.rows.push_back(row);
  }
  return PngBytes(image);
}

// A pitch of 0 asks for the default, 12 bytes wider than the texels: a width of 10 gives 52,
// leaving 12 guard bytes at the end of each row.
MemoryTexture* MemoryTexture::Create(uint32_t width, uint32_t height, int32_t pitch) {
  return new MemoryTexture(width, height, pitch != 0 ? pitch : static_cast<int32_t>(width * 4 + 12));
}

// Fills the whole buffer with guards first, then overwrites just the texels. The y + 1 steps over
// the leading guard row.
MemoryTexture::MemoryTexture(uint32_t width, uint32_t height, int32_t pitch)
    : width_(width),
      height_(height),
      pitch_(pitch),
      bytes_(static_cast<size_t>(pitch) * (height + 2), kGuard) {
  for (uint32_t y = 0; y < height_; ++y) {
    std::fill_n(bytes_.begin() + static_cast<ptrdiff_t>((y + 1) * pitch_), width_ * 4, kFill);
  }
}

GfxResult MemoryTexture::GetLevelDesc(uint32_t level, GfxSurfaceDesc* desc) {
  if (level != 0 || failLevelDesc) return kGfxInvalidCall;
  *desc = {kFormatA8R8G8B8, 0, kPoolSystemMem, width_, height_};
  return kGfxOk;
}

// Accepts a lock of the whole of level 0, one at a time; a refused lock leaves the counts alone.
// The bits start one pitch into the buffer, behind the guard row.
GfxResult MemoryTexture::LockRect(uint32_t level, GfxLockedRect* locked, const GfxRect* rect, uint32_t) {
  if (level != 0 || rect != nullptr || failLock || locks != unlocks) return kGfxInvalidCall;
  ++locks;
  locked->pitch = pitch_;
  locked->bits = bytes_.data() + pitch_;
  return kGfxOk;
}

GfxResult MemoryTexture::UnlockRect(uint32_t level) {
  if (level != 0 || locks == unlocks) return kGfxInvalidCall;
  ++unlocks;
  return kGfxOk;
}

// Builds the value byte by byte, so it does not depend on the host's byte order. The position is
// not checked and must lie inside the texture.
uint32_t MemoryTexture::Pixel(int32_t x, int32_t y) const {
  const uint8_t* p = bytes_.data() + static_cast<size_t>(y + 1) * pitch_ + static_cast<size_t>(x) * 4;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

Picture MemoryTexture::Contents() const {
  Picture picture{static_cast<int32_t>(width_), static_cast<int32_t>(height_), {}};
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) picture.pixels.push_back(Pixel(x, y));
  }
  return picture;
}

// Splits each offset into row and column: at width 10 and pitch 52, columns 0..39 of rows
// 1..height are texels, and the rest must still be guards.
bool MemoryTexture::GuardsIntact() const {
  for (size_t i = 0; i < bytes_.size(); ++i) {
    const size_t row = i / static_cast<size_t>(pitch_);
    const size_t column = i % static_cast<size_t>(pitch_);
    const bool texel = row >= 1 && row <= height_ && column < width_ * 4;
    if (!texel && bytes_[i] != kGuard) return false;
  }
  return true;
}

bool MemoryTexture::Untouched() const {
  if (!GuardsIntact()) return false;
  for (uint32_t y = 0; y < height_; ++y) {
    for (uint32_t x = 0; x < width_; ++x) {
      // Four kFill bytes as one pixel; the two must change together.
      if (Pixel(static_cast<int32_t>(x), static_cast<int32_t>(y)) != 0x11111111u) return false;
    }
  }
  return true;
}

std::string HexPixels(const std::vector<uint32_t>& pixels) {
  std::string text;
  char word[16];
  for (uint32_t pixel : pixels) {
    std::snprintf(word, sizeof word, "%08X ", pixel);
    text += word;
  }
  return text;
}

// Keeps what SetSystemServices returned, for the destructor to put back.
MessageBoxLog::MessageBoxLog() : previous_(SetSystemServices(this)) {}
MessageBoxLog::~MessageBoxLog() {
  SetSystemServices(previous_);
}

// Copies both views, since the caller's text may be gone by the time a test reads the log.
void MessageBoxLog::ShowMessageBox(std::u16string_view text, std::u16string_view caption) {
  boxes.push_back({std::u16string(text), std::u16string(caption)});
}
