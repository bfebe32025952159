// The software device: its states, buffers, scenes, presentation, loss and reset.
#include "device/software_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "device/aligned_rectangle.h"
#include "device/device_checks.h"
#include "device/held_scene.h"
#include "device/pixel_stage.h"
#include "device/present_params.h"
#include "device/rasterizer.h"
#include "device/rectangle_memory.h"
#include "device/retained_frame.h"
#include "device/word_fill.h"

// Draws scenes into memory and hands finished frames to a presenter. DrawPrimitive checks the
// bindings, copies the fan's vertices and tries to work out a rectangle; after a clear of the
// whole target such draws are held in retained_, otherwise they are filled at once. Settle fills
// what is held, and whatever reads or overwrites pixels calls it first. Depth can also lag behind:
// deferredDepth_ holds a clear not yet written, and PayOwedCover sets marks that held draws left
// owing. Present settles, tells the presenter which boxes changed and may leave it reading the
// buffer, so Reclaim must run before those pixels are written or freed.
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

// The presenter must be told while the pixels still exist: the buffers are members, freed only
// after this body has run.
SoftwareDevice::~SoftwareDevice() {
  Reclaim(presented_);
  system_->Release();
}

// Runs at construction and on each successful Reset, so a Reset also drops render state, vertex
// format, stream and texture bindings and any open scene. The caller has to set them again before
// drawing.
void SoftwareDevice::CreateBuffers(const GfxPresentParams& params) {
  params_ = params;
  width_ = params.backBufferWidth;
  height_ = params.backBufferHeight;
  backBufferAlpha_ = params.backBufferFormat == kFormatA8R8G8B8;
  const size_t count = static_cast<size_t>(width_) * height_;
  // Has to come before the buffers are refilled: presented_ may point into colour_ or spare_, and
  // assign or clear would change pixels the presenter is still reading.
  Reclaim(presented_);
  colour_.assign(count, 0xFF000000u);
  spare_.clear();
  // An empty depth_ is how Clear, Target and DepthValues know that there is no depth buffer.
  depth_.assign(params.enableAutoDepthStencil ? count : 0, 0xFFFF);
  // A clear still owed was meant for the old buffer and its size, so it must not reach the new
  // one.
  deferredDepth_ = DeferredDepth{};
  *retained_ = RetainedFrames{};
  NoteAllChanged();
  state_ = DefaultDeviceState(params.enableAutoDepthStencil != 0);
  fvf_ = 0;
  stream_ = nullptr;
  streamOffset_ = 0;
  streamStride_ = 0;
  texture_ = nullptr;
  inScene_ = false;
}

// The list takes no reference. Each resource must call Forget before it is gone, because
// LiveObjects and Reset call through these pointers.
void SoftwareDevice::Adopt(SoftwareResource* resource) {
  resources_.push_back(resource);
}

// Bindings hold no reference either, so a dying resource is unbound here. The pointers are
// compared as SoftwareResource because that is a second base class, and its address can differ
// from that of the whole object.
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

// A loss is reported once. After a refused Present the first call answers kGfxDeviceLost, and
// later ones kGfxDeviceNotReset until a Reset succeeds.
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

// Fails while any default-pool resource is alive, so the caller must release those first. A null
// params is refused without touching the device's state.
GfxResult SoftwareDevice::Reset(GfxPresentParams* params) {
  if (params == nullptr) return kGfxInvalidCall;
  // A lost device whose display is back can be reset at once, whether or not anyone asked first.
  const bool defaultPoolAlive =
      std::any_of(resources_.begin(), resources_.end(),
                  [](const SoftwareResource* r) { return r->Pool() == kPoolDefault; });
  // Completed in a copy, so that a failed Reset leaves the caller's structure as it was.
  GfxPresentParams completed = *params;
  // A failed Reset leaves the device waiting for another one, as after a loss.
  // The window layer is asked only when nothing else stands in the way.
  if (defaultPoolAlive || !CompletePresentParams(presenter_, window_, &completed) ||
      presenter_->ConsumeResetFailure()) {
    cooperation_ = Cooperation::kNotReset;
    return kGfxInvalidCall;
  }
  *params = completed;
  // Without a device window in the parameters the device stays with the window it had.
  if (params->deviceWindow != nullptr) window_ = params->deviceWindow;
  CreateBuffers(*params);
  cooperation_ = Cooperation::kOk;
  return kGfxOk;
}

