// Values and records of the software 3D device: formats, pools, states, matrices.
// Numbers that the game stores or compares (formats 21 and 22, the vertex format bits) keep the values
// of the fixed-function pipeline this device stands in for.
#pragma once

#include <cstdint>

struct PlatformWindow;
using WindowHandle = PlatformWindow*;

constexpr uint32_t kGfxSdkVersion = 32;
constexpr uint32_t kAdapterDefault = 0;

enum GfxResult : int32_t {
  kGfxOk = 0,
  kGfxDeviceLost = 1,
  kGfxDeviceNotReset = 2,
  kGfxInvalidCall = 3,
  kGfxOutOfMemory = 4,
  kGfxNotAvailable = 5,
};

enum GfxFormat : uint32_t {
  kFormatUnknown = 0,
  kFormatA8R8G8B8 = 21,
  kFormatX8R8G8B8 = 22,
  kFormatD16 = 80,
};

enum GfxPool : uint32_t { kPoolDefault = 0, kPoolSystemMem = 2 };
enum GfxUsage : uint32_t { kUsageNone = 0, kUsageDynamic = 0x200 };
// kLockDiscard: the locker writes every texel of what it locked, so what was there need not be kept.
enum GfxLockFlags : uint32_t { kLockDiscard = 0x2000 };
enum GfxDeviceType : uint32_t { kDeviceTypeHal = 1 };
enum GfxCreateFlags : uint32_t { kCreateSoftwareVertexProcessing = 0x20 };
enum GfxSwapEffect : uint32_t { kSwapEffectDiscard = 1 };
constexpr uint32_t kPresentIntervalImmediate = 0x80000000u;

enum GfxFvf : uint32_t { kFvfXyz = 0x002, kFvfDiffuse = 0x040, kFvfTex1 = 0x100 };
enum GfxClearFlags : uint32_t { kClearTarget = 1, kClearZBuffer = 2, kClearStencil = 4 };
enum GfxPrimitive : uint32_t { kPrimitiveTriangleFan = 6 };

enum GfxTransform : uint32_t {
  kTransformView = 0,
  kTransformProjection,
  kTransformWorld,
  kTransformTexture0,
  kTransformCount
};

enum GfxRenderState : uint32_t {
  kRsZEnable = 0,
  kRsZWriteEnable,
  kRsZFunc,
  kRsLighting,
  kRsAlphaBlendEnable,
  kRsSrcBlend,
  kRsDestBlend,
  kRsBlendOp,
  kRsAlphaTestEnable,
  kRsAlphaRef,
  kRsAlphaFunc,
  kRsColorWriteEnable,
  kRenderStateCount
};

enum GfxBlend : uint32_t {
  kBlendZero = 1,
  kBlendOne,
  kBlendSrcColor,
  kBlendInvSrcColor,
  kBlendSrcAlpha,
  kBlendInvSrcAlpha,
  kBlendDestAlpha,
  kBlendInvDestAlpha,
  kBlendDestColor,
  kBlendInvDestColor,
};
enum GfxBlendOp : uint32_t { kBlendOpAdd = 1 };
enum GfxCompare : uint32_t {
  kCmpNever = 1,
  kCmpLess,
  kCmpEqual,
  kCmpLessEqual,
  kCmpGreater,
  kCmpNotEqual,
  kCmpGreaterEqual,
  kCmpAlways,
};
enum GfxColorWrite : uint32_t {
  kColorWriteRed = 1,
  kColorWriteGreen = 2,
  kColorWriteBlue = 4,
  kColorWriteAlpha = 8
};

enum GfxStageState : uint32_t {
  kTssColorOp = 0,
  kTssColorArg1,
  kTssColorArg2,
  kTssAlphaOp,
  kTssAlphaArg1,
  kTssAlphaArg2,
  kTssConstant,
  kTssTextureTransformFlags,
  kStageStateCount
};
enum GfxTextureOp : uint32_t { kTopDisable = 1, kTopSelectArg1, kTopSelectArg2, kTopModulate };
enum GfxTextureArg : uint32_t { kTaDiffuse = 0, kTaCurrent = 1, kTaTexture = 2, kTaConstant = 6 };
enum GfxTextureTransformFlags : uint32_t { kTtfDisable = 0, kTtfCount2 = 2 };

// A 4 by 4 matrix in the row-vector convention: a point is a row vector multiplied on the left,
// the translation is the fourth row.
struct GfxMatrix {
  float m[4][4];
};

constexpr GfxMatrix kGfxIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

struct GfxRect {
  int32_t left, top, right, bottom;
};

struct GfxDisplayMode {
  uint32_t width, height, refreshRate;
  GfxFormat format;
};

struct GfxPresentParams {
  uint32_t backBufferWidth;
  uint32_t backBufferHeight;
  GfxFormat backBufferFormat;
  uint32_t backBufferCount;
  uint32_t multiSampleType;
  uint32_t multiSampleQuality;
  GfxSwapEffect swapEffect;
  WindowHandle deviceWindow;
  int32_t windowed;
  int32_t enableAutoDepthStencil;
  GfxFormat autoDepthStencilFormat;
  uint32_t flags;
  uint32_t fullScreenRefreshRate;
  uint32_t presentationInterval;
};

struct GfxSurfaceDesc {
  GfxFormat format;
  uint32_t usage;
  GfxPool pool;
  uint32_t width;
  uint32_t height;
};

struct GfxLockedRect {
  int32_t pitch;  // bytes from one row to the next
  void* bits;
};
