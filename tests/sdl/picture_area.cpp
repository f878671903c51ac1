// zorva-picture-area WIDTH HEIGHT: where the window and the page put the 320×200 picture, scaled
// sharply, in an output of WIDTH × HEIGHT pixels, as "X Y WIDTH HEIGHT ACROSS DOWN", the last two
// the whole-number pre-scale. The window's and the page's tests ask it rather than keeping a copy
// of the rule.
#include <cstdio>
#include <cstdlib>

#include "hosts/view/view_geometry.h"

namespace {

// A side of the output: a whole number of pixels, within what a screen could have.
bool ParseSide(const char* text, int* side) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 1 << 20) return false;
  *side = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  pc::view::Size output = {};
  if (argc != 3 || !ParseSide(argv[1], &output.width) || !ParseSide(argv[2], &output.height)) {
    std::fprintf(stderr, "usage: zorva-picture-area WIDTH HEIGHT\n");
    return 2;
  }
  const pc::view::Area area = pc::view::PictureArea(output);
  const pc::view::Size factors = pc::view::PrescaleFactors(area);
  std::printf("%d %d %d %d %d %d\n", area.x, area.y, area.width, area.height, factors.width,
              factors.height);
  return 0;
}
