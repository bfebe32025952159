// The game's one font: a glyph cache on a 1024 by 1024 sheet, drawn one character cell at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/drawing_context.h"
#include "device/gfx_device.h"
#include "text/text_raster.h"

struct SpriteBatch;

// Where DrawText puts a text: x is the left edge (the right edge with kAlignRight), y the top of the
// first line, wrapLimit the x that no character cell should pass (0: no wrapping). unused is not read.
struct TextLayout {
  int32_t x = 0;
  int32_t y = 0;
  int32_t wrapLimit = 0;
  int32_t unused = 0;
};

// The only flag DrawText examines. The kit passes 16 for left-aligned and 18 for right-aligned text.
constexpr uint32_t kAlignRight = 2;
constexpr uint32_t kTextFlagsLeft = 16;
constexpr uint32_t kTextFlagsRight = 18;

// The glyph sheet written when a renderer is destroyed, beside Data/ in the folder the game writes to.
inline constexpr char16_t kGlyphSheetPath[] = u"text.bmp";

// What a destroyed text renderer hands on to the next one: its font, found once, and its sheet's
// memory. The owner of the renderers keeps it across device resets, so that a reset neither looks the
// font up again nor allocates a new sheet. Frees what it holds when destroyed.
struct TextRendererParts {
  FontRequest fontRequest;     // what font was created for
  FontObject* font = nullptr;  // null when none is held
  BitmapObject* sheetBitmap = nullptr;
  uint8_t* sheetBits = nullptr;

  TextRendererParts() = default;
  ~TextRendererParts();
  TextRendererParts(const TextRendererParts&) = delete;
  TextRendererParts& operator=(const TextRendererParts&) = delete;
};

struct TextRenderer {
  GfxDevice* device = nullptr;         // not owned
  GfxTexture* sheetTexture = nullptr;  // one reference; 1024x1024 dynamic A8R8G8B8, default pool
  FontRequest fontRequest;
  int32_t nextColumn = 0;
  int32_t nextRow = 0;
  int32_t sheetWidth = 0;
  int32_t sheetHeight = 0;
  DrawingContext* memoryDC = nullptr;
  FontObject* font = nullptr;
  FontObject* previousFont = nullptr;
  BitmapObject* previousBitmap = nullptr;
  BitmapObject* sheetBitmap = nullptr;
  uint8_t* sheetBits = nullptr;
  TextMetrics metrics{};
  std::vector<char16_t> glyphChars;
  std::vector<int32_t> glyphAdvances;
  std::vector<int32_t> glyphX;
  std::vector<int32_t> glyphY;
  std::u16string sheetPath{kGlyphSheetPath};  // where the destructor writes the sheet; empty: nowhere
  bool sheetFullReported = false;             // the debugger output has said once that the sheet is full
  std::vector<PixelArea> unuploaded;          // the parts of the sheet changed since the texture took it
  TextRendererParts* handOnTo = nullptr;      // not owned; where the destructor leaves font and sheet

  TextRenderer() = default;
  // Writes the sheet to sheetPath and frees the font, the sheet bitmap and the memory context (and
  // the sheet texture, if ReleaseDeviceObjects has not released it).
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Destroys any renderer in slot, then makes a new one with the given font height (negative: the
  // character height) and sets up its sheet and, with a device, its sheet texture. With parts, the
  // new renderer takes the font (when it was made for the same request) and the sheet memory held
  // there, and hands its own back there when destroyed.
  static void Create(GfxDevice* device, int32_t fontHeight, std::unique_ptr<TextRenderer>& slot,
                     TextRendererParts* parts = nullptr);
  // Releases the sheet texture (before a device Reset).
  void ReleaseDeviceObjects();
};

// What the lookup of one code unit gives. A character that is not cached (the sheet was full when it
// came) has no cell: it is not drawn but still advances the pen by the font's width for it.
struct GlyphLookup {
  bool cached = false;
  GfxRect source{};  // the full cell on the sheet, when cached
  int32_t advance = 0;
  bool lineFeed = false;  // move down one line and back to the left edge
};

GlyphLookup LookUpGlyph(TextRenderer& renderer, char16_t ch);

// Caches the characters of text not yet on the sheet, then brings the sheet texture up to date in one
// upload of the part that changed. Once the sheet is full, new characters stay uncached and the
// debugger output says so once.
void CacheGlyphs(TextRenderer& renderer, std::u16string_view text);

// One character as DrawText places it: the pen position of its cell's top-left corner.
struct PlacedGlyph {
  char16_t ch = 0;
  GlyphLookup glyph;
  float x = 0;
  float y = 0;
};

// Caches text's characters (up to its first U+0000) and places them as DrawText does, drawing nothing.
std::vector<PlacedGlyph> LayOutText(std::u16string_view text, TextRenderer& renderer,
                                    const TextLayout* layout, uint32_t flags);

// Draws text (up to its first U+0000) in colour 0xAARRGGBB, caching new characters first. layout may
// be null (x, y and wrap limit 0). With a batch that has no device, or a renderer without its sheet
// texture, nothing is drawn but characters are still cached. Returns 1.
int32_t DrawText(std::u16string_view text, SpriteBatch* batch, TextRenderer* renderer,
                 const TextLayout* layout, uint32_t flags, uint32_t colour);