GfxResult SoftwareDevice::Clear(uint32_t rectCount, const GfxRect* rects, uint32_t flags, uint32_t colour,
                                float z, uint32_t) {
  if ((flags & kClearStencil) != 0) return kGfxInvalidCall;  // no stencil buffer
  if ((flags & kClearZBuffer) != 0 && depth_.empty()) return kGfxInvalidCall;
  // Written as a negated range test so that a NaN, for which both comparisons are false, is
  // refused too.
  if (!(z >= 0.0f && z <= 1.0f)) return kGfxInvalidCall;
  if (rectCount > 0 && rects == nullptr) return kGfxInvalidCall;
  // Bad arguments are reported even on a lost device; a valid clear then succeeds and does
  // nothing.
  if (!Drawing()) return kGfxOk;
  // A back buffer without alpha keeps its top byte at 0xFF: a clear to 0x00102030 stores
  // 0xFF102030.
  if (!backBufferAlpha_) colour |= 0xFF000000u;
  const uint16_t depth = DepthValue(z);
  const GfxRect whole{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
  const uint32_t count = rectCount == 0 ? 1 : rectCount;
  const bool clearsDepth = (flags & kClearZBuffer) != 0;
  const bool clearsTarget = (flags & kClearTarget) != 0;
  // True with no rectangles, or when a single one covers the target: on 640 by 480, {-5, 0, 700,
  // 480} does. Two halves that cover it only together do not count, and are filled one by one.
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
      // Every depth value is being replaced, so marks owed by earlier draws no longer matter.
      retained.owedCover.clear();
    } else {
      // A clear that cannot be deferred needs real values in depth_ to write over. The owed marks
      // go in first, while the deferred clear they belong to is still there.
      PayOwedCover();
      MakeDepthReal(deferredDepth_, Target());
    }
  }
  if (clearsTarget && all) {
    // A clear of everything keeps nothing of the old pixels: draw on in the other buffer rather
    // than take the presented frame away from the presenter.
    if (presented_ == colour_.data()) {
      // The spare is empty until its first use here. Swapping the vectors moves no pixels, so
      // presented_ stays valid and now points into spare_; the records of what each buffer shows
      // must be swapped along with them.
      spare_.resize(colour_.size());
      colour_.swap(spare_);
      std::swap(retained.shown, retained.spare);
      // The buffer drawn in now shows the frame before the one presented: where those two differ
      // counts as changed, with whatever is drawn next.
      swappedSincePresent_ = true;
      if (retained.spare.known && retained.spare.draws != nullptr) {
        for (const PixelArea& box :
             DifferingArea(retained.shown, retained.spare.clearColour, *retained.spare.draws, WholeArea()))
          NoteChanged(box);
      } else {
        NoteAllChanged();
      }
    }
    // Held with the draws after it until the scene is known: what the buffer shows may be most of it.
    retained.holding = true;
    // Only the colour is recorded. The loop below skips the target when all of it is cleared, and
    // Settle writes the pixels later.
    retained.clearColour = colour;
    retained.draws.clear();
  }
  for (uint32_t i = 0; i < count; ++i) {
    const GfxRect r = rectCount == 0 ? whole : rects[i];
    // Clipped to the target: {-10, 5, 20, 30} becomes columns 0 to 19 and rows 5 to 29. Rectangles
    // that end up empty or were inverted are skipped.
    const int32_t left = std::max(r.left, 0), top = std::max(r.top, 0);
    const int32_t right = std::min(r.right, whole.right), bottom = std::min(r.bottom, whole.bottom);
    if (left >= right || top >= bottom) continue;
    if (clearsTarget && !all) {
      // Done only once a rectangle is known to have pixels inside the target; further calls in the
      // loop find presented_ already null and do nothing.
      Reclaim(colour_.data());
      FillRectangle(colour_.data(), width_, left, top, right, bottom, colour);
      NoteChanged({left, top, right, bottom});
      // The recorded frame is one clear colour and a list of draws, and this partial fill is not
      // added to it, so the record no longer describes the buffer.
      retained.shown.known = false;
    }
    // A deferred clear is still active here and stands for this fill; writing depth_ as well would
    // be wasted work.
    if (clearsDepth && !deferredDepth_.active)
      FillRectangle(depth_.data(), width_, left, top, right, bottom, depth);
  }
  return kGfxOk;
}

