// The software 3D device: a fixed-function pipeline that really rasterizes into memory.
//
// Implemented: the system object and device creation, cooperative-level test, Reset, Clear,
// Begin/EndScene, Present (to a GfxPresenter), transforms (view, projection, world, texture stage 0),
// the render states of GfxRenderState, texture stage 0 (modulate with the constant colour, texture
// alpha, two-coordinate texture transform), a vertex buffer in the format XYZ | DIFFUSE | TEX1,
// triangle fans, textures of one level in A8R8G8B8 or X8R8G8B8 in system memory or the default pool,
// UpdateTexture, surfaces and a drawing context on them, reference counting with a live-object report.
// Missing, by design: every other primitive type, vertex format, texture format, mip levels above 1,
// texture stages above 0, shaders (only "none" is accepted), stencil, multisampling, filtering other
// than point sampling and addressing other than wrap. Calls outside this set answer kGfxInvalidCall.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device/gfx_types.h"

struct DrawingContext;
class GfxDevice;
struct GfxDeviceState;

// A device's back buffer as drawn so far, in the device's own memory: pixels 0xAARRGGBB, top row
// first. Tests keep frames as vectors of pixels and compare them with one.
struct BackBufferPixels : std::span<const uint32_t> {
  using std::span<const uint32_t>::span;
  operator std::vector<uint32_t>() const { return std::vector<uint32_t>(begin(), end()); }
  friend bool operator==(BackBufferPixels pixels, const std::vector<uint32_t>& frame) {
    return std::ranges::equal(pixels, frame);
  }
};

// A finished back buffer as the device hands it to the window layer.
struct PresentedFrame {
  const uint32_t* pixels = nullptr;  // 0xAARRGGBB, top row first
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // in pixels
  // Where it can differ from the frame this device presented before it: disjoint rectangles of the
  // back buffer, top to bottom. None: the same frame. The first frame, and the first after a Reset or a
  // refused present, is changed all over.
  std::span<const GfxRect> changed;
};

// What the device needs from the window layer: where frames go and what the display looks like.
// Each windowing backend provides one.
class GfxPresenter {
 public:
  virtual ~GfxPresenter() = default;
  // Shows a finished back buffer. A presenter that still shows the frame before it may draw only what
  // changed; one that lost what it showed (an exposed or resized window) draws it all. Returns false
  // when the display lost the device (the device then reports itself lost).
  virtual bool PresentFrame(WindowHandle window, const PresentedFrame& frame) = 0;
  // The display's current mode, for GetAdapterDisplayMode.
  virtual GfxDisplayMode CurrentDisplayMode() = 0;
  // The client size of a window, for a back buffer of size 0 in window mode.
  virtual void ClientSize(WindowHandle window, uint32_t* width, uint32_t* height) = 0;
  // Asked once by every Reset that could otherwise succeed; true makes that Reset fail.
  virtual bool ConsumeResetFailure() { return false; }
  // True for a presenter that keeps the pointer PresentFrame gave it rather than a copy. Until
  // FrameWillChange (or the next successful PresentFrame) those pixels stay as they were shown.
  virtual bool HoldsPresentedPixels() const { return false; }
  // The pixels of an earlier PresentFrame are about to be overwritten or freed: a presenter that still
  // needs them copies them now.
  virtual void FrameWillChange(const uint32_t* /*pixels*/) {}
};

// Base of every device object: one reference per holder, destroyed when the last one is released.
class GfxObject {
 public:
  uint32_t AddRef();
  uint32_t Release();  // returns the references left; 0 means the object is gone
  uint32_t RefCount() const { return refCount_; }

 protected:
  GfxObject() = default;
  virtual ~GfxObject() = default;
  GfxObject(const GfxObject&) = delete;
  GfxObject& operator=(const GfxObject&) = delete;

 private:
  uint32_t refCount_ = 1;
};

class GfxVertexBuffer : public GfxObject {
 public:
  virtual GfxResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
  virtual GfxResult Unlock() = 0;
  virtual uint32_t Length() const = 0;
};

