// PLACEHOLDER until the software device lands.
#include "platform/gfx_device.h"

GfxSystem* CreateGfxSystem(uint32_t, GfxPresenter*) {
  return nullptr;
}
