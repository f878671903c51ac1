#pragma once
// A file written under a temporary name beside its final one and renamed into place only when
// complete, so that no half-written file is ever left under the final name.
#include <cstdio>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // removes the temporary file unless committed

  bool Open(const std::string& path, std::string* error);
  std::FILE* stream() const { return stream_; }
  // Closes the stream and gives the temporary file's name, for another program to write it.
  const std::string& HandOver();
  // Flushes, closes and renames the file to its final name.
  bool Commit(std::string* error);

 private:
  std::string path_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
};
