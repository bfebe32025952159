#include "device/present_params.h"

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
