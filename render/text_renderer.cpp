#include "render/text_renderer.h"

#include <algorithm>
#include <utility>

#include "os/pending_file.h"
#include "os/system_services.h"
#include "render/bmp_writer.h"
#include "render/glyph_cell.h"
#include "render/screen_size.h"
#include "render/sprite_batch.h"

namespace {

constexpr int32_t kSheetSize = 1024;
// Free space the sheet file leaves on its disk: many times what the saves written after it can take.
constexpr uint64_t kRoomKeptForSaves = uint64_t{8} << 20;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;
constexpr int32_t kMapModeText = 1;
constexpr int32_t kBytesPerPixel = 4;
constexpr char16_t kSpace = u' ';
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kIdeographicFullStop = u'\u3002';

int32_t CellWidth(const TextRenderer& r) {
  return r.metrics.tmMaxCharWidth;
}
int32_t CellHeight(const TextRenderer& r) {
  return r.metrics.tmHeight;
}

// Whether the cell at (nextColumn, nextRow) lies inside the sheet. The row rule is the one that ends
// caching after each row break; the column rule only matters for a cell wider than the sheet.
bool SheetHasRoom(const TextRenderer& r) {
  const int64_t bottom = (int64_t{r.nextRow} + 1) * CellHeight(r);
  const int64_t right = (int64_t{r.nextColumn} + 1) * CellWidth(r);
  return bottom < r.sheetHeight && right <= r.sheetWidth;
}

int32_t FindGlyph(const TextRenderer& r, char16_t ch) {
  const auto it = std::find(r.glyphChars.begin(), r.glyphChars.end(), ch);
  return it == r.glyphChars.end() ? -1 : static_cast<int32_t>(it - r.glyphChars.begin());
}

// Copies the given parts of the sheet into the sheet texture, rows as they are shown.
void UploadSheetParts(TextRenderer& r, const std::vector<PixelArea>& parts) {
  if (r.sheetTexture == nullptr) return;
  GfxSurface* surface = nullptr;
  if (r.sheetTexture->GetSurfaceLevel(0, &surface) != kGfxOk || surface == nullptr) return;
  DrawingContext* context = nullptr;
  if (surface->GetDC(&context) == kGfxOk && context != nullptr) {
    for (const PixelArea& a : parts)
      BitBlt(context, a.left, a.top, a.right - a.left, a.bottom - a.top, r.memoryDC, a.left, a.top, kSrcCopy);
    surface->ReleaseDC(context);
  }
  surface->Release();
}

// The texture already holds every sheet pixel outside the parts changed since the last upload, so
// copying those parts leaves it equal to a copy of the whole sheet.
void UploadSheetChanges(TextRenderer& r) {
  if (r.sheetTexture == nullptr || r.unuploaded.empty()) return;
  UploadSheetParts(r, r.unuploaded);
  r.unuploaded.clear();
}

// Adds the cell (x, y, width, height) and what drawing into the memory context changed to the parts of
// the sheet the texture has not seen. Cells in one sheet row share a part; a cell in the next row
// starts a new one, so that a run of new glyphs that wraps uploads its cells rather than the full
// width of every row it touches.
void NoteSheetChange(TextRenderer& r, int32_t x, int32_t y, int32_t width, int32_t height) {
  PixelArea changed{x, y, x + width, y + height};
  if (r.memoryDC != nullptr) {
    changed.Include(r.memoryDC->drawn);
    r.memoryDC->drawn = PixelArea{};
  }
  if (!r.unuploaded.empty()) {
    PixelArea& last = r.unuploaded.back();
    if (changed.top < last.bottom && last.top < changed.bottom) {
      last.Include(changed);
      return;
    }
  }
  r.unuploaded.push_back(changed);
}

// Turns the glyph just drawn at (x, y) into white pixels with its coverage as alpha; returns the
// largest column of the cell that has ink (0 when none has).
int32_t ScanCell(TextRenderer& r, int32_t x, int32_t y) {
  if (r.sheetBits == nullptr) return 0;
  const int64_t pitch = int64_t{r.sheetWidth} * kBytesPerPixel;
  const int64_t topMemoryRow = r.sheetHeight - 1 - y;  // the sheet is stored bottom-up
  uint8_t* top = r.sheetBits + topMemoryRow * pitch + int64_t{x} * kBytesPerPixel;
  return std::max(0, WhitenInkedPixels(top, -pitch, CellWidth(r), CellHeight(r)));
}

void CacheGlyph(TextRenderer& r, char16_t ch) {
  if (!SheetHasRoom(r)) {
    if (!r.sheetFullReported) WriteDebugOutput(u"Glyph sheet full\n");
    r.sheetFullReported = true;
    return;
  }
  WriteDebugOutput(std::u16string_view(&ch, 1));
  WriteDebugOutput(u"\n");
  r.glyphChars.push_back(ch);

  const int32_t x = r.nextColumn * CellWidth(r);
  const int32_t y = r.nextRow * CellHeight(r);
  TextOutW(r.memoryDC, x, y, std::u16string_view(&ch, 1));
  int32_t inked = ScanCell(r, x, y);
  if (ch == kSpace) inked = CellWidth(r) / 2;
  if (ch == kLineFeed) inked = 0;
  r.glyphAdvances.push_back(inked + 1);
  r.glyphX.push_back(x);
  r.glyphY.push_back(y);

  r.nextColumn += 1;
  if ((int64_t{r.nextColumn} + 1) * CellWidth(r) >= r.sheetWidth) {
    r.nextRow += 1;
    r.nextColumn = 0;
  }
  // The cell's scan may also change pixels that the glyph's drawing did not.
  NoteSheetChange(r, x, y, CellWidth(r), CellHeight(r));
}

// The pen advance of a character that has no cell: the rules of cached ones where they do not depend
// on ink, else the font's own width for it.
int32_t UncachedAdvance(TextRenderer& r, char16_t ch) {
  if (ch == kLineFeed) return 1;
  if (ch == kSpace) return CellWidth(r) / 2 + 1;
  int32_t advance = 0;
  if (GetCharAdvance(r.memoryDC, ch, &advance) && advance > 0) return advance;
  return std::max(CellWidth(r), 1);
}

std::u16string_view UpToTerminator(std::u16string_view text) {
  return text.substr(0, text.find(u'\0'));
}

template <typename Visit>
void PlaceGlyphs(std::u16string_view text, TextRenderer& r, const TextLayout* layout, uint32_t flags,
                 Visit visit) {
  text = UpToTerminator(text);
  const int32_t left = layout != nullptr ? layout->x : 0;
  const int32_t top = layout != nullptr ? layout->y : 0;
  const int32_t limit = layout != nullptr ? layout->wrapLimit : 0;
  float penX = static_cast<float>(left);
  float penY = static_cast<float>(top);

  CacheGlyphs(r, text);
  if ((flags & kAlignRight) != 0) {
    int32_t sum = 0;
    for (char16_t ch : text) sum += LookUpGlyph(r, ch).advance;
    penX = static_cast<float>(left - sum);
  }
  const float lineHeight = static_cast<float>(r.metrics.tmHeight);
  for (char16_t ch : text) {
    if (limit != 0 && ch != kIdeographicFullStop && penX > static_cast<float>(limit - CellWidth(r))) {
      penX = static_cast<float>(left);
      penY += lineHeight;
    }
    const GlyphLookup glyph = LookUpGlyph(r, ch);
    visit(ch, glyph, penX, penY);
    penX += static_cast<float>(glyph.advance);
    if (glyph.lineFeed) {
      penY += lineHeight;
      penX = static_cast<float>(left);
    }
  }
}

// Whether a cell placed at (x, y) can put a pixel on the screen. The margin covers the sprite batch's
// rounding of positions to whole pixels, so that only cells wholly off the screen are left out: a
// long text then queues what is seen, not every character.
bool CellTouchesScreen(const TextRenderer& r, float x, float y) {
  constexpr float kMargin = 1;
  return x < kScreenWidth + kMargin && x + static_cast<float>(CellWidth(r)) > -kMargin &&
         y < kScreenHeight + kMargin && y + static_cast<float>(CellHeight(r)) > -kMargin;
}

// The sheet is written the way the saves are: whole or not at all, never through a link or into a pipe
// at its name, and never into the last free space of the disk, which the next save may need. Another
// game writing its sheet into the same folder waits, and what sheets cut short left there goes.
void WriteSheetFile(const TextRenderer& r) {
  if (r.sheetPath.empty()) return;
  FolderWriteLock lock;
  if (lock.Take(r.sheetPath)) RemoveLeftovers(r.sheetPath);
  WriteBmp32(r.sheetPath, r.sheetWidth, r.sheetHeight, r.sheetBits, kRoomKeptForSaves);
}

// The font held in parts when it was made for the request, else a new one.
FontObject* TakeFont(const FontRequest& request, TextRendererParts* parts) {
  if (parts != nullptr && parts->font != nullptr) {
    FontObject* held = std::exchange(parts->font, nullptr);
    if (parts->fontRequest == request) return held;
    DeleteFont(held);
  }
  return CreateFontW(request);
}

// Leaves the renderer's font and sheet bitmap, selected nowhere, in parts, freeing what parts held. A
// font whose creation said something is not kept: a new renderer looks it up again and says it again.
void HandOn(TextRenderer& r, TextRendererParts& parts) {
  DeleteFont(std::exchange(parts.font, nullptr));
  DeleteBitmap(std::exchange(parts.sheetBitmap, nullptr));
  parts.sheetBits = nullptr;
  if (FontCreationSpoke(r.font)) {
    DeleteFont(r.font);
  } else {
    parts.font = r.font;
    parts.fontRequest = r.fontRequest;
  }
  parts.sheetBitmap = r.sheetBitmap;
  parts.sheetBits = r.sheetBitmap != nullptr ? r.sheetBits : nullptr;
  r.font = nullptr;
  r.sheetBitmap = nullptr;
  r.sheetBits = nullptr;
}

void SetUpDrawing(TextRenderer& r, TextRendererParts* parts) {
  r.glyphChars.clear();
  r.glyphAdvances.clear();
  r.glyphX.clear();
  r.glyphY.clear();
  r.memoryDC = CreateCompatibleDC(nullptr);
  r.font = TakeFont(r.fontRequest, parts);
  if (r.font == nullptr) WriteDebugOutput(u"CreateFont Failed\n");
  r.previousFont = SelectFont(r.memoryDC, r.font);
  SetTextColor(r.memoryDC, kWhite);
  SetMapMode(r.memoryDC, kMapModeText);
  GetTextMetricsW(r.memoryDC, &r.metrics);

  r.sheetWidth = r.sheetHeight = kSheetSize;
  if (parts != nullptr && parts->sheetBitmap != nullptr) {
    // A sheet of the same size; the fill below clears what the last renderer drew on it.
    r.sheetBitmap = std::exchange(parts->sheetBitmap, nullptr);
    r.sheetBits = std::exchange(parts->sheetBits, nullptr);
  } else {
    r.sheetBitmap = CreateDIBSection(r.sheetWidth, r.sheetHeight, true, &r.sheetBits);
  }
  if (r.sheetBitmap == nullptr) WriteDebugOutput(u"Bitmap Failed\n");
  r.previousBitmap = SelectBitmap(r.memoryDC, r.sheetBitmap);
  FillSolidRect(r.memoryDC, 0, 0, r.sheetWidth, r.sheetHeight, kBlack);
  SetBkColor(r.memoryDC, kBlack);
  r.nextColumn = r.nextRow = 0;
}

void SetUpDevice(TextRenderer& r, GfxDevice* device) {
  if (device == nullptr) return;
  r.device = device;
  device->CreateTexture(kSheetSize, kSheetSize, 1, kUsageDynamic, kFormatA8R8G8B8, kPoolDefault,
                        &r.sheetTexture);
  // A new texture's texels are zero bytes, as the sheet's are after set-up: the upload of the whole
  // sheet would copy nothing new.
  r.unuploaded.clear();
  if (r.memoryDC != nullptr) r.memoryDC->drawn = PixelArea{};
}

}  // namespace

