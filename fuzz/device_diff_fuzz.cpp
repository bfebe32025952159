// The software device against itself: one random stream of operations runs on two devices, one
// drawing everything by the general path with depth written at once, the other with the rectangle
// shortcut, deferred depth and retained frames (and, as the input asks, rows of fewer pixels, or one of
// the two held back). Clears, scenes, presents, refused presents and failed resets, every render and
// stage state, sprites at fractional positions, scaled, turned and mirrored, fans, textures of both
// formats from 1 to 1024 texels made, written, locked, drawn on through their surfaces and freed, and
// scenes of thousands of rectangles. Every return code, every presented frame, every back-buffer read
// and every depth value must be the same on both, byte for byte.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "device/drawing_context.h"
#include "device/gfx_device.h"
#include "device/memory_presenter.h"
#include "device/present_params.h"
#include "device/software_device.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/quiet_debug_output.h"
#include "text/text_raster.h"

namespace {

// Texture slots on each side. Sprite and Batch also draw the number kSlots itself, which stands
// for no texture.
constexpr size_t kSlots = 6;
constexpr uint32_t kSpriteFvf = 0x142;

// Copied byte for byte into the vertex buffers, with sizeof(Vertex) as the stride, so its fields
// must stay in the order that kSpriteFvf tells the device to expect.
struct Vertex {
  float x, y, z;
  uint32_t diffuse;
  float u, v;
};

// A square of side 1 around the origin, its corners in order round the edge so that a fan of two
// triangles covers it. A world matrix with w and h on its diagonal makes it w by h, and u and v
// from 0 to 1 are cut down to a part of the texture by the texture transform.
const Vertex kUnitQuad[4] = {
    {-0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
    {0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
    {0.5f, -0.5f, 1, 0xFFFFFFFF, 1, 1},
    {-0.5f, -0.5f, 1, 0xFFFFFFFF, 0, 1},
};

// The input, read a few bytes at a time; zeros once it is used up.
class Bytes {
 public:
  // Keeps the pointer and copies nothing, so the input must outlive the reader.
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
  uint32_t U32() { return static_cast<uint32_t>(U16()) | (static_cast<uint32_t>(U16()) << 16); }
  template <typename T, size_t N>
  T Pick(const T (&choices)[N]) {
    // One byte chooses, so a used-up input gives the first choice, and entries past the 256th
    // could not be reached.
    return choices[U8() % N];
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A small generator for the variations of a batch, the same on both devices.
struct Lcg {
  uint32_t state;
  uint32_t Next() {
    // Unsigned arithmetic wraps at 32 bits, which is the generator's modulus. The low bits of such
    // a generator repeat after short periods, so the lowest eight are dropped: state 0 becomes
    // 2531011 and returns 9886.
    state = state * 214013u + 2531011u;
    return state >> 8;
  }
};

const uint32_t kSizes[] = {1, 2, 3, 7, 16, 17, 31, 64, 65, 100, 128, 200, 256, 1024};
// The top byte is alpha, and the values include 0, 1, 0x40, 0x7F, 0x80 and 0xFF, so that alpha
// tests and blends meet both ends of the range and the steps beside them.
const uint32_t kColours[] = {0xFFFFFFFF, 0xFF000000, 0xFF8080FF, 0x80FF0000, 0x0000FF00, 0xFF00FFFF,
                             0x40102030, 0xFFFFFF00, 0x00000000, 0x7F7F7F7F, 0xFF4080FF, 0x01FEDCBA};
// Sprites and fans add these to a depth of 1. Under Orthographic, 0 then lands on the near plane,
// 4.5 halfway to the far one (5.5 / 9 - 1 / 9 = 0.5) and -0.5 in front of the near plane, where
// clipping has work to do. Three zeros of eight make the plain depth the commonest.
const float kDepths[] = {0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 2.0f, -0.5f, 4.5f};

// The texels of a pattern for a width x height texture.
std::vector<uint32_t> PatternTexels(uint8_t kind, uint32_t seed, uint32_t width, uint32_t height) {
  std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
  // Lengths on both sides of kShortestRun, which is 64: runs of 1 and 5 texels are folded into
  // translucent ones by TexelRuns, while whole runs of 64 and 100 keep their kind.
  const uint32_t runLength = std::array<uint32_t, 4>{1, 5, 64, 100}[seed % 4];
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // Made from the position and the seed alone, wrapping at 32 bits, so the same arguments give
      // the same texels again.
      const uint32_t hash = (x * 2654435761u) ^ (y * 40503u) ^ (seed * 97u);
      uint32_t texel = 0;
      switch (kind % 5) {
        case 0:
          texel = kColours[seed % std::size(kColours)];
          break;
        case 1: {
          // Two bits of the hash choose the alpha, so neighbouring texels are mostly of different
          // kinds: 0, 255, 128 or whatever the hash's top byte holds.
          const uint32_t alpha = std::array<uint32_t, 4>{0, 255, 128, hash >> 24}[(hash >> 5) % 4];
          texel = (alpha << 24) | (hash & 0x00FFFFFFu);
          break;
        }
        case 2: {  // runs of transparent, opaque and half-transparent texels
          // With seed 2 the run length is 64, so in row 0 texels 0 to 61 are transparent and the
          // next 64 opaque. The kinds move on by one every eight rows.
          const uint32_t alpha = std::array<uint32_t, 3>{0, 255, 128}[((x + seed) / runLength + y / 8) % 3];
          texel = (alpha << 24) | (hash & 0x00FFFFFFu);
          break;
        }
        case 3: {  // rings, as glyphs and panels have
          const int32_t dx = static_cast<int32_t>(x % 16) - 8, dy = static_cast<int32_t>(y % 16) - 8;
          // Squared distance from the middle of a 16 x 16 tile: in row 8, column 12 gives 16 and
          // is opaque, column 13 gives 25 and is half transparent, column 15 gives 49 and is
          // clear.
          const int32_t d = dx * dx + dy * dy;
          texel = (d < 20 ? 0xFF000000u : d < 40 ? 0x80000000u : 0u) | (hash & 0x00FFFFFFu);
          break;
        }
        default:
          // The texel spells out its own place, so a read from the wrong column or row shows as a
          // wrong colour: column 3 of row 2 is 0xFF803002. The set bit 23 would hide column bit
          // 11, which widths up to 1024 never use.
          texel = 0xFF800000u | ((x & 0xFFF) << 12) | (y & 0xFFF);
      }
      texels[static_cast<size_t>(y) * width + x] = texel;
    }
  }
  return texels;
}

GfxMatrix Identity() {
  GfxMatrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1;
  return m;
}

// The game's 2D view for a back buffer of width x height: origin in the middle, near 1, far 10.
GfxMatrix Orthographic(uint32_t width, uint32_t height) {
  // Matrices here multiply row vectors, so the translation is in the last row. At width 800 an x
  // of 400 becomes 1; a z of 1 becomes 0 and a z of 10 becomes 1, and w stays 1.
  GfxMatrix m{};
  m.m[0][0] = 2.0f / static_cast<float>(width);
  m.m[1][1] = 2.0f / static_cast<float>(height);
  m.m[2][2] = 1.0f / 9;
  m.m[3][2] = -1.0f / 9;
  m.m[3][3] = 1;
  return m;
}

// One device with everything made on it.
struct Side {
  // The graphics system is given this member's address, so a Side must stay where it is while its
  // system lives.
  MemoryPresenter presenter;
  GfxSystem* system = nullptr;
  GfxDevice* device = nullptr;
  // The same object as device, seen as its own class to reach the raster options and the depth
  // values. It is not released separately.
  SoftwareDevice* own = nullptr;
  GfxPresentParams params{};
  GfxVertexBuffer* quad = nullptr;
  GfxVertexBuffer* fan = nullptr;
  // Null marks an empty slot. The arrays from here to lockedAreas share one index: a slot's
  // surface, context and lock all belong to the texture in that slot.
  GfxTexture* textures[kSlots] = {};
  GfxSurface* surfaces[kSlots] = {};
  DrawingContext* contexts[kSlots] = {};
  // Non-null bits mean that a lock is held; lockedAreas has a meaning only then.
  GfxLockedRect locks[kSlots] = {};
  GfxRect lockedAreas[kSlots] = {};
  bool inScene = false;
};

// Aborting is what makes a fuzzer keep the input as a crash. The operation number is the one the
// trace prints, and 0 means that setting up failed.
[[noreturn]] void Finding(size_t op, const char* what) {
  std::fprintf(stderr, "device differential: operation %zu: %s\n", op, what);
  std::abort();
}

// Each operation reads its choices from the input once and then runs on both sides with them. Code
// inside a lambda given to Both runs twice, so it must not read in_: the second side would get
// other bytes and differ for no fault of the device.
class Differential {
 public:
  explicit Differential(Bytes& in) : in_(in) {
    // Bits 0 and 1 choose the size, bit 2 the alpha format, bits 3 to 5 the depth buffer and bit 6
    // whether frames are kept. An empty input reads as 0: 800 x 600, no alpha, a depth buffer and
    // kept frames.
    const uint8_t setup = in_.U8();
    const uint32_t sizes[][2] = {{800, 600}, {64, 48}, {200, 150}, {333, 77}};
    width_ = sizes[setup % 4][0];
    height_ = sizes[setup % 4][1];
    const bool alpha = (setup & 4) != 0;
    const bool depth = (setup & 0x38) != 0x38;  // mostly with a depth buffer
    const bool keepFrames = (setup & 0x40) == 0;
    // The first side is the reference and is never varied. Variants 0 and 5 to 7 leave the second
    // side at its defaults; 1 to 4 change one option each, so a finding that needs a variant
    // points at that option.
    RasterOptions options[2] = {{false, RowWidth::kEight, false, false}, {}};
    const uint8_t variant = in_.U8() % 8;
    if (variant == 1) options[1].widestRow = RowWidth::kFour;
    if (variant == 2) options[1].widestRow = RowWidth::kOne;
    if (variant == 3) options[1].retainFrames = false;
    if (variant == 4) options[1].deferDepth = false;
    for (Side& side : sides_) {
      side.presenter.displayMode = {width_, height_, 60, alpha ? kFormatA8R8G8B8 : kFormatX8R8G8B8};
      side.presenter.clientWidth = width_;
      side.presenter.clientHeight = height_;
      side.presenter.keepFrames = keepFrames;
      side.system = CreateGfxSystem(kGfxSdkVersion, &side.presenter);
      side.params = WindowedPresentParams(alpha ? kFormatA8R8G8B8 : kFormatX8R8G8B8);
      side.params.enableAutoDepthStencil = depth ? 1 : 0;
      if (side.system == nullptr ||
          side.system->CreateDevice(kAdapterDefault, kDeviceTypeHal, nullptr, kCreateSoftwareVertexProcessing,
                                    &side.params, &side.device) != kGfxOk) {
        Finding(0, "no device");
      }
      side.own = dynamic_cast<SoftwareDevice*>(side.device);
      // The difference of the addresses is the side's index, 0 or 1. The options go in before
      // anything is made or drawn on the device.
      side.own->raster = options[&side - sides_];
      MakeBuffers(side);
    }
  }

  // Order matters: first what was made on the device, then the check that nothing of it is left,
  // then the device, and last the system it came from.
  ~Differential() {
    for (Side& side : sides_) {
      ReleaseAll(side);
      if (!side.device->LiveObjects().empty()) Finding(op_, "objects left alive");
      side.device->Release();
      side.system->Release();
    }
  }

  void Run() {
    // An operation that runs out of bytes halfway still finishes, on zeros; the loop ends after
    // it.
    while (!in_.Empty()) {
      ++op_;
      Step(in_.U8());
    }
    // Closes a scene the input left open, and then compares once more, so that an input with no
    // comparing operation of its own is still judged by what it drew.
    for (Side& side : sides_) {
      if (side.inScene) side.device->EndScene();
    }
    CompareBackBuffers();
    CompareDepth();
  }

 private:
  // Runs call on both sides; their answers must agree.
  template <typename Call>
  void Both(Call call) {
    // Only the codes are compared here. What a call did to the pixels or the depths comes out at a
    // later comparison, so the operation a finding names may come after the one that caused it.
    const GfxResult a = call(sides_[0]);
    const GfxResult b = call(sides_[1]);
    if (a != b) Finding(op_, "the return codes differ");
  }

  void CompareBackBuffers() {
    const BackBufferPixels a = sides_[0].device->BackBuffer();
    const BackBufferPixels b = sides_[1].device->BackBuffer();
    // Also false when the two lengths differ.
    if (!std::ranges::equal(a, b)) Finding(op_, "the back buffers differ");
  }

  void CompareDepth() {
    if (sides_[0].own->DepthValues() != sides_[1].own->DepthValues()) Finding(op_, "the depth values differ");
  }

  void ComparePresented() {
    const MemoryPresenter& a = sides_[0].presenter;
    const MemoryPresenter& b = sides_[1].presenter;
    if (a.presentCount != b.presentCount) Finding(op_, "the counts of presented frames differ");
    // A last frame is asked for only once one has been kept. Both presenters have the same
    // keepFrames, so looking at one is enough.
    if (a.keepFrames && a.presentCount > 0 && a.LastFrame() != b.LastFrame())
      Finding(op_, "the presented frames differ");
  }

  void MakeBuffers(Side& side) {
    // The quad is written once and only drawn from afterwards. The other buffer is rewritten by
    // each Fan and holds eight vertices, the most that Fan makes.
    if (side.device->CreateVertexBuffer(sizeof kUnitQuad, 0, kSpriteFvf, kPoolDefault, &side.quad) !=
            kGfxOk ||
        side.device->CreateVertexBuffer(8 * sizeof(Vertex), kUsageDynamic, kSpriteFvf, kPoolDefault,
                                        &side.fan) != kGfxOk) {
      Finding(op_, "no vertex buffer");
    }
    void* data = nullptr;
    side.quad->Lock(0, 0, &data, 0);
    std::memcpy(data, kUnitQuad, sizeof kUnitQuad);
    side.quad->Unlock();
  }

  void ReleaseSlot(Side& side, size_t slot) {
    // Taken apart in the reverse of the order it was built: the context goes back to its surface,
    // the surface is released, the lock is ended, and only then is the texture let go. Each
    // pointer is cleared on the way, so a second call on the same slot does nothing.
    if (side.contexts[slot] != nullptr) side.surfaces[slot]->ReleaseDC(side.contexts[slot]);
    side.contexts[slot] = nullptr;
    if (side.surfaces[slot] != nullptr) side.surfaces[slot]->Release();
    side.surfaces[slot] = nullptr;
    if (side.locks[slot].bits != nullptr) side.textures[slot]->UnlockRect(0);
    side.locks[slot] = GfxLockedRect{};
    if (side.textures[slot] != nullptr) side.textures[slot]->Release();
    side.textures[slot] = nullptr;
  }

  void ReleaseAll(Side& side) {
    for (size_t slot = 0; slot < kSlots; ++slot) ReleaseSlot(side, slot);
    if (side.quad != nullptr) side.quad->Release();
    if (side.fan != nullptr) side.fan->Release();
    // ResetDevice takes a null quad as the sign that both buffers have to be made again.
    side.quad = side.fan = nullptr;
  }

  void Step(uint8_t op) {
    // KOMOREBIYA_DIFF_TRACE=1 lists the operations of an input as they run, to read a finding.
    static const bool trace = std::getenv("KOMOREBIYA_DIFF_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "%zu: operation %d\n", op_, op % 24);
    // Bytes 24 and 48 mean the same as 0. Changing the modulus or the order of the cases turns
    // stored inputs into other sequences of operations, so they may no longer reach what they were
    // kept for.
    switch (op % 24) {
      case 0:
      case 1:
        return Sprite();
      case 2:
        return Batch();
      case 3:
        return Fan();
      case 4:
        return SpriteStates();
      case 5:
        return RenderState();
      case 6:
        return StageState();
      case 7:
        return Transform();
      case 8:
        return Scene();
      case 9:
        return Clear();
      case 10:
        return Present();
      case 11:
        return CreateTexture();
      case 12:
        return ReleaseTexture();
      case 13:
        return Lock();
      case 14:
        return WriteLocked();
      case 15:
        return Unlock();
      case 16:
        return OpenContext();
      case 17:
        return DrawOnContext();
      case 18:
        return CloseContext();
      case 19:
        return Upload();
      case 20:
        CompareBackBuffers();
        return CompareDepth();
      case 21:
        return Loss();
      case 22:
        return ResetDevice();
      default:
        return CompareBackBuffers();
    }
  }

  // A rectangle of a texture drawn through the unit quad, placed as the game's sprite batch places it,
  // or scaled, turned, mirrored or moved off its depth.
  void Sprite() {
    const uint8_t slot = in_.U8() % (kSlots + 1);  // kSlots: no texture
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a byte read as a signed offset, on purpose
    const int32_t left = static_cast<int8_t>(in_.U8()), top = static_cast<int8_t>(in_.U8());
    const uint8_t sizes = in_.U8();
    // The low four bits step the width and the top three the height, with bit 4 choosing small or
    // large steps. Small ones reach 46 x 36, large ones 256 x 134: a byte of 0x35 gives 1 + 5 * 17
    // = 86 by 1 + 1 * 19 = 20.
    const int32_t w = 1 + (sizes & 0x0F) * ((sizes & 0x10) ? 17 : 3),
                  h = 1 + (sizes >> 5) * ((sizes & 0x10) ? 19 : 5);
    // From 32 pixels left of the target to just past its right edge, so that some sprites are cut
    // by an edge or miss the target altogether.
    const float x = static_cast<float>(in_.U16() % (width_ + 64)) - 32 + (in_.U8() % 4) * 0.25f;
    const float y = static_cast<float>(in_.U16() % (height_ + 64)) - 32;
    const uint8_t kind = in_.U8();
    const uint32_t colour = in_.Pick(kColours);
    DrawSprite(slot, left, top, w, h, x, y, kind, colour);
  }

  // Many small rectangles at once, as a screen of text draws: enough of them to fill the device's
  // memory of rectangles and the union of changed boxes.
  void Batch() {
    const uint8_t slot = in_.U8() % (kSlots + 1);
    // Up to 1 + 255 * 8 = 2041 rectangles for a handful of input bytes; the generator supplies the
    // variety.
    const uint32_t count = 1 + in_.U8() * 8u;
    const uint8_t cell = 1 + in_.U8() % 32;
    Lcg random{in_.U16()};
    const uint8_t changes = in_.U8();
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t r = random.Next();
      // Most draws repeat the last frame's; a few move or change.
      const bool changed = (r & 0xFF) < changes / 4;
      // A grid of 50 columns, 16 pixels apart, with rows 18 apart. Rectangle 2040 is in row 40 at
      // y 720, so large batches run off the bottom of the target, and off its right side where it
      // is narrow.
      const int32_t column = static_cast<int32_t>(i % 50), row = static_cast<int32_t>(i / 50);
      // The generator's 24 bits are shared out: the low eight decide on a change, the next four
      // choose one of 4 x 4 cells of the texture, and the higher ones give the kind, the nudge of
      // 0 to 6 pixels and the colour.
      DrawSprite(slot, static_cast<int32_t>(r >> 8) % 4 * cell, static_cast<int32_t>(r >> 10) % 4 * cell,
                 cell, cell, static_cast<float>(column * 16 + (changed ? (r >> 16) % 7 : 0)),
                 static_cast<float>(row * 18), changed ? static_cast<uint8_t>(r >> 12) : 0,
                 changed ? kColours[(r >> 20) % std::size(kColours)] : 0xFFFFFFFF);
    }
  }

  void DrawSprite(uint8_t slot, int32_t left, int32_t top, int32_t w, int32_t h, float x, float y,
                  uint8_t kind, uint32_t colour) {
    Both([&](Side& s) {
      GfxTexture* texture = slot < kSlots ? s.textures[slot] : nullptr;
      // The 64 x 64 stands in when there is no texture, so that the divisions for the texture
      // transform below still have a size to divide by.
      GfxSurfaceDesc desc{kFormatA8R8G8B8, 0, kPoolDefault, 64, 64};
      if (texture != nullptr) texture->GetLevelDesc(0, &desc);
      GfxMatrix world = Identity();
      world.m[0][0] = static_cast<float>(w);
      world.m[1][1] = static_cast<float>(h);
      // Turns a top left corner in pixels, y down, into a centre measured from the middle of the
      // target, y up. For a 16-wide sprite at x 0 on a target 800 wide the centre is (16 - 800) /
      // 2 = -392, which puts the left edge at -400, the edge of the view.
      world.m[3][0] = std::trunc(x + static_cast<float>((w - static_cast<int32_t>(width_)) / 2));
      world.m[3][1] = std::trunc(-y - static_cast<float>((h - static_cast<int32_t>(height_)) / 2));
      switch (kind % 16) {
        case 8:  // scaled
          world.m[0][0] *= 1.5f;
          world.m[1][1] *= 0.75f;
          break;
        case 9: {  // turned
          const float angle = static_cast<float>(kind) * 0.05f;
          // The sine terms come first in each pair because they need the diagonal's lengths before
          // the cosine is multiplied in.
          world.m[0][1] = world.m[0][0] * std::sin(angle);
          world.m[0][0] *= std::cos(angle);
          world.m[1][0] = -world.m[1][1] * std::sin(angle);
          world.m[1][1] *= std::cos(angle);
          break;
        }
        case 10:  // mirrored: culled
          world.m[0][0] = -world.m[0][0];
          break;
        case 11:  // mirrored both ways: drawn upside down and back to front
          world.m[0][0] = -world.m[0][0];
          world.m[1][1] = -world.m[1][1];
          break;
        case 12:
        case 13:
          // The high four bits of kind pick the depth: 0x7C is case 12 with entry 7, 4.5, so the
          // quad lies at z 5.5.
          world.m[3][2] = kDepths[kind / 16 % std::size(kDepths)];
          break;
        case 14:  // at a fractional place
          // Added after the truncation above, which would otherwise take the fraction away.
          world.m[3][0] += 0.5f;
          world.m[3][1] -= 0.25f;
          break;
        default:
          break;
      }
      // Maps the quad's 0 to 1 onto the chosen texels, the offset standing in the third row. A
      // 16-wide part at column 32 of a texture 64 wide has scale 0.25 and offset 0.5, so u runs
      // from 0.5 to 0.75. Offsets may be negative or past the texture, which brings in wrapping.
      GfxMatrix cut = Identity();
      cut.m[0][0] = static_cast<float>(w) / static_cast<float>(desc.width);
      cut.m[1][1] = static_cast<float>(h) / static_cast<float>(desc.height);
      cut.m[2][0] = static_cast<float>(left) / static_cast<float>(desc.width);
      cut.m[2][1] = static_cast<float>(top) / static_cast<float>(desc.height);
      s.device->SetTextureStageState(0, kTssConstant, colour);
      s.device->SetTransform(kTransformWorld, &world);
      s.device->SetTransform(kTransformTexture0, &cut);
      const GfxResult bound = s.device->SetTexture(0, texture);
      const GfxResult drawn = s.device->DrawPrimitive(kPrimitiveTriangleFan, 0, 2);
      // A refused texture does not stop the draw; the refusal is only the answer that gets
      // compared. The matrices, the constant and the texture stay set for whatever is drawn next.
      return bound != kGfxOk ? bound : drawn;
    });
  }

  // A fan of three to eight vertices anywhere, through its own vertex buffer.
  void Fan() {
    Vertex vertices[8] = {};
    const uint32_t count = 3 + in_.U8() % 6;
    for (uint32_t i = 0; i < count; ++i) {
      const float spread = static_cast<float>(width_);
      // A braced list is evaluated from left to right, so the bytes go to the fields in a fixed
      // order. Positions reach about 1.28 target widths either way, well outside the half width
      // that the orthographic view shows, and u and v run from -4 to nearly 4.
      vertices[i] = Vertex{static_cast<float>(static_cast<int8_t>(in_.U8())) / 100.0f * spread,
                           static_cast<float>(static_cast<int8_t>(in_.U8())) / 100.0f * spread,
                           kDepths[in_.U8() % std::size(kDepths)] + 1.0f,
                           in_.Pick(kColours),
                           static_cast<float>(static_cast<int8_t>(in_.U8())) / 32.0f,
                           static_cast<float>(static_cast<int8_t>(in_.U8())) / 32.0f};
    }
    // A fan of n triangles needs n + 2 vertices. Asking for count triangles goes past the buffer's
    // eight when count is 7 or 8; with fewer it draws on into the zeroed vertices after the last
    // one set.
    const uint32_t primitives = in_.U8() % 16 == 0 ? count : count - 2;  // sometimes past the end
    // Sometimes a vertex with no place on the screen, or one far beyond it.
    const uint8_t odd = in_.U8();
    // One byte holds three choices: bit 0 the coordinate, odd / 2 the vertex and odd / 16 the
    // value. With five vertices, 37 gives vertex 18 % 5 = 3 a y of minus infinity.
    if (odd < 64) {
      const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 3e38f};
      // NOLINTNEXTLINE(clang-analyzer-core.DivideZero): count is three at the least
      float& coordinate = (odd & 1) != 0 ? vertices[odd / 2 % count].y : vertices[odd / 2 % count].x;
      coordinate = values[odd / 16];
    }
    Both([&](Side& s) {
      void* data = nullptr;
      if (s.fan->Lock(0, 0, &data, 0) != kGfxOk) return kGfxInvalidCall;
      std::memcpy(data, vertices, sizeof vertices);
      s.fan->Unlock();
      const GfxMatrix identity = Identity();
      s.device->SetTransform(kTransformWorld, &identity);
      s.device->SetStreamSource(0, s.fan, 0, sizeof(Vertex));
      const GfxResult drawn = s.device->DrawPrimitive(kPrimitiveTriangleFan, 0, primitives);
      // Puts the quad back, because DrawSprite sets no stream of its own and would otherwise draw
      // from the fan's vertices.
      s.device->SetStreamSource(0, s.quad, 0, sizeof(Vertex));
      return drawn;
    });
  }

  // The states the game's sprite batch sets at the start of each frame.
  void SpriteStates() {
    const bool depthTest = in_.U8() % 4 != 0;
    Both([&](Side& s) {
      GfxDevice* d = s.device;
      const GfxMatrix ortho = Orthographic(width_, height_), identity = Identity();
      d->SetTransform(kTransformProjection, &ortho);
      d->SetTransform(kTransformView, &identity);
      d->SetTransform(kTransformWorld, &identity);
      // On for three bytes in four; without it, drawing order alone decides what is in front.
      d->SetRenderState(kRsZEnable, depthTest ? 1 : 0);
      d->SetRenderState(kRsLighting, 0);
      d->SetRenderState(kRsAlphaBlendEnable, 1);
      d->SetRenderState(kRsAlphaFunc, kCmpGreater);
      d->SetRenderState(kRsAlphaRef, 0);
      d->SetRenderState(kRsAlphaTestEnable, 1);
      d->SetRenderState(kRsBlendOp, kBlendOpAdd);
      d->SetRenderState(kRsColorWriteEnable, 0xF);
      d->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
      d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
      d->SetVertexShader(nullptr);
      d->SetFVF(kSpriteFvf);
      d->SetStreamSource(0, s.quad, 0, sizeof(Vertex));
      d->SetTextureStageState(0, kTssTextureTransformFlags, kTtfCount2);
      d->SetTextureStageState(0, kTssColorOp, kTopModulate);
      d->SetTextureStageState(0, kTssColorArg1, kTaTexture);
      // Only this last answer is compared. Sprites that come before any of this are drawn with
      // whatever states the device holds at the time.
      return d->SetTextureStageState(0, kTssColorArg2, kTaConstant);
    });
  }

  void RenderState() {
    // The modulus lets kRenderStateCount itself through, so both sides are also asked about a
    // number past the named states.
    const auto state = static_cast<GfxRenderState>(in_.U8() % (kRenderStateCount + 1));
    const uint8_t pick = in_.U8();
    // Small values hit the meaningful settings often, and picks from 240 up try any 32-bit number.
    // For the alpha reference the last line wins: picks from 128 up are the reference itself, even
    // where four more bytes were read.
    uint32_t value = pick % 12;  // booleans, comparisons, blends, masks
    if (pick >= 240) value = in_.U32();
    if (state == kRsAlphaRef && pick >= 128) value = pick;
    Both([&](Side& s) { return s.device->SetRenderState(state, value); });
  }

  void StageState() {
    const uint32_t stage = in_.U8() % 16 == 0 ? 1 : 0;
    const auto state = static_cast<GfxStageState>(in_.U8() % (kStageStateCount + 1));
    const uint8_t pick = in_.U8();
    uint32_t value = pick % 8;
    if (state == kTssConstant) value = kColours[pick % std::size(kColours)];
    // Comes last, so it also replaces the colour chosen for a constant.
    if (pick >= 240) value = in_.U32();
    Both([&](Side& s) { return s.device->SetTextureStageState(stage, state, value); });
  }

  void Transform() {
    const auto which = static_cast<GfxTransform>(in_.U8() % (kTransformCount + 1));
    GfxMatrix m = Identity();
    switch (in_.U8() % 4) {
      case 0:
        m = Orthographic(width_, height_);
        break;
      case 1:  // a perspective: w grows with z
        m = Orthographic(width_, height_);
        // Makes w = 0.5 z + 0.5: 1 at z 1 and 3.25 at z 5.5. Values then need the division by w,
        // which the orthographic view does without.
        m.m[2][3] = 0.5f;
        m.m[3][3] = 0.5f;
        break;
      case 2:
        for (auto& row : m.m) {
          // Entries from -2 to just under 2, w's column included, so w may come out zero or
          // negative.
          for (float& value : row) value = static_cast<float>(static_cast<int8_t>(in_.U8())) / 64.0f;
        }
        break;
      default:
        break;
    }
    Both([&](Side& s) { return s.device->SetTransform(which, &m); });
  }

  void Scene() {
    const bool begin = in_.U8() % 2 == 0;
    Both([&](Side& s) {
      const GfxResult result = begin ? s.device->BeginScene() : s.device->EndScene();
      // Begin and end are tried in any order, so some are refused; the flag follows only those
      // that were accepted.
      if (result == kGfxOk) s.inScene = begin;
      return result;
    });
  }

  void Clear() {
    const uint8_t how = in_.U8();
    // Inputs below 64 try each combination of the low three flag bits, none at all included.
    uint32_t flags = how & 7;
    if (how >= 64) flags = kClearTarget | kClearZBuffer;  // as the game clears
    const uint32_t colour = in_.Pick(kColours);
    // The 2.0 lies outside the 0 to 1 range of depths, and both sides must treat it alike.
    const float z = std::array<float, 5>{1.0f, 0.0f, 0.5f, 1.0f, 2.0f}[in_.U8() % 5];
    // An empty list is passed below as a count of 0 and a null pointer.
    std::vector<GfxRect> rects(how % 3 == 0 ? 0 : 1 + in_.U8() % 3);
    for (GfxRect& r : rects) {
      // Rectangles may start up to 20 pixels outside the target and run far past it, and a zero
      // byte for the width or height makes an empty one.
      r.left = static_cast<int32_t>(in_.U16() % (width_ + 40)) - 20;
      r.top = static_cast<int32_t>(in_.U16() % (height_ + 40)) - 20;
      r.right = r.left + in_.U8() * 4;
      r.bottom = r.top + in_.U8() * 3;
    }
    Both([&](Side& s) {
      return s.device->Clear(static_cast<uint32_t>(rects.size()), rects.empty() ? nullptr : rects.data(),
                             flags, colour, z, 0);
    });
  }

  void Present() {
    Both([&](Side& s) { return s.device->Present(); });
    // Compared after refused presents too: the two counts must still agree.
    ComparePresented();
  }

  void CreateTexture() {
    const size_t slot = in_.U8() % kSlots;
    const uint32_t width = in_.Pick(kSizes), height = in_.Pick(kSizes);
    // Bit 0 chooses the format, bit 1 a dynamic texture and bit 2 one that is left unwritten.
    const uint8_t kind = in_.U8();
    const GfxFormat format = (kind & 1) != 0 ? kFormatX8R8G8B8 : kFormatA8R8G8B8;
    const uint8_t pattern = in_.U8();
    const std::vector<uint32_t> texels = PatternTexels(pattern, in_.U8(), width, height);
    // The old texture has to go first, because the new pointer is stored over it and could not be
    // released afterwards.
    for (Side& s : sides_) ReleaseSlot(s, slot);
    Both([&](Side& s) {
      GfxTexture** texture = &s.textures[slot];
      const bool dynamic = (kind & 2) != 0;
      GfxResult made = s.device->CreateTexture(width, height, 1, dynamic ? uint32_t{kUsageDynamic} : 0u,
                                               format, kPoolDefault, texture);
      if (made != kGfxOk || (kind & 4) != 0) return made;  // some are never written: zero bytes
      if (dynamic) {
        GfxLockedRect locked{};
        made = (*texture)->LockRect(0, &locked, nullptr, kLockDiscard);
        if (made != kGfxOk) return made;
        // Copied row by row, as the lock's pitch need not equal width * 4.
        for (uint32_t y = 0; y < height; ++y)
          std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                      texels.data() + static_cast<size_t>(y) * width, width * 4);
        return (*texture)->UnlockRect(0);
      }
      return UploadInto(s, *texture, width, height, format, texels);
    });
  }

  static GfxResult UploadInto(Side& s, GfxTexture* texture, uint32_t width, uint32_t height, GfxFormat format,
                              const std::vector<uint32_t>& texels) {
    GfxTexture* staging = nullptr;
    // A texture outside system memory that is not dynamic gets its texels through a second one of
    // the same size and format. The staging texture is released whether or not the copy worked.
    GfxResult result = s.device->CreateTexture(width, height, 1, 0, format, kPoolSystemMem, &staging);
    if (result != kGfxOk) return result;
    GfxLockedRect locked{};
    result = staging->LockRect(0, &locked, nullptr, 0);
    if (result == kGfxOk) {
      for (uint32_t y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                    texels.data() + static_cast<size_t>(y) * width, width * 4);
      staging->UnlockRect(0);
      result = s.device->UpdateTexture(staging, texture);
    }
    staging->Release();
    return result;
  }

  // New texels for a texture, uploaded whole (refused while it is locked or drawn on).
  void Upload() {
    const size_t slot = in_.U8() % kSlots;
    const uint8_t pattern = in_.U8(), seed = in_.U8();
    // The input bytes are read before this return, so the operations that follow are the same
    // whether the slot was full or empty. Looking at one side is enough, as both fill and empty
    // their slots together.
    if (sides_[0].textures[slot] == nullptr) return;
    GfxSurfaceDesc desc{};
    sides_[0].textures[slot]->GetLevelDesc(0, &desc);
    const std::vector<uint32_t> texels = PatternTexels(pattern, seed, desc.width, desc.height);
    Both([&](Side& s) {
      return UploadInto(s, s.textures[slot], desc.width, desc.height, desc.format, texels);
    });
  }

  void ReleaseTexture() {
    const size_t slot = in_.U8() % kSlots;
    for (Side& s : sides_) ReleaseSlot(s, slot);
  }

  void Lock() {
    const size_t slot = in_.U8() % kSlots;
    // Bit 0 locks an area and not the whole texture; bit 1 makes the lock a discarding one.
    const uint8_t how = in_.U8();
    GfxRect area{static_cast<int32_t>(in_.U8() % 8), static_cast<int32_t>(in_.U8() % 8), 0, 0};
    // One to 256 texels each way from a corner within the first eight, so on small textures the
    // area often reaches past the edge.
    area.right = area.left + 1 + in_.U8();
    area.bottom = area.top + 1 + in_.U8();
    if (sides_[0].textures[slot] == nullptr) return;
    Both([&](Side& s) {
      GfxLockedRect locked{};
      const GfxResult result = s.textures[slot]->LockRect(0, &locked, (how & 1) != 0 ? &area : nullptr,
                                                          (how & 2) != 0 ? uint32_t{kLockDiscard} : 0u);
      // Recorded only on success: a refused second lock must leave the record of the first, which
      // is still held.
      if (result == kGfxOk) {
        s.locks[slot] = locked;
        GfxSurfaceDesc desc{};
        s.textures[slot]->GetLevelDesc(0, &desc);
        s.lockedAreas[slot] = (how & 1) != 0 ? area
                                             : GfxRect{0, 0, static_cast<int32_t>(desc.width),
                                                       static_cast<int32_t>(desc.height)};
        // A discarding lock promises to write every texel it locked: what was there is not kept.
        if ((how & 2) != 0) FillLocked(s, slot, 0, s.lockedAreas[slot].bottom - s.lockedAreas[slot].top, how);
      }
      return result;
    });
  }

  // Rows [from, to) of a locked area written with a colour.
  static void FillLocked(Side& s, size_t slot, int32_t from, int32_t to, uint32_t colour) {
    // The locked bits begin at the area's own corner, so x and y count from there and not from the
    // texture's.
    const GfxRect& area = s.lockedAreas[slot];
    for (int32_t y = from; y < to; ++y) {
      auto* row =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s.locks[slot].bits) + y * s.locks[slot].pitch);
      for (int32_t x = 0; x < area.right - area.left; ++x)
        row[x] = colour ^ static_cast<uint32_t>(x * 0x010203);
    }
  }

  // Texels written into part of a locked area.
  void WriteLocked() {
    const size_t slot = in_.U8() % kSlots;
    const uint32_t colour = in_.Pick(kColours);
    const uint8_t from = in_.U8(), rows = in_.U8();
    for (Side& s : sides_) {
      // Locks are held on both sides or on neither, so this leaves before either is written.
      if (s.locks[slot].bits == nullptr) return;
      // At least 1 for an area made by Lock, which keeps the modulo below valid. With height 10,
      // from 13 and rows 2, rows 3 to 5 are written; the minimum stops at the area's end.
      const int32_t height = s.lockedAreas[slot].bottom - s.lockedAreas[slot].top;
      FillLocked(s, slot, from % height, std::min(height, from % height + 1 + rows), colour);
    }
  }

  void Unlock() {
    const size_t slot = in_.U8() % kSlots;
    if (sides_[0].textures[slot] == nullptr) return;
    Both([&](Side& s) {
      // Tried whether or not a lock is held, so the answer to an unlock without one is compared as
      // well.
      const GfxResult result = s.textures[slot]->UnlockRect(0);
      s.locks[slot] = GfxLockedRect{};
      return result;
    });
  }

  void OpenContext() {
    const size_t slot = in_.U8() % kSlots;
    if (sides_[0].textures[slot] == nullptr) return;
    Both([&](Side& s) {
      // The surface is fetched once and kept until the slot is released; later contexts on the
      // slot come from the same one.
      if (s.surfaces[slot] == nullptr) {
        const GfxResult result = s.textures[slot]->GetSurfaceLevel(0, &s.surfaces[slot]);
        if (result != kGfxOk) return result;
      }
      // A local pointer, so a refused GetDC cannot overwrite the context that is already open.
      DrawingContext* context = nullptr;
      const GfxResult result = s.surfaces[slot]->GetDC(&context);
      if (result == kGfxOk) s.contexts[slot] = context;
      return result;
    });
  }

  // A fill, a copy or text on a texture's open context, or its record of what was drawn emptied.
  void DrawOnContext() {
    const size_t slot = in_.U8() % kSlots;
    const uint8_t what = in_.U8();
    // Places from -16 to 239 with sizes from 0 to 255 cross the edges of most textures, and a copy
    // this large also reads beyond its 64 x 64 source.
    const int32_t x = in_.U8() - 16, y = in_.U8() - 16, w = in_.U8(), h = in_.U8();
    const uint32_t colour = in_.Pick(kColours);
    const int32_t sx = in_.U8() % 32, sy = in_.U8() % 32;
    for (Side& s : sides_) {
      // Nothing is compared here: a difference in what was drawn shows once the texture is used by
      // a draw and the back buffers are compared.
      DrawingContext* context = s.contexts[slot];
      if (context == nullptr) return;
      switch (what % 4) {
        case 0:
          FillSolidRect(context, x, y, x + w, y + h, colour & 0x00FFFFFFu);
          break;
        case 1:
          BitBlt(context, x, y, w, h, copySource_, sx, sy, kSrcCopy);
          break;
        case 2:
          // Without a font the text is skipped on both sides alike, as they share it.
          if (font_ != nullptr) {
            SelectFont(context, font_);
            SetTextColor(context, colour & 0x00FFFFFFu);
            SetBkColor(context, ~colour & 0x00FFFFFFu);
            TextOutW(context, x, y, what & 4 ? u"こもれび" : u"Ag");
          }
          break;
        default:
          context->drawn = PixelArea{};
      }
    }
  }

  void CloseContext() {
    const size_t slot = in_.U8() % kSlots;
    if (sides_[0].surfaces[slot] == nullptr) return;
    Both([&](Side& s) {
      // Asked even when no context is open, with a null one, so that refusals are compared too.
      const GfxResult result = s.surfaces[slot]->ReleaseDC(s.contexts[slot]);
      s.contexts[slot] = nullptr;
      return result;
    });
  }

  void Loss() {
    const uint8_t how = in_.U8();
    for (Side& s : sides_) {
      // These only arm the presenters; the failure comes at a later present or reset. Both sides
      // are armed alike, so they fail at the same operation.
      if ((how & 1) != 0) s.presenter.loseAtNextPresent = true;
      if ((how & 2) != 0) s.presenter.failNextReset = true;
    }
    Both([&](Side& s) { return s.device->TestCooperativeLevel(); });
  }

  // A Reset, with every default-pool object released first and made again after, or without (refused).
  void ResetDevice() {
    const bool release = in_.U8() % 4 != 0;
    Both([&](Side& s) {
      // Takes the textures along with the buffers, so the slots are empty afterwards and only the
      // buffers are made again.
      if (release) ReleaseAll(s);
      const GfxResult result = s.device->Reset(&s.params);
      // Runs after a refused Reset as well, and a device that then cannot make the buffers is
      // reported as a finding.
      if (s.quad == nullptr) MakeBuffers(s);
      s.inScene = false;
      return result;
    });
  }

  Bytes& in_;
  Side sides_[2];
  uint32_t width_ = 800;
  uint32_t height_ = 600;
  // Run counts up before each step, so the first operation is 1.
  size_t op_ = 0;

 public:
  // Shared by both sides and by each later input, so operations may only read from these;
  // ReleaseAll leaves them alone.
  static DrawingContext* copySource_;
  static FontObject* font_;
};

