/*
 * Finds the lower-case extension by which an output's format is chosen.
 */
#include "tools/capture/picture_sinks.h"

#include <cctype>

namespace picture_sinks {

std::string Extension(const std::string& path, const char* separators) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of(separators);
  // A dot before the last separator belongs to a folder: "shots.d/run" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace picture_sinks