TextRenderer::~TextRenderer() {
  if (memoryDC == nullptr) return;  // never set up: nothing drawn, nothing to write
  WriteSheetFile(*this);
  glyphChars.clear();
  glyphAdvances.clear();
  glyphX.clear();
  glyphY.clear();
  SelectFont(memoryDC, previousFont);
  SelectBitmap(memoryDC, previousBitmap);
  if (handOnTo != nullptr) {
    HandOn(*this, *handOnTo);
  } else {
    DeleteFont(font);
    DeleteBitmap(sheetBitmap);
  }
  DeleteDC(memoryDC);
  // Normally released before this by ReleaseDeviceObjects; a renderer dropped without it must not
  // keep a default-pool texture alive across a device Reset.
  ReleaseDeviceObjects();
}

TextRendererParts::~TextRendererParts() {
  DeleteFont(font);
  DeleteBitmap(sheetBitmap);
}

void TextRenderer::Create(GfxDevice* device, int32_t fontHeight, std::unique_ptr<TextRenderer>& slot,
                          TextRendererParts* parts) {
  slot.reset();
  auto renderer = std::make_unique<TextRenderer>();
  renderer->fontRequest.height = fontHeight;
  renderer->fontRequest.faceName = u"MS Gothic";
  renderer->handOnTo = parts;
  SetUpDrawing(*renderer, parts);
  SetUpDevice(*renderer, device);
  slot = std::move(renderer);
}

