// The objects behind the software device's interfaces. Tests and tools include this header only to
// reach switches that the public interface has no reason to offer (the rectangle fast path).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device/deferred_depth.h"
#include "device/drawing_context.h"
#include "device/gfx_device.h"
#include "device/page_memory.h"
#include "device/pipeline_state.h"
#include "device/sprite_rows.h"
#include "device/texel_cells.h"
#include "device/texel_runs.h"

// The one vertex format the device draws: XYZ | DIFFUSE | TEX1, 24 bytes a vertex.
constexpr uint32_t kSpriteFvf = kFvfXyz | kFvfDiffuse | kFvfTex1;
constexpr uint32_t kVertexSize = 24;

class SoftwareDevice;
class RectangleMemory;
struct FanVertex;
struct HeldRectangle;
struct RasterTarget;
struct RasterTexture;
struct RetainedFrames;

// What every object created on a device shares: it keeps the device alive and appears in its list of
// live objects until its last reference is released.
class SoftwareResource {
 public:
  SoftwareResource(SoftwareDevice* device, GfxPool pool);
  virtual ~SoftwareResource();
  SoftwareResource(const SoftwareResource&) = delete;
  SoftwareResource& operator=(const SoftwareResource&) = delete;

  SoftwareDevice* Owner() const { return device_; }
  GfxPool Pool() const { return pool_; }
  virtual std::string Describe() const = 0;

 private:
  SoftwareDevice* device_;
  GfxPool pool_;
};

class SoftwareTexture final : public GfxTexture, public SoftwareResource {
 public:
  SoftwareTexture(SoftwareDevice* device, uint32_t width, uint32_t height, uint32_t usage, GfxFormat format,
                  GfxPool pool);
  ~SoftwareTexture() override;

  uint32_t GetLevelCount() const override { return 1; }
  GfxResult GetLevelDesc(uint32_t level, GfxSurfaceDesc* desc) override;
  GfxResult LockRect(uint32_t level, GfxLockedRect* locked, const GfxRect* rect, uint32_t flags) override;
  GfxResult UnlockRect(uint32_t level) override;
  GfxResult GetSurfaceLevel(uint32_t level, GfxSurface** surface) override;
  std::string Describe() const override;

  const GfxSurfaceDesc& Desc() const { return desc_; }
  // The texels to read, valid until the texture is next written.
  const uint32_t* Texels() const;
  // Gives this texture source's texels (of the same size), held in common until either is written.
  void CopyTexels(const SoftwareTexture& source);
  bool Busy() const { return locked_ || hasContext_; }
  // Names what the texels hold: a number no other texture, and no other content of this one, has.
  uint64_t Content() const { return content_; }
  // Names what rows [top, bottom) hold: a number no other texture has, and that changes only when
  // one of those rows is written (the last content given to any of them).
  uint64_t RowsContent(int32_t top, int32_t bottom) const;
  // The texels' runs, for a texture with alpha; null without.
  TexelRuns* Runs() const;
  // Parts of the texels packed for narrow draws.
  TexelCells* Cells() const { return &cells_; }
  // The drawing context of this texture's surface: at most one at a time, never while locked.
  DrawingContext* BeginContext();
  bool EndContext(DrawingContext* context);

 private:
  // Texels this texture alone holds, to write; keep false when the caller overwrites all of them.
  uint32_t* OwnTexels(bool keep);
  // Before the texels change or go: draws the device still holds must read them as they were.
  void WillChange();
  void ClearIfUnwritten() const;
  size_t TexelCount() const { return static_cast<size_t>(desc_.width) * desc_.height; }

  GfxSurfaceDesc desc_;
  // 0xAARRGGBB, top row first, pitch = width. None until first needed, or (system memory) memory not
  // yet written; both read as zero bytes, so a texture that is filled whole is never cleared first.
  // Shared with the textures UpdateTexture copied it to until one of them is written, so that a
  // staging texture's upload copies nothing.
  mutable std::shared_ptr<uint32_t[]> texels_;
  mutable bool unwritten_ = false;  // texels_ holds memory never written, which reads as zero bytes
  bool locked_ = false;
  std::pair<int32_t, int32_t> lockedRows_;  // the rows of the locked area, bottom excluded
  bool hasContext_ = false;
  DrawingContext context_{};
  mutable TexelRuns runs_;    // worked out from the texels when a draw first needs a row
  mutable TexelCells cells_;  // copied from the texels when a draw first needs one
  // Rows top to bottom - 1 of the texels were written: they hold new content, and what was worked out
  // from them is stale.
  void RowsChanged(int32_t top, int32_t bottom);
  uint64_t content_;
  std::vector<uint64_t> rowContent_;  // for each row, the content_ given when it was last written
};

