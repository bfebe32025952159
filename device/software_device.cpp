// The software device: its states, buffers, scenes, presentation, loss and reset.
#include "device/software_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "device/pixel_stage.h"
#include "device/rasterizer.h"
#include "device/retained_frame.h"

namespace {

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KOMOREBIYA_FILL_AVX2 1
#endif

// Fills n words with a value, 32 bytes a store.
#if defined(KOMOREBIYA_FILL_AVX2)
template <typename Word>
__attribute__((target("avx2"))) void FillWordsWide(Word* words, size_t n, Word value) {
  const __m256i wide = sizeof(Word) == 4 ? _mm256_set1_epi32(static_cast<int32_t>(value))
                                         : _mm256_set1_epi16(static_cast<int16_t>(value));
  constexpr size_t kPerStore = 32 / sizeof(Word);
  size_t i = 0;
  for (; i < n && reinterpret_cast<uintptr_t>(words + i) % 32 != 0; ++i) words[i] = value;
  for (; i + kPerStore <= n; i += kPerStore) _mm256_store_si256(reinterpret_cast<__m256i*>(words + i), wide);
  for (; i < n; ++i) words[i] = value;
}
#endif

// Fills n words with a value, as many at a time as the processor allows.
template <typename Word>
void FillWords(Word* words, size_t n, Word value) {
#if defined(KOMOREBIYA_FILL_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return FillWordsWide(words, n, value);
#endif
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i wide = sizeof(Word) == 4 ? _mm_set1_epi32(static_cast<int32_t>(value))
                                         : _mm_set1_epi16(static_cast<int16_t>(value));
  constexpr size_t kPerStore = 16 / sizeof(Word);
  for (; i + kPerStore <= n; i += kPerStore) _mm_storeu_si128(reinterpret_cast<__m128i*>(words + i), wide);
#endif
  for (; i < n; ++i) words[i] = value;
}

// Fills the rectangle [left, right) x [top, bottom) of a buffer of rows of width words; in one run
// when it spans whole rows.
template <typename Word>
void FillRectangle(Word* buffer, uint32_t width, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   Word value) {
  const size_t span = static_cast<size_t>(right - left);
  if (span == width) {
    FillWords(buffer + static_cast<size_t>(top) * width, span * static_cast<size_t>(bottom - top), value);
    return;
  }
  for (int32_t y = top; y < bottom; ++y)
    FillWords(buffer + static_cast<size_t>(y) * width + left, span, value);
}

constexpr uint32_t kSpriteFvf = kFvfXyz | kFvfDiffuse | kFvfTex1;
constexpr uint32_t kVertexSize = 24;
constexpr uint32_t kMaxTextureSize = 8192;
constexpr uint32_t kMaxBackBufferSize = 8192;

bool IsTarget(GfxFormat format) {
  return format == kFormatX8R8G8B8 || format == kFormatA8R8G8B8;
}
bool IsCompare(uint32_t value) {
  return value >= kCmpNever && value <= kCmpAlways;
}
bool IsBlend(uint32_t value) {
  return value >= kBlendZero && value <= kBlendInvDestColor;
}
bool IsBool(uint32_t value) {
  return value <= 1;
}

bool RenderStateValueValid(GfxRenderState state, uint32_t value) {
  switch (state) {
    case kRsZEnable:
    case kRsZWriteEnable:
    case kRsLighting:
    case kRsAlphaBlendEnable:
    case kRsAlphaTestEnable:
      return IsBool(value);
    case kRsZFunc:
    case kRsAlphaFunc:
      return IsCompare(value);
    case kRsSrcBlend:
    case kRsDestBlend:
      return IsBlend(value);
    case kRsBlendOp:
      return value == kBlendOpAdd;
    case kRsAlphaRef:
      return value <= 0xFF;
    case kRsColorWriteEnable:
      return value <= 0xF;
    case kRenderStateCount:
      break;
  }
  return false;
}

bool StageStateValueValid(GfxStageState state, uint32_t value) {
  switch (state) {
    case kTssColorOp:
    case kTssAlphaOp:
      return value >= kTopDisable && value <= kTopModulate;
    case kTssColorArg1:
    case kTssColorArg2:
    case kTssAlphaArg1:
    case kTssAlphaArg2:
      return value == kTaDiffuse || value == kTaCurrent || value == kTaTexture || value == kTaConstant;
    case kTssConstant:
      return true;
    case kTssTextureTransformFlags:
      return value == kTtfDisable || value == kTtfCount2;
    case kStageStateCount:
      break;
  }
  return false;
}

}  // namespace

