// The text-raster interface drawn by the system's GDI: a memory device context holding a real font and
// a 32-bit DIB section, characters drawn with TextOutW. The DIB section's pixels are the context's own,
// so fills and copies between contexts are done on the pixels directly (context_pixels.cpp), after
// every GDI drawing call has been flushed.
#include "text/text_raster.h"

#include <windows.h>

#include <array>
#include <string>
#include <utility>

#include "os/system_services.h"
#include "os/utf.h"
#include "text/context_pixels.h"

struct FontObject {
  HFONT font = nullptr;
  TextMetrics metrics{};
  std::string family;             // the face GDI took, as it names it
  int32_t leading = 0;            // GDI's internal leading left off the top of the cell, in pixels
  int32_t selections = 0;         // contexts it is selected into; a selected font is not deleted
  bool toldOfSubstitute = false;  // finding it wrote to the debugger output or told the player
};

struct BitmapObject {
  HBITMAP bitmap = nullptr;
  PixelTarget target;
  DrawingContext* selectedInto = nullptr;
};

namespace {

// A memory context: the interface's record with the GDI device context behind it.
struct GdiContext : DrawingContext {
  HDC dc = nullptr;
  HGDIOBJ originalFont = nullptr;  // what the new device context held, put back before it is deleted
  HGDIOBJ originalBitmap = nullptr;
};

GdiContext* GdiOf(DrawingContext* context) {
  return context != nullptr && !context->isSurface ? static_cast<GdiContext*>(context) : nullptr;
}

// The largest bitmap made, in pixels: far beyond the game's 1024 by 1024 sheet.
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;

// A face draws Japanese when it has a kana and a kanji.
constexpr wchar_t kJapaneseProbes[] = L"\u3042\u6F22";

constexpr char kNoJapaneseFontLine[] =
    "no font that can draw Japanese found: the text shows as boxes (add the Japanese supplemental fonts)";
constexpr char kNoFontLine[] = "no font found: the game's text cannot be drawn";
// The same in a message box, in English: the box may have no font for Japanese either.
constexpr char16_t kNoJapaneseFontBox[] =
    u"No font that can draw Japanese was found, so the game's text shows as boxes.\n\n"
    u"Add the Japanese Supplemental Fonts (Settings > Apps > Optional features) and start the game again.";
constexpr char16_t kNoFontBox[] = u"No font was found, so the game's text cannot be drawn.";

// The faces asked for by name when the requested one cannot draw Japanese, in order: those of a
// Windows with Japanese support, then free ones a Wine installation has.
constexpr std::array<const wchar_t*, 6> kJapaneseFaces = {L"Yu Gothic", L"Meiryo",           L"MS Gothic",
                                                          L"IPAGothic", L"Noto Sans CJK JP", L"VL Gothic"};

HFONT MakeFont(const FontRequest& request, uint8_t charset, const std::wstring& face) {
  return ::CreateFontW(request.height, request.width, request.escapement, request.orientation, request.weight,
                       request.italic, request.underline, request.strikeOut, charset, request.outputPrecision,
                       request.clipPrecision, request.quality, request.pitchAndFamily, face.c_str());
}

// The face a font draws with, and whether it has the Japanese probes.
struct FaceCheck {
  std::string family;
  bool japanese = false;
};

FaceCheck CheckFace(HFONT font) {
  FaceCheck check;
  HDC dc = ::CreateCompatibleDC(static_cast<HDC>(nullptr));
  if (dc == nullptr) return check;
  HGDIOBJ previous = ::SelectObject(dc, font);
  wchar_t name[LF_FACESIZE] = {};
  if (::GetTextFaceW(dc, LF_FACESIZE, name) > 0) {
    check.family = Utf16ToUtf8(std::u16string(name, name + std::wcslen(name)));
  }
  WORD indices[std::size(kJapaneseProbes) - 1] = {};
  if (::GetGlyphIndicesW(dc, kJapaneseProbes, static_cast<int>(std::size(indices)), indices,
                         GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR) {
    check.japanese = true;
    for (WORD index : indices) check.japanese = check.japanese && index != 0xFFFF;
  }
  ::SelectObject(dc, previous);
  ::DeleteDC(dc);
  return check;
}

// The interface's metrics: for a character height (a negative request) the cell is the em, GDI's
// internal leading above it left off, as the game's layout takes it; the cell width is the advance of
// a full-width kana where the face has one.
bool FillMetrics(FontObject* font, int32_t requestedHeight) {
  HDC dc = ::CreateCompatibleDC(static_cast<HDC>(nullptr));
  if (dc == nullptr) return false;
  HGDIOBJ previous = ::SelectObject(dc, font->font);
  TEXTMETRICW metrics{};
  const bool got = ::GetTextMetricsW(dc, &metrics) != 0;
  SIZE kana{};
  const bool hasKana = got && ::GetTextExtentPoint32W(dc, kJapaneseProbes, 1, &kana) && kana.cx > 0;
  ::SelectObject(dc, previous);
  ::DeleteDC(dc);
  if (!got) return false;
  font->leading = requestedHeight < 0 ? metrics.tmInternalLeading : 0;
  const int32_t ascent = metrics.tmAscent - font->leading;
  font->metrics = {ascent + metrics.tmDescent, ascent, metrics.tmDescent, metrics.tmAveCharWidth,
                   hasKana ? static_cast<int32_t>(kana.cx) : metrics.tmMaxCharWidth};
  return true;
}

std::u16string Text16(const std::string& utf8) {
  return Utf8ToUtf16(utf8);
}

// Control characters (a line feed, a tab) have no glyph: the face would draw its missing-glyph box.
bool IsControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

std::wstring WideOf(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

}  // namespace

// The vertical resolution a program that knows nothing of display scaling sees (96 dots per inch
// unless the system says otherwise): the game's 800 by 600 picture is laid out for it, and the window
// layer scales the whole picture instead.
int32_t GetDeviceCaps(DrawingContext*, int32_t index) {
  if (index != kLogPixelsY) return 0;
  const DPI_AWARENESS_CONTEXT previous = ::SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_UNAWARE);
  HDC screen = ::GetDC(nullptr);
  const int32_t dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  if (previous != nullptr) ::SetThreadDpiAwarenessContext(previous);
  return dpi;
}

int32_t MulDivRounded(int32_t number, int32_t numerator, int32_t denominator) {
  return ::MulDiv(number, numerator, denominator);
}

DrawingContext* CreateCompatibleDC(DrawingContext*) {
  HDC dc = ::CreateCompatibleDC(static_cast<HDC>(nullptr));
  if (dc == nullptr) return nullptr;
  auto* context = new GdiContext;
  context->dc = dc;
  ::SetBkMode(dc, OPAQUE);
  ::SetTextColor(dc, context->textColour);
  ::SetBkColor(dc, context->backColour);
  return context;
}

bool DeleteDC(DrawingContext* context) {
  GdiContext* gdi = GdiOf(context);
  if (gdi == nullptr) return false;
  SelectFont(context, nullptr);
  SelectBitmap(context, nullptr);
  ::DeleteDC(gdi->dc);
  delete gdi;
  return true;
}

// The request as asked; where that face cannot draw Japanese, the same request for the Japanese
// character set, then the Japanese faces by name. The debugger output names a substitute.
FontObject* CreateFontW(const FontRequest& request) {
  if (request.height > 4096 || request.height < -4096) return nullptr;
  const std::wstring face = WideOf(request.faceName);
  HFONT font = MakeFont(request, request.charset, face);
  FaceCheck check = font != nullptr ? CheckFace(font) : FaceCheck{};
  // The same face for the Japanese character set: what the system maps the name to for Japanese text
  // (a Windows whose default character set is another, Wine). Not a substitute the player is told of.
  if (font == nullptr || !check.japanese) {
    if (HFONT japanese = MakeFont(request, SHIFTJIS_CHARSET, face)) {
      const FaceCheck japaneseCheck = CheckFace(japanese);
      if (japaneseCheck.japanese || font == nullptr) {
        if (font != nullptr) ::DeleteObject(font);
        font = japanese;
        check = japaneseCheck;
      } else {
        ::DeleteObject(japanese);
      }
    }
  }
  const std::string asked = check.family;
  bool substituted = false;
  if (font == nullptr || !check.japanese) {
    for (const wchar_t* name : kJapaneseFaces) {
      HFONT candidate = MakeFont(request, SHIFTJIS_CHARSET, name);
      if (candidate == nullptr) continue;
      const FaceCheck candidateCheck = CheckFace(candidate);
      if (candidateCheck.japanese) {
        if (font != nullptr) ::DeleteObject(font);
        font = candidate;
        check = candidateCheck;
        substituted = true;
        break;
      }
      ::DeleteObject(candidate);
    }
  }
  if (font == nullptr) {
    TellPlayerInAMessageBox(kNoFontLine, kNoFontBox);
    return nullptr;
  }
  auto* object = new FontObject;
  object->font = font;
  object->family = check.family;
  if (!FillMetrics(object, request.height)) {
    ::DeleteObject(font);
    delete object;
    TellPlayerInAMessageBox(kNoFontLine, kNoFontBox);
    return nullptr;
  }
  if (substituted) {
    object->toldOfSubstitute = true;
    WriteDebugOutput(
        u"Font \"" + request.faceName + u"\": " +
        (asked.empty() ? std::u16string(u"no face found") : Text16(asked) + u" cannot draw Japanese") +
        u"; using " + Text16(object->family) + u"\n");
  } else if (!check.japanese) {
    object->toldOfSubstitute = true;
    WriteDebugOutput(u"Font \"" + request.faceName + u"\": no face can draw Japanese; using " +
                     Text16(object->family) + u"\n");
    TellPlayerInAMessageBox(kNoJapaneseFontLine, kNoJapaneseFontBox);
  }
  return object;
}

bool DeleteFont(FontObject* font) {
  if (font == nullptr || font->selections > 0) return false;
  ::DeleteObject(font->font);
  delete font;
  return true;
}

std::string FontFamilyName(const FontObject* font) {
  return font != nullptr ? font->family : std::string();
}

bool FontCreationSpoke(const FontObject* font) {
  return font != nullptr && font->toldOfSubstitute;
}

BitmapObject* CreateDIBSection(int32_t width, int32_t height, bool bottomUp, uint8_t** bits) {
  if (bits != nullptr) *bits = nullptr;
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxBitmapPixels) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = bottomUp ? height : -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap == nullptr || pixels == nullptr) {
    if (bitmap != nullptr) ::DeleteObject(bitmap);
    return nullptr;
  }
  auto* object = new BitmapObject;
  object->bitmap = bitmap;
  object->target = {static_cast<uint8_t*>(pixels), width, height, width * kBytesPerPixel, bottomUp};
  if (bits != nullptr) *bits = object->target.bits;
  return object;
}

