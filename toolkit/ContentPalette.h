#pragma once
// The palette of a window's content area. The layouts fix colours drawn for a light window (black
// captions, the value labels' blue, the trace's black on white, the tinted rows a list paints), so
// the content area takes a whole palette of its own, derived from its background, instead of the
// desktop's: every text the layout does not colour itself reads on it under a dark desktop style
// as under a light one.
#include <QPalette>
#include <optional>

#include "toolkit/PropertyRecord.h"

namespace toolkit {

// The palette derived from the window's background colour; with none, from the light grey of
// Qt's own palette.
QPalette ContentPalette(std::optional<Colour> background);

}  // namespace toolkit