GfxDeviceState DefaultDeviceState(bool hasDepthBuffer) {
  GfxDeviceState s;
  s.transforms.fill(kGfxIdentity);
  s.renderStates[kRsZEnable] = hasDepthBuffer ? 1 : 0;
  s.renderStates[kRsZWriteEnable] = 1;
  s.renderStates[kRsZFunc] = kCmpLessEqual;
  s.renderStates[kRsLighting] = 1;
  s.renderStates[kRsAlphaBlendEnable] = 0;
  s.renderStates[kRsSrcBlend] = kBlendOne;
  s.renderStates[kRsDestBlend] = kBlendZero;
  s.renderStates[kRsBlendOp] = kBlendOpAdd;
  s.renderStates[kRsAlphaTestEnable] = 0;
  s.renderStates[kRsAlphaRef] = 0;
  s.renderStates[kRsAlphaFunc] = kCmpAlways;
  s.renderStates[kRsColorWriteEnable] = 0xF;
  s.stageStates[kTssColorOp] = kTopModulate;
  s.stageStates[kTssColorArg1] = kTaTexture;
  s.stageStates[kTssColorArg2] = kTaCurrent;
  s.stageStates[kTssAlphaOp] = kTopSelectArg1;
  s.stageStates[kTssAlphaArg1] = kTaTexture;
  s.stageStates[kTssAlphaArg2] = kTaCurrent;
  s.stageStates[kTssConstant] = 0xFFFFFFFF;
  s.stageStates[kTssTextureTransformFlags] = kTtfDisable;
  return s;
}

bool CompletePresentParams(GfxPresenter* presenter, WindowHandle window, GfxPresentParams* params) {
  if (params->backBufferFormat == kFormatUnknown && params->windowed) {
    params->backBufferFormat = presenter->CurrentDisplayMode().format;
    if (params->backBufferFormat == kFormatUnknown) params->backBufferFormat = kFormatX8R8G8B8;
  }
  if (!IsTarget(params->backBufferFormat)) return false;
  if (params->backBufferCount > 1 || params->multiSampleType != 0) return false;
  if (params->enableAutoDepthStencil && params->autoDepthStencilFormat != kFormatD16) return false;
  if (params->windowed && (params->backBufferWidth == 0 || params->backBufferHeight == 0)) {
    uint32_t width = 0, height = 0;
    presenter->ClientSize(params->deviceWindow != nullptr ? params->deviceWindow : window, &width, &height);
    if (params->backBufferWidth == 0) params->backBufferWidth = width;
    if (params->backBufferHeight == 0) params->backBufferHeight = height;
  }
  if (params->backBufferWidth == 0 || params->backBufferHeight == 0) return false;
  if (params->backBufferWidth > kMaxBackBufferSize || params->backBufferHeight > kMaxBackBufferSize)
    return false;
  if (params->backBufferCount == 0) params->backBufferCount = 1;
  return true;
}

GfxSystem* CreateGfxSystem(uint32_t sdkVersion, GfxPresenter* presenter) {
  if (sdkVersion != kGfxSdkVersion || presenter == nullptr) return nullptr;
  return new SoftwareSystem(presenter);
}

GfxResult SoftwareSystem::GetAdapterDisplayMode(uint32_t adapter, GfxDisplayMode* mode) {
  if (adapter != kAdapterDefault || mode == nullptr) return kGfxInvalidCall;
  *mode = presenter_->CurrentDisplayMode();
  if (mode->format == kFormatUnknown) mode->format = kFormatX8R8G8B8;
  return kGfxOk;
}

