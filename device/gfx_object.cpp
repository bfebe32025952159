/*
 * Counts holders with a plain, non-atomic counter and deletes the object with the last.
 */
#include "device/gfx_device.h"

uint32_t GfxObject::AddRef() {
  return ++refCount_;
}

uint32_t GfxObject::Release() {
  // Kept in a local because refCount_ is gone after the delete.
  const uint32_t left = --refCount_;
  if (left == 0) delete this;
  return left;
}
