/*
 * Recognises a four-vertex fan that lands as a screen-aligned rectangle, reusing last scene's
 * answer where the inputs match byte for byte, and compares held draws. FindFanRectangle takes the
 * next place in the memory and on a miss works through transform, inside test and set-up, storing
 * only a success. Places are handed out in draw order, so Restart must run between scenes for
 * draws to line up again. HeldDigest and SamePixels work on finished held draws and share no state
 * with that memory.
 */
#include "device/rectangle_memory.h"

#include <cstring>

#include "device/aligned_rectangle.h"
#include "device/triangle_setup.h"

namespace {

// Everything that decides whether a fan of four vertices is an aligned rectangle, and which one: the
// vertices, the transforms, the two states the vertex stage reads and the target's size.
struct RectangleInputs {
  FanVertex vertices[4];
  GfxMatrix world, view, projection, texture;
  uint32_t textureTransformFlags;
  uint32_t lighting;
  int32_t targetWidth, targetHeight;
};
// The 16 is the four 4-byte fields after the matrices. Padding would hold indeterminate bytes, and
// equal inputs could then compare as different.
static_assert(sizeof(RectangleInputs) == 4 * sizeof(FanVertex) + 4 * sizeof(GfxMatrix) + 16,
              "compared byte for byte: no padding");

RectangleInputs RectangleInputsOf(const GfxDeviceState& s, const FanVertex* vertices,
                                  const RasterTarget& target) {
  RectangleInputs in;
  std::memcpy(in.vertices, vertices, sizeof in.vertices);
  in.world = s.transforms[kTransformWorld];
  in.view = s.transforms[kTransformView];
  in.projection = s.transforms[kTransformProjection];
  in.texture = s.transforms[kTransformTexture0];
  in.textureTransformFlags = s.stageStates[kTssTextureTransformFlags];
  // Reduced to 0 or 1 so that two nonzero settings, say 1 and 2, still match.
  in.lighting = s.renderStates[kRsLighting] != 0 ? 1 : 0;
  in.targetWidth = target.width;
  in.targetHeight = target.height;
  return in;
}

// No scene draws more than this many rectangles worth remembering.
constexpr size_t kRememberedDraws = 4096;

}  // namespace

struct RectangleMemory::Entry {
  bool rectangle = false;  // false: nothing remembered in this place
  RectangleInputs inputs;
  AlignedRectangle found;
};

// Defined here because the vector member needs Entry to be complete, and the header only declares
// it.
RectangleMemory::RectangleMemory() = default;
RectangleMemory::~RectangleMemory() = default;

bool FindFanRectangle(const GfxDeviceState& state, const FanVertex* vertices, uint32_t vertexCount,
                      const RasterTarget& target, const RasterOptions& options, RectangleMemory* memory,
                      AlignedRectangle* found) {
  if (!options.fastRectangles || vertexCount != 4) return false;
  RectangleMemory::Entry* remembered = nullptr;  // this draw's place in the memory
  RectangleInputs inputs;
  if (memory != nullptr && memory->next_ < kRememberedDraws) {
    // The place is used up even if the draw proves to be no rectangle, so later draws keep their
    // positions.
    const size_t place = memory->next_++;
    if (place >= memory->entries_.size()) memory->entries_.resize(place + 1);
    remembered = &memory->entries_[place];
    inputs = RectangleInputsOf(state, vertices, target);
    if (remembered->rectangle && std::memcmp(&remembered->inputs, &inputs, sizeof inputs) == 0) {
      *found = remembered->found;
      return true;
    }
    // The early returns below then leave this place empty.
    remembered->rectangle = false;
  }
  const GfxMatrix m = WorldViewProjection(state);
  ClipVertex clip[4];
  for (uint32_t i = 0; i < 4; ++i) {
    clip[i] = TransformVertex(vertices[i], m, state);
    if (!Inside(clip[i])) return false;
  }
  // Exact equality of w, written as a negated test so that a NaN is also turned away.
  if (!(clip[0].position[3] == clip[1].position[3] && clip[0].position[3] == clip[2].position[3] &&
        clip[0].position[3] == clip[3].position[3])) {
    return false;
  }
  ScreenVertex s[4];
  for (int i = 0; i < 4; ++i) s[i] = ToScreen(clip[i], target);
  AlignedRectangle rectangle{};
  if (!FindAlignedRectangle(s, target, &rectangle)) return false;
  if (remembered != nullptr) *remembered = RectangleMemory::Entry{true, inputs, rectangle};
  *found = rectangle;
  return true;
}

uint64_t HeldDigest(const HeldRectangle& held) {
  // What differs most between a scene's draws; SamePixels compares the rest.
  uint64_t key = 0xcbf29ce484222325u;
  auto mix = [&key](uint64_t value) { key = (key ^ value) * 0x100000001b3u + (key >> 29); };
  // The casts to uint32_t stop a negative low half from sign-extending over the high one: (1, -1)
  // gives 0x00000001FFFFFFFF.
  auto word = [](int32_t high, int32_t low) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
  };
  mix(word(held.box.left, held.box.top));
  mix(word(held.box.right, held.box.bottom));
  mix(held.readContent);
  mix(held.pixels.constant);
  uint64_t bits;
  std::memcpy(&bits, &held.shape.t.attr[kAttrU].a0, 8);
  mix(bits);
  std::memcpy(&bits, &held.shape.t.attr[kAttrV].a0, 8);
  mix(bits);
  return key;
}

// The key goes first as a cheap rejection; equal keys prove nothing, so the fields follow. Texel
// pointers need only agree on being null, leaving readContent to tell contents apart.
bool SamePixels(const HeldRectangle& a, const HeldRectangle& b) {
  return a.key == b.key && a.readContent == b.readContent && a.coversDepth == b.coversDepth &&
         a.texture.width == b.texture.width && a.texture.height == b.texture.height &&
         a.texture.hasAlpha == b.texture.hasAlpha &&
         (a.texture.texels == nullptr) == (b.texture.texels == nullptr) && a.box == b.box &&
         a.pixels == b.pixels && std::memcmp(&a.shape, &b.shape, sizeof a.shape) == 0;
}