GfxResult SoftwareSystem::CreateDevice(uint32_t adapter, GfxDeviceType type, WindowHandle focusWindow,
                                       uint32_t, GfxPresentParams* params, GfxDevice** device) {
  if (device == nullptr) return kGfxInvalidCall;
  *device = nullptr;
  if (adapter != kAdapterDefault || type != kDeviceTypeHal || params == nullptr) return kGfxInvalidCall;
  GfxPresentParams completed = *params;
  if (!CompletePresentParams(presenter_, focusWindow, &completed)) return kGfxInvalidCall;
  *params = completed;
  WindowHandle window = params->deviceWindow != nullptr ? params->deviceWindow : focusWindow;
  *device = new SoftwareDevice(this, presenter_, window, *params);
  return kGfxOk;
}

SoftwareDevice::SoftwareDevice(SoftwareSystem* system, GfxPresenter* presenter, WindowHandle window,
                               const GfxPresentParams& params)
    : system_(system),
      presenter_(presenter),
      window_(window),
      rectangles_(std::make_unique<RectangleMemory>()),
      retained_(std::make_unique<RetainedFrames>()) {
  system_->AddRef();
  CreateBuffers(params);
}

SoftwareDevice::~SoftwareDevice() {
  Reclaim(presented_);
  system_->Release();
}

void SoftwareDevice::CreateBuffers(const GfxPresentParams& params) {
  params_ = params;
  width_ = params.backBufferWidth;
  height_ = params.backBufferHeight;
  backBufferAlpha_ = params.backBufferFormat == kFormatA8R8G8B8;
  const size_t count = static_cast<size_t>(width_) * height_;
  Reclaim(presented_);
  colour_.assign(count, 0xFF000000u);
  spare_.clear();
  depth_.assign(params.enableAutoDepthStencil ? count : 0, 0xFFFF);
  deferredDepth_ = DeferredDepth{};
  *retained_ = RetainedFrames{};
  state_ = DefaultDeviceState(params.enableAutoDepthStencil != 0);
  fvf_ = 0;
  stream_ = nullptr;
  streamOffset_ = 0;
  streamStride_ = 0;
  texture_ = nullptr;
  inScene_ = false;
}

void SoftwareDevice::Adopt(SoftwareResource* resource) {
  resources_.push_back(resource);
}

void SoftwareDevice::Forget(SoftwareResource* resource) {
  if (stream_ != nullptr && static_cast<SoftwareResource*>(stream_) == resource) stream_ = nullptr;
  if (texture_ != nullptr && static_cast<SoftwareResource*>(texture_) == resource) texture_ = nullptr;
  std::erase(resources_, resource);
}

std::vector<std::string> SoftwareDevice::LiveObjects() const {
  std::vector<std::string> names;
  for (const SoftwareResource* resource : resources_) names.push_back(resource->Describe());
  return names;
}

GfxResult SoftwareDevice::TestCooperativeLevel() {
  switch (cooperation_) {
    case Cooperation::kOk:
      return kGfxOk;
    case Cooperation::kLost:
      // The display is back as soon as someone asks, this or Reset: the next answer is "reset me".
      cooperation_ = Cooperation::kNotReset;
      return kGfxDeviceLost;
    case Cooperation::kNotReset:
      return kGfxDeviceNotReset;
  }
  return kGfxOk;
}

GfxResult SoftwareDevice::Reset(GfxPresentParams* params) {
  if (params == nullptr) return kGfxInvalidCall;
  // A lost device whose display is back can be reset at once, whether or not anyone asked first.
  const bool defaultPoolAlive =
      std::any_of(resources_.begin(), resources_.end(),
                  [](const SoftwareResource* r) { return r->Pool() == kPoolDefault; });
  GfxPresentParams completed = *params;
  // A failed Reset leaves the device waiting for another one, as after a loss.
  // The window layer is asked only when nothing else stands in the way.
  if (defaultPoolAlive || !CompletePresentParams(presenter_, window_, &completed) ||
      presenter_->ConsumeResetFailure()) {
    cooperation_ = Cooperation::kNotReset;
    return kGfxInvalidCall;
  }
  *params = completed;
  if (params->deviceWindow != nullptr) window_ = params->deviceWindow;
  CreateBuffers(*params);
  cooperation_ = Cooperation::kOk;
  return kGfxOk;
}

