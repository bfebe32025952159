// Textures, their surfaces and vertex buffers of the software device, and their creation.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <utility>

#include "device/present_params.h"
#include "device/software_device.h"
#include "os/system_pages.h"

namespace {

// At this limit a row takes 8192 * 4 = 32768 bytes and a whole texture 256 MiB, so the pitch and
// offsets computed below fit in 32 bits.
constexpr uint32_t kMaxTextureSize = 8192;

const char* PoolName(GfxPool pool) {
  return pool == kPoolDefault ? "default pool" : "system memory";
}

std::string SizeText(const GfxSurfaceDesc& desc) {
  return std::to_string(desc.width) + "x" + std::to_string(desc.height);
}

// Zero texels for a texture that had none. Large ones are fresh pages from the system, which are zero
// without being written, so that only the pages a texture really uses cost anything: the glyph sheet
// holds 4 MiB, of which a screen's characters fill a few rows.
std::shared_ptr<uint32_t[]> ZeroTexels(size_t count) {
  constexpr size_t kPagedBytes = size_t{1} << 20;
  const size_t bytes = count * sizeof(uint32_t);
  constexpr size_t kPageBytes = 4096;
  if (bytes >= kPagedBytes) {
    // Rounded up to whole pages: 1,200,000 bytes need 293 pages, or 1,200,128 bytes. The deleter
    // keeps this rounded size, because unmapping needs the same size as mapping.
    const size_t mapped = (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
    if (void* pages = MapZeroedPages(mapped, kPageBytes)) {
      return std::shared_ptr<uint32_t[]>(static_cast<uint32_t*>(pages),
                                         [mapped](uint32_t* texels) { UnmapPages(texels, mapped); });
    }
  }
  // Small textures come from the heap, and so do large ones when no pages could be mapped. This
  // form of make_shared sets every element to zero.
  return std::make_shared<uint32_t[]>(count);
}

// A number for new texel content, never given twice in a process.
uint64_t NewContent() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

// The resource keeps its device alive through a counted reference. Adopt receives the object
// before its derived part is built, so a call to Describe from there would not reach the derived
// class.
SoftwareResource::SoftwareResource(SoftwareDevice* device, GfxPool pool) : device_(device), pool_(pool) {
  device_->AddRef();
  device_->Adopt(this);
}

SoftwareResource::~SoftwareResource() {
  // Forget has to come before Release, which may drop the last reference and destroy the device.
  device_->Forget(this);
  device_->Release();
}

SoftwareTexture::SoftwareTexture(SoftwareDevice* device, uint32_t width, uint32_t height, uint32_t usage,
                                 GfxFormat format, GfxPool pool)
    : SoftwareResource(device, pool),
      desc_{format, usage, pool, width, height},
      content_(NewContent()),
      rowContent_(height, content_) {
  // Runs are set up only for the one format for which Runs() returns them.
  if (format == kFormatA8R8G8B8) runs_.Reset(static_cast<int32_t>(width), static_cast<int32_t>(height));
  // A system-memory texture is made to be written, mostly whole and soon, often on another thread:
  // its memory is taken here, from the creating thread's warm heap, and cleared only if something
  // reads it before a write covered it.
  if (pool == kPoolSystemMem) {
    texels_ = std::make_shared_for_overwrite<uint32_t[]>(TexelCount());
    unwritten_ = true;
  }
}

SoftwareTexture::~SoftwareTexture() {
  // The device is told while the texels still exist. It is certainly alive here, since the base
  // destructor gives up the reference on it only afterwards.
  WillChange();
  if (desc_.pool == kPoolDefault) Owner()->CheckTexelsUnheld(content_);
}

void SoftwareTexture::WillChange() {
  // Only default-pool textures are drawn from; system-memory ones may be written on other threads.
  if (desc_.pool == kPoolDefault) Owner()->TextureWillChange();
}

void SoftwareTexture::ClearIfUnwritten() const {
  // The flag is set only together with an allocated block, so texels_ is not null past this point.
  if (!unwritten_) return;
  std::memset(texels_.get(), 0, TexelCount() * 4);
  unwritten_ = false;
}

// Gives the texture and the rows from top up to, but not including, bottom one new number, after
// the check on the old one. With a height of 8, rows 6 to 12 are cut to 6 and 7. An empty range
// marks no row but still renews content_.
void SoftwareTexture::RowsChanged(int32_t top, int32_t bottom) {
  if (desc_.pool == kPoolDefault) Owner()->CheckTexelsUnheld(content_);
  content_ = NewContent();
  const int32_t height = static_cast<int32_t>(desc_.height);
  const int32_t first = std::clamp(top, 0, height), end = std::clamp(bottom, first, height);
  std::fill(rowContent_.begin() + first, rowContent_.begin() + end, content_);
  runs_.Changed(top, bottom);
  cells_.Changed(top, bottom);
}

uint64_t SoftwareTexture::RowsContent(int32_t top, int32_t bottom) const {
  const int32_t height = static_cast<int32_t>(desc_.height);
  top = std::clamp(top, 0, height);
  bottom = std::clamp(bottom, top, height);
  // Contents are given in increasing order: the last given to any of the rows changes with any of them.
  uint64_t last = 0;
  for (int32_t y = top; y < bottom; ++y) last = std::max(last, rowContent_[static_cast<size_t>(y)]);
  // Rows numbered 5, 9 and 7 give 9, and a write to any of them then gives a number above 9. A
  // range left empty by the clamping falls back to the number of the whole texture.
  return top < bottom ? last : content_;
}

TexelRuns* SoftwareTexture::Runs() const {
  return desc_.format == kFormatA8R8G8B8 ? &runs_ : nullptr;
}

// Default-pool textures get their memory only at the first read or write. Although const, a first
// call may allocate or clear, so it is more than a plain read.
const uint32_t* SoftwareTexture::Texels() const {
  if (!texels_) texels_ = ZeroTexels(TexelCount());
  ClearIfUnwritten();
  return texels_.get();
}

void SoftwareTexture::CopyTexels(const SoftwareTexture& source) {
  WillChange();
  // Texels never written read as zero bytes, as those of a texture that has none yet.
  texels_ = source.unwritten_ ? nullptr : source.texels_;
  unwritten_ = false;
  RowsChanged(0, static_cast<int32_t>(desc_.height));
}

// Returns texels that no one else shares, ready for writing. With keep false their contents are
// undefined and the caller must write all of them; with keep true they read as before.
uint32_t* SoftwareTexture::OwnTexels(bool keep) {
  if (texels_ && texels_.use_count() == 1) {
    if (keep) ClearIfUnwritten();
    unwritten_ = false;
    return texels_.get();
  }
  if (!keep) {
    texels_ = std::make_shared_for_overwrite<uint32_t[]>(TexelCount());
  } else if (!texels_) {
    texels_ = ZeroTexels(TexelCount());
  } else {
    // Another holder still uses the old block, so it is copied and left untouched, and only this
    // texture moves to the new one.
    std::shared_ptr<uint32_t[]> own = std::make_shared_for_overwrite<uint32_t[]>(TexelCount());
    std::memcpy(own.get(), texels_.get(), TexelCount() * 4);
    texels_ = std::move(own);
  }
  return texels_.get();
}

GfxResult SoftwareTexture::GetLevelDesc(uint32_t level, GfxSurfaceDesc* desc) {
  if (level != 0 || desc == nullptr) return kGfxInvalidCall;
  *desc = desc_;
  return kGfxOk;
}

GfxResult SoftwareTexture::LockRect(uint32_t level, GfxLockedRect* locked, const GfxRect* rect,
                                    uint32_t flags) {
  if (level != 0 || locked == nullptr || Busy()) return kGfxInvalidCall;
  // As on real hardware, only system-memory and dynamic textures can be locked.
  if (desc_.pool == kPoolDefault && (desc_.usage & kUsageDynamic) == 0) return kGfxInvalidCall;
  GfxRect whole{0, 0, static_cast<int32_t>(desc_.width), static_cast<int32_t>(desc_.height)};
  const GfxRect area = rect != nullptr ? *rect : whole;
  // An area must be non-empty and lie wholly inside the texture; it is refused rather than
  // clipped. Right and bottom are exclusive.
  if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
      area.right > whole.right || area.bottom > whole.bottom) {
    return kGfxInvalidCall;
  }
  const bool allOfIt =
      area.left == 0 && area.top == 0 && area.right == whole.right && area.bottom == whole.bottom;
  WillChange();
  // Discarding is honoured only when the whole texture is locked. A partial lock has to keep the
  // texels around its area.
  uint32_t* texels = OwnTexels(!(allOfIt && (flags & kLockDiscard) != 0));
  locked->pitch = static_cast<int32_t>(desc_.width * 4);
  // For a width of 3 and an area starting at column 1 of row 1, this is texel 1 * 3 + 1 = 4.
  locked->bits = texels + static_cast<size_t>(area.top) * desc_.width + area.left;
  locked_ = true;
  // Kept because UnlockRect is given no area. The rows get a new number now and another at
  // unlocking, so anything derived from them while the caller was still writing counts as out of
  // date.
  lockedRows_ = {area.top, area.bottom};
  RowsChanged(area.top, area.bottom);
  return kGfxOk;
}

GfxResult SoftwareTexture::UnlockRect(uint32_t level) {
  if (level != 0 || !locked_) return kGfxInvalidCall;
  locked_ = false;
  RowsChanged(lockedRows_.first, lockedRows_.second);
  return kGfxOk;
}

GfxResult SoftwareTexture::GetSurfaceLevel(uint32_t level, GfxSurface** surface) {
  if (level != 0 || surface == nullptr) return kGfxInvalidCall;
  *surface = new SoftwareSurface(this);
  return kGfxOk;
}

std::string SoftwareTexture::Describe() const {
  return "texture " + SizeText(desc_) + " " + PoolName(desc_.pool);
}

DrawingContext* SoftwareTexture::BeginContext() {
  if (Busy()) return nullptr;
  WillChange();
  context_ = DrawingContext{};
  // The old texels are kept, since drawing may touch only part of them. The context lives inside
  // the texture, so there is one at a time and it must not outlive the texture.
  context_.target =
      PixelTarget{reinterpret_cast<uint8_t*>(OwnTexels(true)), static_cast<int32_t>(desc_.width),
                  static_cast<int32_t>(desc_.height), static_cast<int32_t>(desc_.width * 4), false};
  context_.isSurface = true;
  hasContext_ = true;
  return &context_;
}

bool SoftwareTexture::EndContext(DrawingContext* context) {
  if (!hasContext_ || context != &context_) return false;
  hasContext_ = false;
  // Only the rows within the context's changed area get a new number, while the texture's own
  // number changes in any case.
  RowsChanged(context_.changed.top, context_.changed.bottom);
  return true;
}

SoftwareSurface::SoftwareSurface(SoftwareTexture* texture)
    : SoftwareResource(texture->Owner(), texture->Pool()), texture_(texture) {
  // Keeps the texture alive for as long as the surface, even after the caller has released it.
  texture_->AddRef();
}

SoftwareSurface::~SoftwareSurface() {
  // A context left open ends with its surface, so that the texture can be locked again.
  if (context_ != nullptr) texture_->EndContext(context_);
  texture_->Release();
}

GfxResult SoftwareSurface::GetDesc(GfxSurfaceDesc* desc) {
  return texture_->GetLevelDesc(0, desc);
}

GfxResult SoftwareSurface::GetDC(DrawingContext** context) {
  if (context == nullptr || context_ != nullptr) return kGfxInvalidCall;
  // Another surface of the same texture may already have a context open, or the texture may be
  // locked; the result is then null and this surface stays without a context.
  context_ = texture_->BeginContext();
  if (context_ == nullptr) return kGfxInvalidCall;
  *context = context_;
  return kGfxOk;
}

GfxResult SoftwareSurface::ReleaseDC(DrawingContext* context) {
  // EndContext changes the texture, so it runs last, once the pointer is known to be this
  // surface's own context.
  if (context == nullptr || context != context_ || !texture_->EndContext(context)) return kGfxInvalidCall;
  context_ = nullptr;
  return kGfxOk;
}

std::string SoftwareSurface::Describe() const {
  return "surface of " + texture_->Describe();
}

SoftwareVertexBuffer::SoftwareVertexBuffer(SoftwareDevice* device, uint32_t length, GfxPool pool)
    : SoftwareResource(device, pool), bytes_(length, 0) {}

GfxResult SoftwareVertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t) {
  if (data == nullptr || locked_ || offset > bytes_.size()) return kGfxInvalidCall;
  // Comparing with the bytes that remain avoids a sum that could wrap: offset 16 plus size
  // 0xFFFFFFF8 would come to 8 in 32 bits. A size of 0 skips the check and gives access from the
  // offset to the end.
  if (size != 0 && size > bytes_.size() - offset) return kGfxInvalidCall;
  *data = bytes_.data() + offset;
  locked_ = true;
  return kGfxOk;
}

