/*
 * Turns a scene of held rectangles into pixels once it is complete. SettlingArea picks the boxes
 * to fill and has to run before SettleHeldScene, which empties frames.draws and replaces the
 * frames.shown it compares with. SettleHeldScene redraws those boxes and leaves depth bits owed,
 * for PayOwedCover to replay while the depth clear is still pending. ShowsRecordedFrame checks a
 * target by replaying the recorded draws into a fresh buffer.
 */
#include "device/held_scene.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "device/aligned_rectangle.h"
#include "device/word_fill.h"

std::vector<PixelArea> SettlingArea(const RetainedFrames& frames, bool onlyWhereDiffering,
                                    const PixelArea& whole) {
  return onlyWhereDiffering ? DifferingArea(frames.shown, frames.clearColour, frames.draws, whole)
                            : std::vector<PixelArea>{whole};
}

uint64_t SettleHeldScene(RetainedFrames& frames, const std::vector<PixelArea>& area,
                         const RasterTarget& target, const RasterOptions& options) {
  frames.holding = false;
  auto draws = std::make_shared<HeldDraws>();
  draws->swap(frames.draws);
  uint64_t filled = 0;
  if (!area.empty()) {
    const uint32_t width = static_cast<uint32_t>(target.width);
    for (const PixelArea& box : area) {
      FillRectangle(target.colour, width, box.left, box.top, box.right, box.bottom, frames.clearColour);
      // A box from (10, 5) to (30, 15) adds 20 * 10 = 200, however many draws cover it.
      filled += static_cast<uint64_t>(box.right - box.left) * static_cast<uint64_t>(box.bottom - box.top);
    }
    for (const HeldRectangle& draw : *draws) {
      // The boxes must not overlap, or a blended draw would land twice on a shared pixel.
      for (const PixelArea& box : area) {
        if (!Intersection(draw.box, box).Empty()) FillHeldRectangle(draw, target, options, box, true);
      }
    }
  }
  // Their depth bits wait until something could read them, which the game's frames never do.
  if (std::any_of(draws->begin(), draws->end(), [](const HeldRectangle& d) { return d.coversDepth; }))
    frames.owedCover.push_back(draws);
  // The list it replaces, when nothing else holds it, keeps its memory for the next scene.
  if (frames.shown.draws != nullptr && frames.shown.draws.use_count() == 1) {
    // A count of 1 rules out owedCover sharing the list, whose draws would otherwise vanish before
    // PayOwedCover replays them.
    frames.draws.swap(*frames.shown.draws);
    frames.draws.clear();
  }
  frames.shown = FrameContent{true, frames.clearColour, std::move(draws)};
  return filled;
}

bool ShowsRecordedFrame(const FrameContent& shown, const RasterTarget& target, const RasterOptions& options) {
  const size_t count = static_cast<size_t>(target.width) * static_cast<size_t>(target.height);
  std::vector<uint32_t> colour(count, shown.clearColour);
  // A recorded draw tests no depth, or passes "less or equal" at depth 0 everywhere.
  std::vector<uint16_t> depth(target.depth != nullptr ? count : 0, 0);
  // The null deferred depth keeps the replay from touching the covered bits of the real target.
  const RasterTarget again{colour.data(),   target.depth != nullptr ? depth.data() : nullptr,
                           target.width,    target.height,
                           target.hasAlpha, nullptr};
  const PixelArea whole{0, 0, target.width, target.height};
  if (shown.draws != nullptr) {
    for (const HeldRectangle& draw : *shown.draws) FillHeldRectangle(draw, again, options, whole, false);
  }
  return std::equal(colour.begin(), colour.end(), target.colour);
}

void PayOwedCover(RetainedFrames& frames, const RasterTarget& target, const RasterOptions& options) {
  if (frames.owedCover.empty()) return;
  if (target.deferredDepth != nullptr && target.deferredDepth->active) {
    // The bits do not depend on the colour under a draw: fill them all again somewhere else.
    frames.scratch.resize(static_cast<size_t>(target.width) * static_cast<size_t>(target.height));
    // Only the colour is redirected: the copy keeps the target's depth and deferredDepth, so the
    // bits reach the real buffer.
    RasterTarget scratch = target;
    scratch.colour = frames.scratch.data();
    const PixelArea whole{0, 0, target.width, target.height};
    for (const std::shared_ptr<HeldDraws>& draws : frames.owedCover) {
      for (const HeldRectangle& draw : *draws) {
        if (draw.coversDepth) FillHeldRectangle(draw, scratch, options, whole, false);
      }
    }
  }
  // With no clear active there are no bits to set, so the lists are dropped without a replay.
  frames.owedCover.clear();
}
