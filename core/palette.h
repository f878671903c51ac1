#pragma once
// The colours of the picture on DAC entries 1..129: a blue, a red and a green ramp, one pale
// green and a grey ramp for the banner. Entry 0 and entries 130..255 keep the mode's defaults.

// Programs entries 1..129, one DAC write each, in ascending order.
void SetupPalette();