class GfxSurface : public GfxObject {
 public:
  virtual GfxResult GetDesc(GfxSurfaceDesc* desc) = 0;
  // A drawing context whose pixels are this surface's (top row first, alpha bytes included),
  // valid until ReleaseDC.
  virtual GfxResult GetDC(DrawingContext** context) = 0;
  virtual GfxResult ReleaseDC(DrawingContext* context) = 0;
};

class GfxTexture : public GfxObject {
 public:
  virtual uint32_t GetLevelCount() const = 0;
  virtual GfxResult GetLevelDesc(uint32_t level, GfxSurfaceDesc* desc) = 0;
  // rect null locks the whole level. Pixels are 4 bytes each, blue, green, red, alpha in memory. With
  // kLockDiscard the caller must write every texel of the area before it unlocks.
  virtual GfxResult LockRect(uint32_t level, GfxLockedRect* locked, const GfxRect* rect, uint32_t flags) = 0;
  virtual GfxResult UnlockRect(uint32_t level) = 0;
  virtual GfxResult GetSurfaceLevel(uint32_t level, GfxSurface** surface) = 0;
};

// Never created: SetVertexShader accepts only null, the fixed-function pipeline.
struct GfxVertexShader;

class GfxDevice : public GfxObject {
 public:
  virtual GfxResult TestCooperativeLevel() = 0;
  virtual GfxResult Reset(GfxPresentParams* params) = 0;

  virtual GfxResult Clear(uint32_t rectCount, const GfxRect* rects, uint32_t flags, uint32_t colour, float z,
                          uint32_t stencil) = 0;
  virtual GfxResult BeginScene() = 0;
  virtual GfxResult EndScene() = 0;
  virtual GfxResult Present() = 0;

  virtual GfxResult SetTransform(GfxTransform which, const GfxMatrix* matrix) = 0;
  virtual GfxResult GetTransform(GfxTransform which, GfxMatrix* matrix) = 0;
  virtual GfxResult SetRenderState(GfxRenderState state, uint32_t value) = 0;
  virtual GfxResult GetRenderState(GfxRenderState state, uint32_t* value) = 0;
  virtual GfxResult SetTextureStageState(uint32_t stage, GfxStageState state, uint32_t value) = 0;
  virtual GfxResult GetTextureStageState(uint32_t stage, GfxStageState state, uint32_t* value) = 0;

  virtual GfxResult SetVertexShader(GfxVertexShader* shader) = 0;
  virtual GfxResult SetFVF(uint32_t fvf) = 0;
  virtual GfxResult SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t offset,
                                    uint32_t stride) = 0;
  virtual GfxResult SetTexture(uint32_t stage, GfxTexture* texture) = 0;
  virtual GfxResult DrawPrimitive(GfxPrimitive type, uint32_t startVertex, uint32_t primitiveCount) = 0;

  virtual GfxResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                                       GfxVertexBuffer** buffer) = 0;
  // A new texture's texels are zero bytes until something writes them.
  virtual GfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  GfxFormat format, GfxPool pool, GfxTexture** texture) = 0;
  // Copies a system-memory texture into a default-pool texture of the same size and format.
  virtual GfxResult UpdateTexture(GfxTexture* source, GfxTexture* destination) = 0;

  // For tests and tools: the back buffer as drawn so far (0xAARRGGBB, top row first) and the objects
  // created on this device that are still alive ("texture 1024x1024 default pool", ...).
  virtual BackBufferPixels BackBuffer() = 0;
  virtual uint32_t BackBufferWidth() const = 0;
  virtual uint32_t BackBufferHeight() const = 0;
  virtual std::vector<std::string> LiveObjects() const = 0;
};

// The root object, in the role of the 3D runtime: reports the display mode and creates devices.
class GfxSystem : public GfxObject {
 public:
  virtual GfxResult GetAdapterDisplayMode(uint32_t adapter, GfxDisplayMode* mode) = 0;
  virtual GfxResult CreateDevice(uint32_t adapter, GfxDeviceType type, WindowHandle focusWindow,
                                 uint32_t behaviourFlags, GfxPresentParams* params, GfxDevice** device) = 0;
};

// Creates the root object for a presenter (which must outlive it and its devices).
// Returns null when sdkVersion is not kGfxSdkVersion or presenter is null.
GfxSystem* CreateGfxSystem(uint32_t sdkVersion, GfxPresenter* presenter);
