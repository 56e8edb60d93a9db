#pragma once
// The fonts that layout records name, as the toolkit shows them. The layouts place their texts
// in boxes fixed in pixels, drawn for the fonts they name at the sizes they name, so a font here
// keeps to those widths whatever fonts the desktop sets or has installed.
#include <QFont>
#include <string_view>

namespace toolkit {

class Control;

// The system font at its default size: the desktop's font family at the pixel size the fixed
// layouts were drawn for. A window's content area carries it, for its controls to take.
QFont SystemFont();

// The font a control's record names (TextFont, TextSize, TextUnit, Bold). What the record leaves
// to the system font ("System", size 0) stays unset, so the control takes it from its window; a
// family that is not installed has the system's fixed-pitch font stand in for it.
QFont FontOf(const Control& control);

// Whether a record key is one of the font's.
bool IsFontKey(std::string_view key);

}  // namespace toolkit
