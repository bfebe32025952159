// The key help that F1 shows over whatever screen is up: the keys and the controller's buttons with what
// they do, under a line that says how to leave it. Drawn with the kit's images, in the frame's batch.
#pragma once

#include "ui/kit.h"

void DrawKeyHelp(Canvas& canvas);
