#pragma once
// The terminal's palettes in the indexed modes and the nearest of their colours to any colour,
// by the squared distance in red, green and blue; of colours as near, the lower index.
#include "hosts/term/cell_symbols.h"

namespace pc::term {

// xterm's 240 colours: 16 + 36 r + 6 g + b for the cube of levels 0, 95, 135, 175, 215 and 255,
// then 232 to 255 for the greys 8, 18, ... 238.
Rgb Colour240(int index);
int Nearest240(Rgb colour);

// The 16 system colours, which every terminal and colour theme has its own values for: taken as
// a middle way between them, the values chafa takes (dark ones at half strength or a little
// less, bright ones full).
Rgb Colour16(int index);
int Nearest16(Rgb colour);

}  // namespace pc::term
