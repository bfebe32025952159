// The per-pixel half of the pipeline: texture stage 0, alpha test, depth test, blending and the colour
// write mask, shared by the general triangle path and the rectangle fast path so that both write the
// same pixels.
#pragma once

#include <cmath>
#include <cstdint>

#include "device/gfx_types.h"
#include "device/pipeline_state.h"

// a * b / 255 rounded to the nearest integer, exact for all bytes.
inline uint32_t MulByte(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t Channel(uint32_t argb, int shift) {
  return (argb >> shift) & 0xFF;
}

inline bool Compare(uint32_t func, uint32_t value, uint32_t reference) {
  switch (func) {
    case kCmpNever:
      return false;
    case kCmpLess:
      return value < reference;
    case kCmpEqual:
      return value == reference;
    case kCmpLessEqual:
      return value <= reference;
    case kCmpGreater:
      return value > reference;
    case kCmpNotEqual:
      return value != reference;
    case kCmpGreaterEqual:
      return value >= reference;
    default:
      return true;
  }
}

// A texture coordinate in 1/256 texels, as TexelIndex takes it before rounding.
inline double SubTexelPosition(double coordinate, int32_t size) {
  const double t = coordinate * size * 256.0;
  return t > -1e15 && t < 1e15 ? t : 0;  // NaN and absurd values sample texel 0
}

// std::llround without the library call where the integer part is exact in a double.
inline int64_t RoundHalfAway(double x) {
  if (!(x > -0x1p52 && x < 0x1p52)) return std::llround(x);
  const int64_t whole = static_cast<int64_t>(x);           // toward zero
  const double fraction = x - static_cast<double>(whole);  // exact
  return whole + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0);
}

// std::floor without the library call where the integer part is exact in a double.
inline double Floor(double x) {
  if (!(x > -0x1p52 && x < 0x1p52)) return std::floor(x);
  const double whole = static_cast<double>(static_cast<int64_t>(x));  // toward zero
  const double floored = whole > x ? whole - 1.0 : whole;
  return floored == 0 ? std::copysign(0.0, x) : floored;
}

// std::nearbyint in the default rounding mode (halves to even) without the library call: adding and
// taking away 2^52 leaves no bits below the units, rounded as the processor rounds.
inline double NearestEven(double x) {
  if (!(x > -0x1p52 && x < 0x1p52)) return std::nearbyint(x);
  const double rounded = x >= 0 ? (x + 0x1p52) - 0x1p52 : (x - 0x1p52) + 0x1p52;
  return rounded == 0 ? std::copysign(0.0, x) : rounded;
}

// floor(t + 0.5) without a library call; t is within int64 range.
inline int64_t RoundSubTexel(double t) {
  const double half = t + 0.5;
  int64_t sub = static_cast<int64_t>(half);
  if (static_cast<double>(sub) > half) --sub;
  return sub;
}

// The texel holding a position in 1/256 texels, wrapped into 0..size-1.
inline int32_t WrapTexel(int64_t sub, int32_t size) {
  const int64_t index = (sub >= 0 ? sub : sub - 255) / 256;
  if (index >= 0 && index < size) return static_cast<int32_t>(index);  // spares the division
  const int64_t wrapped = index % size;
  return static_cast<int32_t>(wrapped < 0 ? wrapped + size : wrapped);
}

// A texture coordinate to a texel index: taken at 1/256-texel precision, as hardware does, so that
// float error never moves a sample across the texel edge it sits on; then wrapped.
inline int32_t TexelIndex(double coordinate, int32_t size) {
  return WrapTexel(RoundSubTexel(SubTexelPosition(coordinate, size)), size);
}

inline uint16_t DepthValue(double z) {
  if (!(z > 0)) return 0;
  if (z >= 1) return 0xFFFF;
  return static_cast<uint16_t>(RoundHalfAway(z * 65535.0));
}

// The render and stage states as the pixel stage reads them.
struct PixelState {
  uint32_t colourOp, colourArg1, colourArg2;
  uint32_t alphaOp, alphaArg1, alphaArg2;
  uint32_t constant;
  bool alphaTest;
  uint32_t alphaFunc, alphaRef;
  bool depthTest, depthWrite;
  uint32_t depthFunc;
  bool blend;
  uint32_t srcBlend, destBlend;
  uint32_t writeMask;  // a byte mask over 0xAARRGGBB
  bool targetAlpha;
  bool usesDiffuse;
  bool operator==(const PixelState&) const = default;
};