class SoftwareSurface final : public GfxSurface, public SoftwareResource {
 public:
  explicit SoftwareSurface(SoftwareTexture* texture);  // takes a reference on texture
  ~SoftwareSurface() override;

  GfxResult GetDesc(GfxSurfaceDesc* desc) override;
  GfxResult GetDC(DrawingContext** context) override;
  GfxResult ReleaseDC(DrawingContext* context) override;
  std::string Describe() const override;

 private:
  SoftwareTexture* texture_;
  DrawingContext* context_ = nullptr;
};

class SoftwareVertexBuffer final : public GfxVertexBuffer, public SoftwareResource {
 public:
  SoftwareVertexBuffer(SoftwareDevice* device, uint32_t length, GfxPool pool);

  GfxResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
  GfxResult Unlock() override;
  uint32_t Length() const override { return static_cast<uint32_t>(bytes_.size()); }
  std::string Describe() const override;

  const uint8_t* Bytes() const { return bytes_.data(); }
  bool Locked() const { return locked_; }

 private:
  std::vector<uint8_t> bytes_;
  bool locked_ = false;
};

class SoftwareSystem;

class SoftwareDevice final : public GfxDevice {
 public:
  // params must already be validated and have its sizes filled in.
  SoftwareDevice(SoftwareSystem* system, GfxPresenter* presenter, WindowHandle window,
                 const GfxPresentParams& params);
  ~SoftwareDevice() override;

  GfxResult TestCooperativeLevel() override;
  GfxResult Reset(GfxPresentParams* params) override;

  GfxResult Clear(uint32_t rectCount, const GfxRect* rects, uint32_t flags, uint32_t colour, float z,
                  uint32_t stencil) override;
  GfxResult BeginScene() override;
  GfxResult EndScene() override;
  GfxResult Present() override;

  GfxResult SetTransform(GfxTransform which, const GfxMatrix* matrix) override;
  GfxResult GetTransform(GfxTransform which, GfxMatrix* matrix) override;
  GfxResult SetRenderState(GfxRenderState state, uint32_t value) override;
  GfxResult GetRenderState(GfxRenderState state, uint32_t* value) override;
  GfxResult SetTextureStageState(uint32_t stage, GfxStageState state, uint32_t value) override;
  GfxResult GetTextureStageState(uint32_t stage, GfxStageState state, uint32_t* value) override;

