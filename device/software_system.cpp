// The system object of the software device: the display mode and the creation of devices.
#include "device/present_params.h"
#include "device/software_device.h"

// Creates the system object, whose presenter answers display-mode queries, helps complete the
// present parameters and is passed on to each new device.
GfxSystem* CreateGfxSystem(uint32_t sdkVersion, GfxPresenter* presenter) {
  if (sdkVersion != kGfxSdkVersion || presenter == nullptr) return nullptr;
  return new SoftwareSystem(presenter);
}

GfxResult SoftwareSystem::GetAdapterDisplayMode(uint32_t adapter, GfxDisplayMode* mode) {
  if (adapter != kAdapterDefault || mode == nullptr) return kGfxInvalidCall;
  *mode = presenter_->CurrentDisplayMode();
  // A presenter that reports no known format is given X8R8G8B8, so a successful call never yields
  // kFormatUnknown.
  if (mode->format == kFormatUnknown) mode->format = kFormatX8R8G8B8;
  return kGfxOk;
}

GfxResult SoftwareSystem::CreateDevice(uint32_t adapter, GfxDeviceType type, WindowHandle focusWindow,
                                       uint32_t, GfxPresentParams* params, GfxDevice** device) {
  if (device == nullptr) return kGfxInvalidCall;
  *device = nullptr;
  // *device is already null here, so a failure from this point on leaves no stale pointer with the
  // caller.
  if (adapter != kAdapterDefault || type != kDeviceTypeHal || params == nullptr) return kGfxInvalidCall;
  // Completion works on a copy: if it fails, the caller's params stay unchanged.
  GfxPresentParams completed = *params;
  if (!CompletePresentParams(presenter_, focusWindow, &completed)) return kGfxInvalidCall;
  *params = completed;
  WindowHandle window = params->deviceWindow != nullptr ? params->deviceWindow : focusWindow;
  *device = new SoftwareDevice(this, presenter_, window, *params);
  return kGfxOk;
}