GfxResult SoftwareDevice::Clear(uint32_t rectCount, const GfxRect* rects, uint32_t flags, uint32_t colour,
                                float z, uint32_t) {
  if ((flags & kClearStencil) != 0) return kGfxInvalidCall;  // no stencil buffer
  if ((flags & kClearZBuffer) != 0 && depth_.empty()) return kGfxInvalidCall;
  if (!(z >= 0.0f && z <= 1.0f)) return kGfxInvalidCall;
  if (rectCount > 0 && rects == nullptr) return kGfxInvalidCall;
  if (!Drawing()) return kGfxOk;
  if (!backBufferAlpha_) colour |= 0xFF000000u;
  const uint16_t depth = DepthValue(z);
  const GfxRect whole{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
  const uint32_t count = rectCount == 0 ? 1 : rectCount;
  const bool clearsDepth = (flags & kClearZBuffer) != 0;
  const bool clearsTarget = (flags & kClearTarget) != 0;
  bool all = rectCount == 0;
  for (uint32_t i = 0; i < rectCount && !all; ++i) {
    all = rects[i].left <= 0 && rects[i].top <= 0 && rects[i].right >= whole.right &&
          rects[i].bottom >= whole.bottom;
  }
  // What a held scene drew comes before this clear.
  Settle(false);
  RetainedFrames& retained = *retained_;
  if (clearsDepth) {
    // A clear of all of it can wait for the first draw that needs the values.
    if (all && raster.deferDepth) {
      DeferDepthClear(deferredDepth_, whole.right, whole.bottom, depth);
      retained.owedCover.clear();
    } else {
      PayOwedCover();
      MakeDepthReal(deferredDepth_, Target());
    }
  }
  if (clearsTarget && all) {
    // A clear of everything keeps nothing of the old pixels: draw on in the other buffer rather
    // than take the presented frame away from the presenter.
    if (presented_ == colour_.data()) {
      spare_.resize(colour_.size());
      colour_.swap(spare_);
      std::swap(retained.shown, retained.spare);
    }
    // Held with the draws after it until the scene is known: what the buffer shows may be most of it.
    retained.holding = true;
    retained.clearColour = colour;
    retained.draws.clear();
  }
  for (uint32_t i = 0; i < count; ++i) {
    const GfxRect r = rectCount == 0 ? whole : rects[i];
    const int32_t left = std::max(r.left, 0), top = std::max(r.top, 0);
    const int32_t right = std::min(r.right, whole.right), bottom = std::min(r.bottom, whole.bottom);
    if (left >= right || top >= bottom) continue;
    if (clearsTarget && !all) {
      Reclaim(colour_.data());
      FillRectangle(colour_.data(), width_, left, top, right, bottom, colour);
      retained.shown.known = false;
    }
    if (clearsDepth && !deferredDepth_.active)
      FillRectangle(depth_.data(), width_, left, top, right, bottom, depth);
  }
  return kGfxOk;
}

void SoftwareDevice::Settle(bool sceneComplete) {
  RetainedFrames& r = *retained_;
  if (!r.holding) return;
  r.holding = false;
  auto draws = std::make_shared<HeldDraws>();
  draws->swap(r.draws);
  const PixelArea whole = WholeArea();
  const std::vector<PixelArea> area = sceneComplete && raster.retainFrames
                                          ? DifferingArea(r.shown, r.clearColour, *draws, whole)
                                          : std::vector<PixelArea>{whole};
  retainedFill = 0;
  if (!area.empty()) {
    Reclaim(colour_.data());
    const RasterTarget target = Target();
    for (const PixelArea& box : area) {
      FillRectangle(colour_.data(), width_, box.left, box.top, box.right, box.bottom, r.clearColour);
      retainedFill +=
          static_cast<uint64_t>(box.right - box.left) * static_cast<uint64_t>(box.bottom - box.top);
    }
    for (const HeldRectangle& draw : *draws) {
      for (const PixelArea& box : area) {
        if (!Intersection(draw.box, box).Empty()) FillHeldRectangle(draw, target, raster, box, true);
      }
    }
  }
  // Their depth bits wait until something could read them, which the game's frames never do.
  if (std::any_of(draws->begin(), draws->end(), [](const HeldRectangle& d) { return d.coversDepth; }))
    r.owedCover.push_back(draws);
  // The list it replaces, when nothing else holds it, keeps its memory for the next scene.
  if (r.shown.draws != nullptr && r.shown.draws.use_count() == 1) {
    r.draws.swap(*r.shown.draws);
    r.draws.clear();
  }
  r.shown = FrameContent{true, r.clearColour, std::move(draws)};
}

void SoftwareDevice::PayOwedCover() {
  RetainedFrames& r = *retained_;
  if (r.owedCover.empty()) return;
  if (deferredDepth_.active) {
    // The bits do not depend on the colour under a draw: fill them all again somewhere else.
    r.scratch.resize(colour_.size());
    RasterTarget target = Target();
    target.colour = r.scratch.data();
    const PixelArea whole = WholeArea();
    for (const std::shared_ptr<HeldDraws>& draws : r.owedCover) {
      for (const HeldRectangle& draw : *draws) {
        if (draw.coversDepth) FillHeldRectangle(draw, target, raster, whole, false);
      }
    }
  }
  r.owedCover.clear();
}

void SoftwareDevice::TextureWillChange() {
  Settle(false);
  PayOwedCover();
}

BackBufferPixels SoftwareDevice::BackBuffer() {
  Settle(false);
  return {colour_.data(), colour_.size()};
}

void SoftwareDevice::Reclaim(const uint32_t* pixels) {
  if (pixels == nullptr || pixels != presented_) return;
  presenter_->FrameWillChange(pixels);
  presented_ = nullptr;
}

PixelArea SoftwareDevice::WholeArea() const {
  return PixelArea{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
}

RasterTarget SoftwareDevice::Target() {
  return RasterTarget{colour_.data(),
                      depth_.empty() ? nullptr : depth_.data(),
                      static_cast<int32_t>(width_),
                      static_cast<int32_t>(height_),
                      backBufferAlpha_,
                      depth_.empty() ? nullptr : &deferredDepth_};
}

GfxResult SoftwareDevice::BeginScene() {
  if (inScene_) return kGfxInvalidCall;
  inScene_ = true;
  rectangles_->Restart();
  return kGfxOk;
}

GfxResult SoftwareDevice::EndScene() {
  if (!inScene_) return kGfxInvalidCall;
  inScene_ = false;
  Settle(true);
  return kGfxOk;
}

GfxResult SoftwareDevice::Present() {
  if (!Drawing()) return kGfxDeviceLost;
  Settle(false);
  // A presenter that refuses the frame keeps the one it had.
  const GfxRect whole{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
  PresentedFrame frame{colour_.data(), whole.right, whole.bottom, whole.right, std::span(&whole, 1)};
  if (!presenter_->PresentFrame(window_, frame)) {
    cooperation_ = Cooperation::kLost;
    return kGfxDeviceLost;
  }
  // A presenter that copied the frame has let go of it: the device keeps drawing in one buffer.
  presented_ = presenter_->HoldsPresentedPixels() ? colour_.data() : nullptr;
  return kGfxOk;
}

GfxResult SoftwareDevice::SetTransform(GfxTransform which, const GfxMatrix* matrix) {
  if (which >= kTransformCount || matrix == nullptr) return kGfxInvalidCall;
  state_.transforms[which] = *matrix;
  return kGfxOk;
}

GfxResult SoftwareDevice::GetTransform(GfxTransform which, GfxMatrix* matrix) {
  if (which >= kTransformCount || matrix == nullptr) return kGfxInvalidCall;
  *matrix = state_.transforms[which];
  return kGfxOk;
}

GfxResult SoftwareDevice::SetRenderState(GfxRenderState state, uint32_t value) {
  if (state >= kRenderStateCount || !RenderStateValueValid(state, value)) return kGfxInvalidCall;
  state_.renderStates[state] = value;
  return kGfxOk;
}

GfxResult SoftwareDevice::GetRenderState(GfxRenderState state, uint32_t* value) {
  if (state >= kRenderStateCount || value == nullptr) return kGfxInvalidCall;
  *value = state_.renderStates[state];
  return kGfxOk;
}

GfxResult SoftwareDevice::SetTextureStageState(uint32_t stage, GfxStageState state, uint32_t value) {
  if (stage != 0 || state >= kStageStateCount || !StageStateValueValid(state, value)) return kGfxInvalidCall;
  state_.stageStates[state] = value;
  return kGfxOk;
}

GfxResult SoftwareDevice::GetTextureStageState(uint32_t stage, GfxStageState state, uint32_t* value) {
  if (stage != 0 || state >= kStageStateCount || value == nullptr) return kGfxInvalidCall;
  *value = state_.stageStates[state];
  return kGfxOk;
}

GfxResult SoftwareDevice::SetVertexShader(GfxVertexShader* shader) {
  return shader == nullptr ? kGfxOk : kGfxInvalidCall;
}

GfxResult SoftwareDevice::SetFVF(uint32_t fvf) {
  if (fvf != kSpriteFvf) return kGfxInvalidCall;
  fvf_ = fvf;
  return kGfxOk;
}

GfxResult SoftwareDevice::SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t offset,
                                          uint32_t stride) {
  if (stream != 0) return kGfxInvalidCall;
  if (buffer == nullptr) {
    stream_ = nullptr;
    return kGfxOk;
  }
  auto* own = dynamic_cast<SoftwareVertexBuffer*>(buffer);
  if (own == nullptr || own->Owner() != this || stride < kVertexSize || stride % 4 != 0 || offset % 4 != 0) {
    return kGfxInvalidCall;
  }
  stream_ = own;
  streamOffset_ = offset;
  streamStride_ = stride;
  return kGfxOk;
}

GfxResult SoftwareDevice::SetTexture(uint32_t stage, GfxTexture* texture) {
  if (stage != 0) return kGfxInvalidCall;
  if (texture == nullptr) {
    texture_ = nullptr;
    return kGfxOk;
  }
  auto* own = dynamic_cast<SoftwareTexture*>(texture);
  if (own == nullptr || own->Owner() != this || own->Pool() != kPoolDefault) return kGfxInvalidCall;
  texture_ = own;
  return kGfxOk;
}

GfxResult SoftwareDevice::DrawPrimitive(GfxPrimitive type, uint32_t startVertex, uint32_t primitiveCount) {
  if (type != kPrimitiveTriangleFan || !inScene_ || fvf_ != kSpriteFvf || stream_ == nullptr ||
      stream_->Locked() || primitiveCount == 0) {
    return kGfxInvalidCall;
  }
  const uint64_t vertexCount = static_cast<uint64_t>(primitiveCount) + 2;
  const uint64_t end =
      streamOffset_ + (static_cast<uint64_t>(startVertex) + vertexCount - 1) * streamStride_ + kVertexSize;
  if (end > stream_->Length()) return kGfxInvalidCall;
  if (!Drawing()) return kGfxOk;

  // The game draws fans of four vertices: those need no allocation.
  constexpr uint64_t kInline = 8;
  FanVertex inlineVertices[kInline];
  std::vector<FanVertex> heapVertices(vertexCount > kInline ? vertexCount : 0);
  FanVertex* vertices = vertexCount > kInline ? heapVertices.data() : inlineVertices;
  const uint8_t* first =
      stream_->Bytes() + streamOffset_ + static_cast<uint64_t>(startVertex) * streamStride_;
  for (uint64_t i = 0; i < vertexCount; ++i)
    std::memcpy(&vertices[i], first + i * streamStride_, kVertexSize);

  RasterTexture texture{nullptr, 0, 0, true, nullptr, nullptr};
  if (texture_ != nullptr) {
    const GfxSurfaceDesc& desc = texture_->Desc();
    texture = RasterTexture{texture_->Texels(),
                            static_cast<int32_t>(desc.width),
                            static_cast<int32_t>(desc.height),
                            desc.format == kFormatA8R8G8B8,
                            texture_->Runs(),
                            texture_->Cells()};
  }
  const RasterTarget target = Target();
  RetainedFrames& retained = *retained_;
  const bool holding = retained.holding;
  // Found straight into its place in the held scene, which it mostly keeps.
  HeldRectangle& found = holding ? retained.draws.emplace_back() : retained.loose;
  if (!FindFanRectangle(state_, vertices, static_cast<uint32_t>(vertexCount), target, raster,
                        rectangles_.get(), &found.shape)) {
    if (holding) retained.draws.pop_back();
    Settle(false);
    PayOwedCover();
    Reclaim(colour_.data());
    DrawGeneralFan(state_, vertices, static_cast<uint32_t>(vertexCount), texture, target);
    retained.shown.known = false;
    return kGfxOk;
  }
  ++shortcutDraws;
  HoldRectangle(&found, state_, texture, texture_ != nullptr ? texture_->Content() : 0, target);
  // A texture being written has no content to name yet; a draw that uses depth's values needs them now.
  const bool holdable = !found.realDepth && (texture_ == nullptr || !texture_->Busy());
  if (holdable && holding) {
    found.key = HeldDigest(found);
    return kGfxOk;
  }
  if (holding) {
    retained.loose = found;
    retained.draws.pop_back();
  }
  HeldRectangle& draw = retained.loose;
  Settle(false);
  if (draw.realDepth) PayOwedCover();
  Reclaim(colour_.data());
  FillHeldRectangle(draw, target, raster, WholeArea(), false);
  if (holdable && retained.shown.known) {
    draw.key = HeldDigest(draw);
    retained.shown.draws->push_back(draw);
  } else {
    retained.shown.known = false;
  }
  return kGfxOk;
}

GfxResult SoftwareDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                                             GfxVertexBuffer** buffer) {
  if (buffer == nullptr) return kGfxInvalidCall;
  *buffer = nullptr;
  if (length == 0 || (fvf != 0 && fvf != kSpriteFvf) || (fvf != 0 && length < kVertexSize) ||
      (usage & ~kUsageDynamic) != 0 || (pool != kPoolDefault && pool != kPoolSystemMem)) {
    return kGfxInvalidCall;
  }
  *buffer = new SoftwareVertexBuffer(this, length, pool);
  return kGfxOk;
}

GfxResult SoftwareDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                        GfxFormat format, GfxPool pool, GfxTexture** texture) {
  if (texture == nullptr) return kGfxInvalidCall;
  *texture = nullptr;
  const bool oneLevel = levels == 1 || (levels == 0 && width == 1 && height == 1);
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize || !oneLevel ||
      (usage & ~kUsageDynamic) != 0 || !IsTarget(format) ||
      (pool != kPoolDefault && pool != kPoolSystemMem)) {
    return kGfxInvalidCall;
  }
  *texture = new SoftwareTexture(this, width, height, usage, format, pool);
  return kGfxOk;
}

GfxResult SoftwareDevice::UpdateTexture(GfxTexture* source, GfxTexture* destination) {
  auto* from = dynamic_cast<SoftwareTexture*>(source);
  auto* to = dynamic_cast<SoftwareTexture*>(destination);
  if (from == nullptr || to == nullptr || from->Owner() != this || to->Owner() != this)
    return kGfxInvalidCall;
  const GfxSurfaceDesc& a = from->Desc();
  const GfxSurfaceDesc& b = to->Desc();
  if (a.pool != kPoolSystemMem || b.pool != kPoolDefault || a.width != b.width || a.height != b.height ||
      a.format != b.format || from->Busy() || to->Busy()) {
    return kGfxInvalidCall;
  }
  to->CopyTexels(*from);
  return kGfxOk;
}