// Does nothing unless a scene is held. Only a complete scene may be compared with the frame the
// buffer shows; a caller that interrupts one passes false and gets everything filled.
void SoftwareDevice::Settle(bool sceneComplete) {
  if (!retained_->holding) return;
  const bool onlyWhereDiffering = sceneComplete && raster.retainFrames;
  const std::vector<PixelArea> area = SettlingArea(*retained_, onlyWhereDiffering, WholeArea());
  // An empty area means the buffer already shows this scene: no pixel is written, so nothing has
  // to be taken back.
  if (!area.empty()) Reclaim(colour_.data());
  retainedFill = SettleHeldScene(*retained_, area, Target(), raster);
  for (const PixelArea& box : area) NoteChanged(box);
  if constexpr (kDeviceChecks) {
    if (onlyWhereDiffering) {
      CheckDeviceRule(ShowsRecordedFrame(retained_->shown, Target(), raster),
                      "a buffer filled only where its frame differs holds the frame it records");
    }
  }
}

// Clips to the buffer and drops empty boxes. While everything counts as changed no box is added,
// so the list stays empty whenever that flag is set.
void SoftwareDevice::NoteChanged(const PixelArea& area) {
  const PixelArea inside = Intersection(area, WholeArea());
  if (!allChangedSincePresent_ && !inside.Empty()) changedSincePresent_.push_back(inside);
}

void SoftwareDevice::NoteAllChanged() {
  allChangedSincePresent_ = true;
  changedSincePresent_.clear();
}

// The leading :: is needed: inside the class the plain name finds this method, not the free
// function that does the work.
void SoftwareDevice::PayOwedCover() {
  ::PayOwedCover(*retained_, Target(), raster);
}

// Looks in both places that can still need texels: the held draws, and draws already filled whose
// depth marks are owed. It does nothing in builds without device checks.
void SoftwareDevice::CheckTexelsUnheld(uint64_t content) const {
  if constexpr (kDeviceChecks) {
    auto reads = [content](const HeldRectangle& draw) { return draw.content == content; };
    const RetainedFrames& r = *retained_;
    bool held = std::any_of(r.draws.begin(), r.draws.end(), reads);
    for (const std::shared_ptr<HeldDraws>& owed : r.owedCover)
      held = held || std::any_of(owed->begin(), owed->end(), reads);
    CheckDeviceRule(!held, "texels change only after the draws held to read them are filled");
  }
}

// Held draws and owed depth marks read texels only when they are carried out, so both are finished
// while the old texels are still there. Settling comes first because the draws it fills may leave
// marks owing.
void SoftwareDevice::TextureWillChange() {
  Settle(false);
  PayOwedCover();
}

BackBufferPixels SoftwareDevice::BackBuffer() {
  Settle(false);
  return {colour_.data(), colour_.size()};
}