  GfxResult SetVertexShader(GfxVertexShader* shader) override;
  GfxResult SetFVF(uint32_t fvf) override;
  GfxResult SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t offset,
                            uint32_t stride) override;
  GfxResult SetTexture(uint32_t stage, GfxTexture* texture) override;
  GfxResult DrawPrimitive(GfxPrimitive type, uint32_t startVertex, uint32_t primitiveCount) override;

  GfxResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                               GfxVertexBuffer** buffer) override;
  GfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, GfxFormat format,
                          GfxPool pool, GfxTexture** texture) override;
  GfxResult UpdateTexture(GfxTexture* source, GfxTexture* destination) override;

  BackBufferPixels BackBuffer() override;
  // The depth buffer's values as a draw would read them, top row first; empty without one. What the
  // device holds is filled first, as before any read. For tests.
  std::vector<uint16_t> DepthValues();
  uint32_t BackBufferWidth() const override { return width_; }
  uint32_t BackBufferHeight() const override { return height_; }
  std::vector<std::string> LiveObjects() const override;

  // Called by every resource at creation and destruction.
  void Adopt(SoftwareResource* resource);
  void Forget(SoftwareResource* resource);
  // Called before a texture that draws can read is written or freed.
  void TextureWillChange();
  // Checks, where the build checks the device's rules, that no draw held or owing depth reads texels
  // that content names, as they are about to change.
  void CheckTexelsUnheld(uint64_t content) const;

  // Screen-aligned rectangles take a shortcut that gives the same pixels; tests switch it off, or
  // narrow its rows, to compare them.
  RasterOptions raster;
  uint64_t shortcutDraws = 0;  // draws that took the shortcut
  uint64_t retainedFill = 0;   // pixels the last frame drawn over a known one filled (0: it was the same)

 private:
  enum class Cooperation { kOk, kLost, kNotReset };

  void CreateBuffers(const GfxPresentParams& params);
  RasterTarget Target();
  PixelArea WholeArea() const;  // every pixel of the back buffer
  // Before pixels are written or freed: a presenter still holding them takes its copy first.
  void Reclaim(const uint32_t* pixels);
  bool Drawing() const { return cooperation_ == Cooperation::kOk; }
  // Fills what a held scene owes: where it differs from what the buffer shows when the scene is
  // complete and frames are retained, everything otherwise.
  void Settle(bool sceneComplete);
  // Sets the depth bits that held draws left to be set, before anything could read them.
  void PayOwedCover();
  // Pixels of the colour buffer written (or, after a swap, differing) since the last present.
  void NoteChanged(const PixelArea& area);
  void NoteAllChanged();
  // A rectangle draw worked out at the end of the held scene stays there when it can wait, to be filled
  // when the scene is settled: true. Otherwise, and when no scene is held, it is the loose draw, to be
  // filled now: false.
  bool KeepInHeldScene(HeldRectangle& found, bool canWait);
  // Fills the loose draw now, after what is held. The frame the buffer shows takes it in when it is
  // recordable (it could have waited), and is no longer known otherwise.
  void FillLooseRectangle(const RasterTarget& target, bool recordable);
  // A fan that is no rectangle, drawn now by the general path, after what is held.
  void DrawGeneralFanNow(const FanVertex* vertices, uint32_t vertexCount, const RasterTexture& texture,
                         const RasterTarget& target);

  SoftwareSystem* system_;
  GfxPresenter* presenter_;
  WindowHandle window_;
  GfxPresentParams params_;
  Cooperation cooperation_ = Cooperation::kOk;
  bool inScene_ = false;

  uint32_t width_ = 0;
  uint32_t height_ = 0;
  bool backBufferAlpha_ = false;
  // The buffers of a frame's size lie on large pages: a frame spans hundreds of small ones, each an
  // address translation of its own for the draws' rows to ask for.
  template <typename T>
  using PixelBuffer = std::vector<T, LargePageAllocator<T>>;
  PixelBuffer<uint32_t> colour_;
  // The other buffer of the pair: a clear of the whole target draws on into it and leaves the frame
  // just presented where the presenter may still be reading it.
  PixelBuffer<uint32_t> spare_;
  const uint32_t* presented_ = nullptr;  // pixels handed to the presenter and not yet taken back
  PixelBuffer<uint16_t> depth_;          // empty without an automatic depth buffer
  DeferredDepth deferredDepth_;          // a clear of depth_ not yet written into it

  GfxDeviceState state_;
  uint32_t fvf_ = 0;
  SoftwareVertexBuffer* stream_ = nullptr;  // bindings hold no reference; cleared when the object dies
  uint32_t streamOffset_ = 0;
  uint32_t streamStride_ = 0;
  SoftwareTexture* texture_ = nullptr;

  std::vector<SoftwareResource*> resources_;
  std::unique_ptr<RectangleMemory> rectangles_;  // the last scene's rectangles, for the next one
  // What the colour buffers show, and the scene held until it is known.
  std::unique_ptr<RetainedFrames> retained_;
  // Where the buffer drawn in can differ from the frame last presented, for the presenter: boxes that
  // may overlap, or all of it.
  std::vector<PixelArea> changedSincePresent_;
  bool allChangedSincePresent_ = true;
  bool swappedSincePresent_ = false;  // the presented frame is the other buffer's
  std::vector<GfxRect> presentedChange_;
};

class SoftwareSystem final : public GfxSystem {
 public:
  explicit SoftwareSystem(GfxPresenter* presenter) : presenter_(presenter) {}

  GfxResult GetAdapterDisplayMode(uint32_t adapter, GfxDisplayMode* mode) override;
  GfxResult CreateDevice(uint32_t adapter, GfxDeviceType type, WindowHandle focusWindow,
                         uint32_t behaviourFlags, GfxPresentParams* params, GfxDevice** device) override;

 private:
  GfxPresenter* presenter_;
};
