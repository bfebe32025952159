/*
 * Chooses a reader by the path alone and lets it report the texture the file needs; the file's
 * content plays no part in the choice.
 */
#include "render/image_info.h"

#include <string_view>

#include "render/bmp_reader.h"
#include "render/png_reader.h"
#include "render/tga_reader.h"

ImageFileType ImageFileTypeOf(std::u16string_view path) {
  if (path.find(u".bmp") != std::u16string_view::npos) return ImageFileType::Bmp;
  if (path.find(u".png") != std::u16string_view::npos) return ImageFileType::Png;
  if (path.find(u".tga") != std::u16string_view::npos) return ImageFileType::Tga;
  return ImageFileType::Unknown;
}

std::optional<ImageInfo> ReadImageInfo(std::u16string_view path) {
  switch (ImageFileTypeOf(path)) {
    case ImageFileType::Png: {
      // Returned whatever ReadPngInfo makes of the file, so a missing PNG still yields this
      // default.
      ImageInfo info{256, 256, 32, 1, kFormatA8R8G8B8};
      ReadPngInfo(path, info);
      return info;
    }
    case ImageFileType::Tga:
      return ReadTgaInfo(path);
    case ImageFileType::Bmp:
      return ReadBmpInfo(path);
    case ImageFileType::Unknown:
      break;
  }
  return std::nullopt;
}