DrawingContext* Differential::copySource_ = nullptr;
FontObject* Differential::font_ = nullptr;

// What the copies and the text on a texture's context draw from, made once.
void MakeContextSources() {
  uint8_t* bits = nullptr;
  BitmapObject* bitmap = CreateDIBSection(64, 64, false, &bits);
  // Pattern 1 mixes alphas texel by texel, so copies carry transparent, opaque and partly
  // transparent texels.
  const std::vector<uint32_t> texels = PatternTexels(1, 7, 64, 64);
  std::memcpy(bits, texels.data(), texels.size() * 4);
  Differential::copySource_ = CreateCompatibleDC(nullptr);
  SelectBitmap(Differential::copySource_, bitmap);
  FontRequest request;
  request.height = -14;
  request.faceName = u"MS Gothic";
  Differential::font_ = CreateFontW(request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietDebugOutput quiet;
  // The initializer of a static local runs on the first call only, which makes the sources once
  // for the whole process and before the first Differential needs them.
  static const bool sources = (MakeContextSources(), true);
  (void)sources;
  // Declared before the Differential, which holds a reference to it. The two devices are made anew
  // for each input, so a finding can be repeated from its input alone.
  Bytes in(data, size);
  Differential differential(in);
  differential.Run();
  return 0;
}