bool DeleteBitmap(BitmapObject* bitmap) {
  if (bitmap == nullptr || bitmap->selectedInto != nullptr) return false;
  ::DeleteObject(bitmap->bitmap);
  delete bitmap;
  return true;
}

FontObject* SelectFont(DrawingContext* context, FontObject* font) {
  GdiContext* gdi = GdiOf(context);
  if (gdi == nullptr) return nullptr;
  FontObject* previous = context->font;
  HGDIOBJ replaced =
      ::SelectObject(gdi->dc, font != nullptr ? static_cast<HGDIOBJ>(font->font) : gdi->originalFont);
  if (gdi->originalFont == nullptr) gdi->originalFont = replaced;
  if (previous != nullptr) --previous->selections;
  if (font != nullptr) ++font->selections;
  context->font = font;
  return previous;
}

BitmapObject* SelectBitmap(DrawingContext* context, BitmapObject* bitmap) {
  GdiContext* gdi = GdiOf(context);
  if (gdi == nullptr) return nullptr;
  if (bitmap != nullptr && bitmap->selectedInto != nullptr && bitmap->selectedInto != context) return nullptr;
  BitmapObject* previous = context->bitmap;
  if (bitmap == nullptr && gdi->originalBitmap == nullptr) {
    // Nothing was ever selected: the context still holds its own.
  } else {
    HGDIOBJ replaced = ::SelectObject(
        gdi->dc, bitmap != nullptr ? static_cast<HGDIOBJ>(bitmap->bitmap) : gdi->originalBitmap);
    if (gdi->originalBitmap == nullptr) gdi->originalBitmap = replaced;
  }
  if (previous != nullptr) previous->selectedInto = nullptr;
  context->bitmap = bitmap;
  if (bitmap != nullptr) {
    bitmap->selectedInto = context;
    context->target = bitmap->target;
  } else {
    context->target = {};
  }
  return previous;
}

