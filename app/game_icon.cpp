/*
 * Hands out the pixel table as a WindowIcon, its length checked at compile time.
 */
#include "app/game_icon.h"

#include <cstddef>
#include <iterator>

#include "app/game_icon_pixels.h"  // made in the build tree

static_assert(std::size(kGameIconPixels) == size_t{kGameIconWidth} * kGameIconHeight);

WindowIcon GameIcon() {
  return {kGameIconWidth, kGameIconHeight, kGameIconPixels};
}
