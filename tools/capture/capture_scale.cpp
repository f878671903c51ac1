/*
 * Multiplies the two enlargements: --scale 2 with 5 × 6 aspect blocks gives 10 × 12.
 */
#include "tools/capture/capture_scale.h"

PictureScale ScaleFor(const CaptureOptions& options) {
  PictureScale scale{options.scale, options.scale};
  if (options.aspect) {
    scale.block_width *= kAspectScale.block_width;
    scale.block_height *= kAspectScale.block_height;
  }
  return scale;
}
