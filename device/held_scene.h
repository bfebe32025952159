// Settling a held scene: the clear and the rectangles held since it are filled into the buffer they
// were drawn in, everywhere or only where the frame differs from the one the buffer shows, and the
// buffer is then known to show them.
#pragma once

#include <cstdint>
#include <vector>

#include "device/pipeline_state.h"
#include "device/rasterizer.h"
#include "device/retained_frame.h"

// Where settling the held scene will write: where it differs from what the buffer shows when
// onlyWhereDiffering, all of whole otherwise.
std::vector<PixelArea> SettlingArea(const RetainedFrames& frames, bool onlyWhereDiffering,
                                    const PixelArea& whole);
// Fills the held scene into target inside area (from SettlingArea) and ends the holding; the buffer
// then shows the scene. Returns the pixels the clear filled.
uint64_t SettleHeldScene(RetainedFrames& frames, const std::vector<PixelArea>& area,
                         const RasterTarget& target, const RasterOptions& options);
// Whether target's colour is the frame shown records: its clear, then its draws. Right after a scene is
// settled every draw's texels are still there to be read again.
bool ShowsRecordedFrame(const FrameContent& shown, const RasterTarget& target, const RasterOptions& options);
// Sets the depth bits that held draws left to be set, before anything could read them.
void PayOwedCover(RetainedFrames& frames, const RasterTarget& target, const RasterOptions& options);