// Reports the depth without ending a deferred clear, so looking at it does not change how later
// draws treat depth.
std::vector<uint16_t> SoftwareDevice::DepthValues() {
  Settle(false);
  PayOwedCover();
  // Copied through iterators because depth_ uses its own allocator and is therefore a different
  // vector type.
  if (!deferredDepth_.active) return std::vector<uint16_t>(depth_.begin(), depth_.end());
  // A clear still owed: its value, and 0 where a draw at depth 0 marked its pixels.
  std::vector<uint16_t> values(depth_.size(), deferredDepth_.clearValue);
  // While this is set the coverage bits are not ready to be read, and every pixel has the clear's
  // value.
  if (deferredDepth_.coveredZeroOwed) return values;
  for (uint32_t y = 0; y < height_; ++y) {
    // Rows of bits start on whole bytes: row 3 begins 3 * bytesPerRow bytes in.
    const uint8_t* bits = deferredDepth_.covered.data() + static_cast<size_t>(y) * deferredDepth_.bytesPerRow;
    for (uint32_t x = 0; x < width_; ++x) {
      if (PixelCovered(bits, x)) values[static_cast<size_t>(y) * width_ + x] = 0;
    }
  }
  return values;
}

// Acts only on the buffer the presenter has. After a swap presented_ is the spare, so passing
// colour_.data() does nothing. Clearing presented_ afterwards means one notice for each presented
// frame.
void SoftwareDevice::Reclaim(const uint32_t* pixels) {
  if (pixels == nullptr || pixels != presented_) return;
  presenter_->FrameWillChange(pixels);
  presented_ = nullptr;
}

PixelArea SoftwareDevice::WholeArea() const {
  return PixelArea{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
}

// Holds raw pointers into the current buffers, so a target must be fetched again after a swap in
// Clear or after CreateBuffers. Both depth pointers are null without a depth buffer.
RasterTarget SoftwareDevice::Target() {
  return RasterTarget{colour_.data(),
                      depth_.empty() ? nullptr : depth_.data(),
                      static_cast<int32_t>(width_),
                      static_cast<int32_t>(height_),
                      backBufferAlpha_,
                      depth_.empty() ? nullptr : &deferredDepth_};
}

// Scenes do not nest. Restarting rectangles_ lets this scene's draws be matched with those
// remembered from the last one.
GfxResult SoftwareDevice::BeginScene() {
  if (inScene_) return kGfxInvalidCall;
  inScene_ = true;
  rectangles_->Restart();
  return kGfxOk;
}

GfxResult SoftwareDevice::EndScene() {
  if (!inScene_) return kGfxInvalidCall;
  inScene_ = false;
  // The one place that passes true: the scene is whole here, so only pixels that differ from what
  // the buffer shows need filling.
  Settle(true);
  return kGfxOk;
}

GfxResult SoftwareDevice::Present() {
  if (!Drawing()) return kGfxDeviceLost;
  // Catches what EndScene did not settle, such as a whole clear made after it or a Present inside
  // a scene.
  Settle(false);
  presentedChange_.clear();
  const RetainedFrames& retained = *retained_;
  // After a swap retained.spare describes the frame last presented. Comparing the two records is
  // tighter than the noted boxes, which include areas redrawn with the same result.
  if (swappedSincePresent_ && retained.shown.known && retained.spare.known &&
      retained.shown.draws != nullptr) {
    // Both frames are known as draws: where they differ, however each buffer came to show its own.
    for (const PixelArea& box :
         DifferingArea(retained.spare, retained.shown.clearColour, *retained.shown.draws, WholeArea()))
      presentedChange_.push_back({box.left, box.top, box.right, box.bottom});
  } else if (allChangedSincePresent_) {
    presentedChange_.push_back({0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)});
  } else {
    // Noted boxes may overlap, as {0, 0, 10, 10} and {5, 0, 15, 10} do, and are made disjoint. A
    // single box needs no such work, and no boxes tell the presenter that nothing changed.
    const std::vector<PixelArea> boxes =
        changedSincePresent_.size() > 1 ? DisjointUnion(changedSincePresent_) : changedSincePresent_;
    for (const PixelArea& box : boxes) presentedChange_.push_back({box.left, box.top, box.right, box.bottom});
  }
  const PresentedFrame frame{colour_.data(), static_cast<int32_t>(width_), static_cast<int32_t>(height_),
                             static_cast<int32_t>(width_), presentedChange_};
  // A presenter that refuses the frame keeps the one it had, whatever that was.
  if (!presenter_->PresentFrame(window_, frame)) {
    // From here clears and draws are ignored until a Reset succeeds. The presenter did not take
    // this frame, so the noted boxes are replaced by the whole buffer.
    cooperation_ = Cooperation::kLost;
    NoteAllChanged();
    return kGfxDeviceLost;
  }
  // Forgotten only once the presenter has accepted the frame; from now on changes are counted
  // against this one.
  allChangedSincePresent_ = false;
  swappedSincePresent_ = false;
  changedSincePresent_.clear();
  // A presenter that copied the frame has let go of it: the device keeps drawing in one buffer.
  presented_ = presenter_->HoldsPresentedPixels() ? colour_.data() : nullptr;
  return kGfxOk;
}