void TextRenderer::ReleaseDeviceObjects() {
  if (sheetTexture != nullptr) sheetTexture->Release();
  sheetTexture = nullptr;
}

void CacheGlyphs(TextRenderer& renderer, std::u16string_view text) {
  for (char16_t ch : text) {
    if (FindGlyph(renderer, ch) < 0) CacheGlyph(renderer, ch);
  }
  // One upload for all the new characters, the one that filled the sheet included: the texture is
  // only read when the frame's sprites are drawn, after this.
  UploadSheetChanges(renderer);
}

GlyphLookup LookUpGlyph(TextRenderer& renderer, char16_t ch) {
  GlyphLookup glyph;
  glyph.lineFeed = ch == kLineFeed;
  const int32_t i = FindGlyph(renderer, ch);
  if (i < 0) {
    glyph.advance = UncachedAdvance(renderer, ch);
    return glyph;
  }
  glyph.cached = true;
  const size_t at = static_cast<size_t>(i);
  glyph.source = {renderer.glyphX[at], renderer.glyphY[at], renderer.glyphX[at] + CellWidth(renderer),
                  renderer.glyphY[at] + CellHeight(renderer)};
  glyph.advance = renderer.glyphAdvances[at];
  return glyph;
}

std::vector<PlacedGlyph> LayOutText(std::u16string_view text, TextRenderer& renderer,
                                    const TextLayout* layout, uint32_t flags) {
  std::vector<PlacedGlyph> placed;
  PlaceGlyphs(text, renderer, layout, flags, [&](char16_t ch, const GlyphLookup& glyph, float x, float y) {
    placed.push_back({ch, glyph, x, y});
  });
  return placed;
}

int32_t DrawText(std::u16string_view text, SpriteBatch* batch, TextRenderer* renderer,
                 const TextLayout* layout, uint32_t flags, uint32_t colour) {
  if (renderer == nullptr) return 1;
  const bool draws = batch != nullptr && batch->device != nullptr && renderer->sheetTexture != nullptr;
  PlaceGlyphs(text, *renderer, layout, flags, [&](char16_t, const GlyphLookup& glyph, float x, float y) {
    if (draws && glyph.cached && CellTouchesScreen(*renderer, x, y))
      batch->Draw(renderer->sheetTexture, glyph.source, x, y, 0.0f, colour);
  });
  return 1;
}
