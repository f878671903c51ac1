#pragma once
// The emboss of one cell, as the colour rule states it: what the tests set beside the frame, which
// embosses the whole banner at once after all the colours, in an order of its own.

// The emboss of cell (h, j) alone, on ColourField as it stands: where the banner has a pixel, the
// cell v = colour / 6 rows above turns grey (blue 1..32 to 98..129, red 33..64 to white, 129), and
// the grey runs on into the row below it unless that row holds 100 or more. In the rule each cell's
// emboss follows right after its colour.
void Emboss(int h, int j);