// Setting state does not settle the held scene: state_ is read when DrawPrimitive works out a
// draw.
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
  // The range test comes first because state indexes the array, and the value check is then
  // reached only for a state that exists.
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

// Only null, meaning no vertex shader, is accepted.
GfxResult SoftwareDevice::SetVertexShader(GfxVertexShader* shader) {
  return shader == nullptr ? kGfxOk : kGfxInvalidCall;
}

// A refused format leaves the current one in place. fvf_ is 0 after creation and Reset, so draws
// fail until this has been called.
GfxResult SoftwareDevice::SetFVF(uint32_t fvf) {
  if (fvf != kSpriteFvf) return kGfxInvalidCall;
  fvf_ = fvf;
  return kGfxOk;
}

GfxResult SoftwareDevice::SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t offset,
                                          uint32_t stride) {
  if (stream != 0) return kGfxInvalidCall;
  // Offset and stride keep their old values, which is harmless because DrawPrimitive refuses to
  // draw without a stream.
  if (buffer == nullptr) {
    stream_ = nullptr;
    return kGfxOk;
  }
  auto* own = dynamic_cast<SoftwareVertexBuffer*>(buffer);
  // Refuses buffers of another implementation or device. Strides of 24 and 28 pass; 20 is too
  // short for a vertex and 26 is not a multiple of 4.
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
  // Textures outside the default pool cannot be drawn from; their texels have to be copied to a
  // default-pool texture first.
  if (own == nullptr || own->Owner() != this || own->Pool() != kPoolDefault) return kGfxInvalidCall;
  texture_ = own;
  return kGfxOk;
}

