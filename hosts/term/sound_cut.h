#pragma once
// Where output that is on its way to the terminal can stop once the run is to end: after the
// bytes written already, at the first place where the terminal is between sequences, and with
// what completes a control string (a sixel or kitty image) that cannot wait for its own end. So
// the terminal is never left in the middle of a sequence, a character or an image's transfer,
// whatever is dropped.
#include <cstddef>
#include <string_view>

namespace pc::term {

struct SoundCut {
  std::size_t keep;  // the bytes of the output to write, no fewer than those written already
  // Written after them: the end of a control string, and the last chunk of a kitty image sent
  // in chunks.
  static constexpr std::size_t kMostEndingBytes = 16;
  char ending[kMostEndingBytes];
  std::size_t ending_count;
  std::string_view Ending() const { return {ending, ending_count}; }
};

// The cut for output of which the first written bytes have gone to the terminal. A control or
// escape sequence or a UTF-8 character begun is written to its end; a control string begun (a
// device control string such as a sixel image, an application program command such as a kitty
// image's chunk, an operating system command) is ended at once with its terminator.
SoundCut CutAfterWritten(std::string_view output, std::size_t written);

}  // namespace pc::term