inline PixelState MakePixelState(const GfxDeviceState& s, bool hasDepth, bool targetAlpha) {
  PixelState p{};
  p.colourOp = s.stageStates[kTssColorOp];
  p.colourArg1 = s.stageStates[kTssColorArg1];
  p.colourArg2 = s.stageStates[kTssColorArg2];
  p.alphaOp = s.stageStates[kTssAlphaOp];
  p.alphaArg1 = s.stageStates[kTssAlphaArg1];
  p.alphaArg2 = s.stageStates[kTssAlphaArg2];
  // At stage 0 a disabled colour operation disables the stage: the diffuse colour goes through.
  if (p.colourOp == kTopDisable) p.alphaOp = kTopDisable;
  p.constant = s.stageStates[kTssConstant];
  p.alphaTest = s.renderStates[kRsAlphaTestEnable] != 0;
  p.alphaFunc = s.renderStates[kRsAlphaFunc];
  p.alphaRef = s.renderStates[kRsAlphaRef];
  p.depthTest = hasDepth && s.renderStates[kRsZEnable] != 0;
  p.depthWrite = p.depthTest && s.renderStates[kRsZWriteEnable] != 0;
  p.depthFunc = s.renderStates[kRsZFunc];
  p.blend = s.renderStates[kRsAlphaBlendEnable] != 0;
  p.srcBlend = s.renderStates[kRsSrcBlend];
  p.destBlend = s.renderStates[kRsDestBlend];
  const uint32_t m = s.renderStates[kRsColorWriteEnable];
  p.writeMask = ((m & kColorWriteBlue) ? 0x000000FFu : 0) | ((m & kColorWriteGreen) ? 0x0000FF00u : 0) |
                ((m & kColorWriteRed) ? 0x00FF0000u : 0) | ((m & kColorWriteAlpha) ? 0xFF000000u : 0);
  p.targetAlpha = targetAlpha;
  auto diffuseArg = [](uint32_t arg) { return arg == kTaDiffuse || arg == kTaCurrent; };
  p.usesDiffuse = p.colourOp == kTopDisable || (p.colourOp != kTopSelectArg2 && diffuseArg(p.colourArg1)) ||
                  (p.colourOp != kTopSelectArg1 && diffuseArg(p.colourArg2)) ||
                  (p.alphaOp != kTopSelectArg2 && diffuseArg(p.alphaArg1)) ||
                  (p.alphaOp != kTopSelectArg1 && diffuseArg(p.alphaArg2));
  return p;
}

inline uint32_t StageArgument(uint32_t arg, uint32_t texel, uint32_t diffuse, uint32_t constant) {
  if (arg == kTaTexture) return texel;
  if (arg == kTaConstant) return constant;
  return diffuse;  // diffuse, or the current colour, which at stage 0 is the diffuse colour
}

inline uint32_t StageOperation(uint32_t op, uint32_t a, uint32_t b, uint32_t diffuse, uint32_t mask) {
  switch (op) {
    case kTopSelectArg1:
      return a & mask;
    case kTopSelectArg2:
      return b & mask;
    case kTopModulate: {
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        if (((mask >> shift) & 0xFF) == 0) continue;
        out |= MulByte(Channel(a, shift), Channel(b, shift)) << shift;
      }
      return out;
    }
    default:
      return diffuse & mask;
  }
}

// Texture stage 0: the colour and alpha operations on their arguments.
inline uint32_t ShadeTexel(const PixelState& p, uint32_t texel, uint32_t diffuse) {
  const uint32_t rgb =
      StageOperation(p.colourOp, StageArgument(p.colourArg1, texel, diffuse, p.constant),
                     StageArgument(p.colourArg2, texel, diffuse, p.constant), diffuse, 0x00FFFFFFu);
  const uint32_t alpha =
      StageOperation(p.alphaOp, StageArgument(p.alphaArg1, texel, diffuse, p.constant),
                     StageArgument(p.alphaArg2, texel, diffuse, p.constant), diffuse, 0xFF000000u);
  return rgb | alpha;
}

inline uint32_t BlendFactor(uint32_t factor, uint32_t src, uint32_t dst, int shift) {
  switch (factor) {
    case kBlendZero:
      return 0;
    case kBlendOne:
      return 255;
    case kBlendSrcColor:
      return Channel(src, shift);
    case kBlendInvSrcColor:
      return 255 - Channel(src, shift);
    case kBlendSrcAlpha:
      return Channel(src, 24);
    case kBlendInvSrcAlpha:
      return 255 - Channel(src, 24);
    case kBlendDestAlpha:
      return Channel(dst, 24);
    case kBlendInvDestAlpha:
      return 255 - Channel(dst, 24);
    case kBlendDestColor:
      return Channel(dst, shift);
    case kBlendInvDestColor:
      return 255 - Channel(dst, shift);
    default:
      return 0;
  }
}

inline uint32_t Blend(const PixelState& p, uint32_t src, uint32_t dst) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t value = MulByte(Channel(src, shift), BlendFactor(p.srcBlend, src, dst, shift)) +
                           MulByte(Channel(dst, shift), BlendFactor(p.destBlend, src, dst, shift));
    out |= (value > 255 ? 255 : value) << shift;
  }
  return out;
}

// The whole pixel stage for one covered pixel: shade, alpha test, depth test and write, blend, mask.
inline void WritePixel(const PixelState& p, uint32_t texel, uint32_t diffuse, uint16_t depth,
                       uint32_t* colour, uint16_t* depthBuffer) {
  const uint32_t src = ShadeTexel(p, texel, diffuse);
  if (p.alphaTest && !Compare(p.alphaFunc, src >> 24, p.alphaRef)) return;
  if (p.depthTest) {
    if (!Compare(p.depthFunc, depth, *depthBuffer)) return;
    if (p.depthWrite) *depthBuffer = depth;
  }
  // A target without alpha stores none: its alpha reads as 255.
  const uint32_t dst = p.targetAlpha ? *colour : (*colour | 0xFF000000u);
  uint32_t result = p.blend ? Blend(p, src, dst) : src;
  result = (dst & ~p.writeMask) | (result & p.writeMask);
  if (!p.targetAlpha) result |= 0xFF000000u;
  *colour = result;
}
