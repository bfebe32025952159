/*
 * Turns the parameters a caller asks for into ones a device can be built with, editing them in
 * place. Blanks are filled from the display mode and the window first and checked afterwards, so
 * borrowed values meet the same limits as given ones. After a false result the parameters may
 * already be partly filled.
 */
#include "device/present_params.h"

namespace {

constexpr uint32_t kMaxBackBufferSize = 8192;

}  // namespace

bool IsTargetFormat(GfxFormat format) {
  return format == kFormatX8R8G8B8 || format == kFormatA8R8G8B8;
}

GfxPresentParams WindowedPresentParams(GfxFormat backBufferFormat) {
  GfxPresentParams params{};
  params.backBufferFormat = backBufferFormat;
  params.swapEffect = kSwapEffectDiscard;
  params.deviceWindow = nullptr;
  params.windowed = 1;
  params.enableAutoDepthStencil = 1;
  params.autoDepthStencilFormat = kFormatD16;
  params.presentationInterval = kPresentIntervalImmediate;
  return params;
}

bool CompletePresentParams(GfxPresenter* presenter, WindowHandle window, GfxPresentParams* params) {
  // A full-screen request must name its format; an unknown one fails the check below.
  if (params->backBufferFormat == kFormatUnknown && params->windowed) {
    params->backBufferFormat = presenter->CurrentDisplayMode().format;
    if (params->backBufferFormat == kFormatUnknown) params->backBufferFormat = kFormatX8R8G8B8;
  }
  if (!IsTargetFormat(params->backBufferFormat)) return false;
  if (params->backBufferCount > 1 || params->multiSampleType != 0) return false;
  if (params->enableAutoDepthStencil && params->autoDepthStencilFormat != kFormatD16) return false;
  if (params->windowed && (params->backBufferWidth == 0 || params->backBufferHeight == 0)) {
    uint32_t width = 0, height = 0;
    presenter->ClientSize(params->deviceWindow != nullptr ? params->deviceWindow : window, &width, &height);
    // Each zero side is filled separately: 640 x 0 in an 800 x 600 client area becomes 640 x 600.
    if (params->backBufferWidth == 0) params->backBufferWidth = width;
    if (params->backBufferHeight == 0) params->backBufferHeight = height;
  }
  // Still zero when full screen gave no size or the client area is empty.
  if (params->backBufferWidth == 0 || params->backBufferHeight == 0) return false;
  if (params->backBufferWidth > kMaxBackBufferSize || params->backBufferHeight > kMaxBackBufferSize)
    return false;
  // Only 0 or 1 gets this far, and 0 stands for one buffer.
  if (params->backBufferCount == 0) params->backBufferCount = 1;
  return true;
}