GfxResult SoftwareDevice::DrawPrimitive(GfxPrimitive type, uint32_t startVertex, uint32_t primitiveCount) {
  if (type != kPrimitiveTriangleFan || !inScene_ || fvf_ != kSpriteFvf || stream_ == nullptr ||
      stream_->Locked() || primitiveCount == 0) {
    return kGfxInvalidCall;
  }
  // A fan of n triangles has n + 2 vertices, so 2 triangles take 4. Widened first because in 32
  // bits a count of 0xFFFFFFFF would wrap round to 1.
  const uint64_t vertexCount = static_cast<uint64_t>(primitiveCount) + 2;
  // The last vertex needs only its own 24 bytes, not a full stride: 4 vertices from the start at
  // stride 32 end at 3 * 32 + 24 = 120.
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
  // Only the first 24 bytes of each stride are used. They are copied because the buffer is plain
  // bytes with no vertex objects in it.
  for (uint64_t i = 0; i < vertexCount; ++i)
    std::memcpy(&vertices[i], first + i * streamStride_, kVertexSize);

  RasterTexture texture{nullptr, 0, 0, true, nullptr, nullptr};
  if (texture_ != nullptr) {
    const GfxSurfaceDesc& desc = texture_->Desc();
    const bool busy = texture_->Busy();
    texture = RasterTexture{texture_->Texels(), static_cast<int32_t>(desc.width),
                            static_cast<int32_t>(desc.height), desc.format == kFormatA8R8G8B8,
                            // A texture being written has texels newer than what was worked out from them.
                            busy ? nullptr : texture_->Runs(), busy ? nullptr : texture_->Cells()};
  }
  const RasterTarget target = Target();
  RetainedFrames& retained = *retained_;
  // Worked out straight into its place at the end of the held scene, which it mostly keeps.
  HeldRectangle& found = retained.holding ? retained.draws.emplace_back() : retained.loose;
  if (!FindFanRectangle(state_, vertices, static_cast<uint32_t>(vertexCount), target, raster,
                        rectangles_.get(), &found.shape)) {
    // The unfinished entry must go before the general path runs, since that settles the held scene
    // and would fill it as a draw.
    if (retained.holding) retained.draws.pop_back();
    DrawGeneralFanNow(vertices, static_cast<uint32_t>(vertexCount), texture, target);
    return kGfxOk;
  }
  ++shortcutDraws;
  HoldRectangle(&found, state_, texture, texture_ != nullptr ? texture_->Content() : 0, target);
  if (texture_ != nullptr && texture.texels != nullptr) {
    const auto [top, bottom] = TexelRowsRead(found.shape, texture);
    // Names only the rows this draw reads, so a write to other rows of the texture does not make
    // it look different from the same draw in an earlier frame.
    found.readContent = texture_->RowsContent(top, bottom);
  }
  // A texture being written has no content to name yet; a draw that uses depth's values needs them now.
  const bool canWait = !found.realDepth && (texture_ == nullptr || !texture_->Busy());
  if (KeepInHeldScene(found, canWait)) return kGfxOk;
  FillLooseRectangle(target, canWait);
  return kGfxOk;
}

bool SoftwareDevice::KeepInHeldScene(HeldRectangle& found, bool canWait) {
  RetainedFrames& retained = *retained_;
  if (!retained.holding) return false;  // found is the loose draw already
  if (canWait) {
    // The digest is taken last, when found is complete, including its readContent.
    found.key = HeldDigest(found);
    return true;
  }
  // found refers to the last entry of draws, so it has to be copied out before pop_back destroys
  // it.
  retained.loose = found;
  retained.draws.pop_back();
  return false;
}

void SoftwareDevice::FillLooseRectangle(const RasterTarget& target, bool recordable) {
  RetainedFrames& retained = *retained_;
  HeldRectangle& draw = retained.loose;
  // Earlier draws have to be in the buffer before this one goes on top. This also brings
  // retained.shown up to date before it is tested below.
  Settle(false);
  // A draw that uses real depth values would otherwise miss the marks earlier draws still owe.
  if (draw.realDepth) PayOwedCover();
  Reclaim(colour_.data());
  FillHeldRectangle(draw, target, raster, WholeArea(), false);
  NoteChanged(draw.box);
  // Adding the draw to the record keeps it equal to what the buffer shows. A draw that could not
  // wait is not recorded, so the frame becomes unknown.
  if (recordable && retained.shown.known) {
    draw.key = HeldDigest(draw);
    retained.shown.draws->push_back(draw);
  } else {
    retained.shown.known = false;
  }
}

// This path works on the buffers directly, so held draws and owed depth marks must be carried out
// first, in that order.
void SoftwareDevice::DrawGeneralFanNow(const FanVertex* vertices, uint32_t vertexCount,
                                       const RasterTexture& texture, const RasterTarget& target) {
  Settle(false);
  PayOwedCover();
  Reclaim(colour_.data());
  DrawGeneralFan(state_, vertices, vertexCount, texture, target);
  // No bounding box is worked out for a general fan, so the whole buffer counts as changed. The
  // fan is not recorded either, so the frame shown is no longer known.
  NoteAllChanged();
  retained_->shown.known = false;
}