GfxResult SoftwareVertexBuffer::Unlock() {
  if (!locked_) return kGfxInvalidCall;
  locked_ = false;
  return kGfxOk;
}

std::string SoftwareVertexBuffer::Describe() const {
  return "vertex buffer " + std::to_string(bytes_.size()) + " bytes " + PoolName(Pool());
}

GfxResult SoftwareDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                                             GfxVertexBuffer** buffer) {
  if (buffer == nullptr) return kGfxInvalidCall;
  *buffer = nullptr;
  // A buffer with the sprite layout must hold at least one vertex, while one with layout 0 may
  // have any length above zero.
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
  // Zero levels asks for a full chain down to 1 by 1, which is a single level only for a texture
  // that already has that size.
  const bool oneLevel = levels == 1 || (levels == 0 && width == 1 && height == 1);
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize || !oneLevel ||
      (usage & ~kUsageDynamic) != 0 || !IsTargetFormat(format) ||
      (pool != kPoolDefault && pool != kPoolSystemMem)) {
    return kGfxInvalidCall;
  }
  *texture = new SoftwareTexture(this, width, height, usage, format, pool);
  return kGfxOk;
}

GfxResult SoftwareDevice::UpdateTexture(GfxTexture* source, GfxTexture* destination) {
  auto* from = dynamic_cast<SoftwareTexture*>(source);
  auto* to = dynamic_cast<SoftwareTexture*>(destination);
  // The cast gives null for a null pointer as well as for a foreign type, so both are refused
  // here, as are textures of another device.
  if (from == nullptr || to == nullptr || from->Owner() != this || to->Owner() != this)
    return kGfxInvalidCall;
  const GfxSurfaceDesc& a = from->Desc();
  const GfxSurfaceDesc& b = to->Desc();
  // Requiring different pools also rules out a texture as its own source. Neither side may be
  // locked or have a context open, since its texels could still be changing.
  if (a.pool != kPoolSystemMem || b.pool != kPoolDefault || a.width != b.width || a.height != b.height ||
      a.format != b.format || from->Busy() || to->Busy()) {
    return kGfxInvalidCall;
  }
  to->CopyTexels(*from);
  return kGfxOk;
}
