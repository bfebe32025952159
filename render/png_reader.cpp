#include "render/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <optional>
#include <vector>

#include "os/system_services.h"
#include "render/image_file.h"
#include "render/image_pixels.h"

namespace {

constexpr size_t kSignatureSize = 8;

void ReportMissingFile() {
  WriteDebugOutput(u"LoadPng : No File\n");
  WriteDebugOutput(u"\n");
}

// Everything one decode holds. Its destructor frees what was made on every way out, including the
// return through setjmp after a libpng error, which unwinds nothing by itself.
struct PngSession {
  FileHandle file;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  std::optional<LockedPixels> pixels;

  // Set while the rows of a plain image are being read into a texture locked without its old content.
  bool sequentialRows = false;

  PngSession() = default;
  PngSession(const PngSession&) = delete;
  PngSession& operator=(const PngSession&) = delete;
  ~PngSession() {
    // Rows before the one libpng was reading when it failed are complete; the rest hold nothing yet.
    if (pixels && pixels->Ok() && sequentialRows && png != nullptr)
      pixels->ClearRowsFrom(static_cast<int32_t>(png_get_current_row_number(png)));
    pixels.reset();
    DestroyStructures();
  }

  void DestroyStructures() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    png = nullptr;
    info = nullptr;
  }
};

// Opens the file and checks its signature. png_sig_cmp is libpng 1.6's signature check.
bool OpenPng(std::u16string_view path, PngSession& session) {
  session.file = OpenImageFile(path);
  if (!session.file) {
    ReportMissingFile();
    return false;
  }
  png_byte signature[kSignatureSize];
  return ReadBytes(session.file.get(), signature, kSignatureSize) &&
         png_sig_cmp(signature, 0, kSignatureSize) == 0;
}

// The version text must be the one of the library the game is built with: libpng 1.6 refuses a
// structure asked for with the text of another series. No error or warning callbacks: errors come back
// through setjmp.
bool CreateStructures(PngSession& session) {
  session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (session.png == nullptr) return false;
  session.info = png_create_info_struct(session.png);
  if (session.info == nullptr) return false;
  // A lying header is refused by png_read_info before any row is allocated.
  png_set_user_limits(session.png, kMaxImageSide, kMaxImageSide);
  // Every chunk's CRC already guards the compressed bytes; zlib's second checksum over the inflated
  // ones would cost a fifth of the decoding.
  png_set_option(session.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  return true;
}

void StartReading(PngSession& session) {
  png_init_io(session.png, session.file.get());
  png_set_sig_bytes(session.png, kSignatureSize);
  png_read_info(session.png, session.info);
}

// The calls below run between setjmp and a possible longjmp out of libpng: they hold no object with a
// destructor, which the jump would skip; all state lives in the session.

bool ReadHeader(PngSession& session, ImageInfo& info) {
  if (setjmp(png_jmpbuf(session.png))) return false;
  StartReading(session);
  info.width = static_cast<int32_t>(png_get_image_width(session.png, session.info));
  info.height = static_cast<int32_t>(png_get_image_height(session.png, session.info));
  return true;
}

// Brings every colour type and depth to 8-bit blue, green, red, alpha.
void SetTransformations(png_structp png, png_infop info) {
  const int depth = png_get_bit_depth(png, info);
  const int colour = png_get_color_type(png, info);
  if (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA) png_set_bgr(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  // libpng 1.6's name for the grey expansion below 8 bits.
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (hasTransparency) png_set_tRNS_to_alpha(png);
  if (depth == 16) {
    png_set_strip_16(png);
  } else if (depth < 8) {
    png_set_packing(png);
  }
  const bool rgbFilled = depth == 8 && colour == PNG_COLOR_TYPE_RGB;
  if (rgbFilled) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);

  // The steps above leave palette images in red-first order, grey ones at one or two channels and
  // 16-bit RGB ones at three; these bring them to the same layout.
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_bgr(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  const bool hasAlpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;
  if (!hasAlpha && !rgbFilled) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
}

bool Decode(PngSession& session, GfxTexture* texture) {
  if (setjmp(png_jmpbuf(session.png))) return false;
  WriteDebugOutput(u"OK\n");
  StartReading(session);
  SetTransformations(session.png, session.info);
  WriteDebugOutput(u"OK2\n");
  png_read_update_info(session.png, session.info);
  const png_uint_32 width = png_get_image_width(session.png, session.info);
  const png_uint_32 height = png_get_image_height(session.png, session.info);
  const size_t rowBytes = png_get_rowbytes(session.png, session.info);
  // Rows are written straight into the texture, so they must be exactly its rows.
  if (png_get_channels(session.png, session.info) != 4 || png_get_bit_depth(session.png, session.info) != 8 ||
      rowBytes != size_t{width} * 4 ||
      !TextureHasSize(texture, static_cast<int32_t>(width), static_cast<int32_t>(height))) {
    return false;
  }

  session.rows.resize(height);
  // A plain image writes its rows whole and in order, so the texture's old content need not be kept:
  // the rows an error leaves unread are cleared instead. The passes of an interlaced image each write
  // some pixels of every row, and rely on the rest being defined.
  session.sequentialRows = png_get_interlace_type(session.png, session.info) == PNG_INTERLACE_NONE;
  session.pixels.emplace(texture, static_cast<int32_t>(width), static_cast<int32_t>(height),
                         session.sequentialRows ? kLockDiscard : 0u);
  if (!session.pixels->Ok()) {
    ShowMessageBox(u"FAIL", u"");
    return false;
  }
  for (png_uint_32 y = 0; y < height; ++y) session.rows[y] = session.pixels->Row(static_cast<int32_t>(y));
  WriteDebugOutput(u"OK3\n");
  png_read_image(session.png, session.rows.data());
  WriteDebugOutput(u"OK4\n");
  session.sequentialRows = false;  // every row is written
  session.pixels.reset();
  png_read_end(session.png, nullptr);
  return true;
}

}  // namespace

void ReadPngInfo(std::u16string_view path, ImageInfo& info) {
  PngSession session;
  if (!OpenPng(path, session) || !CreateStructures(session)) return;
  ReadHeader(session, info);
}

bool ReadPngPixels(std::u16string_view path, GfxTexture* texture) {
  PngSession session;
  if (!OpenPng(path, session) || !CreateStructures(session)) return false;
  if (!Decode(session, texture)) return false;
  session.DestroyStructures();
  session.rows = {};
  WriteDebugOutput(u"OK4\n");
  return true;
}