uint32_t SetTextColor(DrawingContext* context, uint32_t colour) {
  if (context == nullptr) return 0;
  if (GdiContext* gdi = GdiOf(context)) ::SetTextColor(gdi->dc, colour & 0x00FFFFFF);
  return std::exchange(context->textColour, colour & 0x00FFFFFF);
}

uint32_t SetBkColor(DrawingContext* context, uint32_t colour) {
  if (context == nullptr) return 0;
  if (GdiContext* gdi = GdiOf(context)) ::SetBkColor(gdi->dc, colour & 0x00FFFFFF);
  return std::exchange(context->backColour, colour & 0x00FFFFFF);
}

int32_t SetMapMode(DrawingContext* context, int32_t mode) {
  if (context == nullptr || mode != MM_TEXT) return 0;
  if (GdiContext* gdi = GdiOf(context)) ::SetMapMode(gdi->dc, MM_TEXT);
  return std::exchange(context->mapMode, mode);
}

bool GetTextMetricsW(DrawingContext* context, TextMetrics* metrics) {
  if (context == nullptr || context->font == nullptr || metrics == nullptr) return false;
  *metrics = context->font->metrics;
  return true;
}

bool GetCharAdvance(DrawingContext* context, char32_t cp, int32_t* advance) {
  GdiContext* gdi = GdiOf(context);
  if (gdi == nullptr || context->font == nullptr || advance == nullptr) return false;
  if (IsControl(cp)) {
    *advance = 0;
    return true;
  }
  wchar_t units[2];
  int count = 1;
  if (cp >= 0x10000) {
    units[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    count = 2;
  } else {
    units[0] = static_cast<wchar_t>(cp);
  }
  SIZE size{};
  if (!::GetTextExtentPoint32W(gdi->dc, units, count, &size)) return false;
  *advance = size.cx;
  return true;
}

// Control characters draw nothing and take no room, as in the other backend; the rest goes to GDI as
// one run, its cell filled with the background colour when that is opaque.
bool TextOutW(DrawingContext* context, int32_t x, int32_t y, std::u16string_view text) {
  GdiContext* gdi = GdiOf(context);
  if (gdi == nullptr || !HasPixels(context) || context->font == nullptr) return false;
  std::wstring shown;
  shown.reserve(text.size());
  for (char16_t unit : text) {
    if (!IsControl(unit)) shown += static_cast<wchar_t>(unit);
  }
  if (shown.empty()) return true;
  ::SetBkMode(gdi->dc, context->opaqueBackground ? OPAQUE : TRANSPARENT);
  SIZE extent{};
  ::GetTextExtentPoint32W(gdi->dc, shown.data(), static_cast<int>(shown.size()), &extent);
  // GDI places the text by the top of its internal leading, which the cell leaves off: the text goes
  // up by it, clipped to the cell, so that nothing is drawn over the row of cells above.
  const FontObject& font = *context->font;
  const RECT cell{x, y, x + extent.cx, y + font.metrics.tmHeight};
  const UINT options = ETO_CLIPPED | (context->opaqueBackground ? ETO_OPAQUE : 0);
  const bool drew = ::ExtTextOutW(gdi->dc, x, y - font.leading, options, &cell, shown.data(),
                                  static_cast<UINT>(shown.size()), nullptr) != 0;
  ::GdiFlush();
  const Span columns = Clip(cell.left, cell.right, context->target.width);
  const Span rows = Clip(cell.top, cell.bottom, context->target.height);
  MarkDrawn(context, {columns.begin, rows.begin, columns.end, rows.end});
  return drew;
}
