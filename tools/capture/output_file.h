#pragma once
// An output that takes its name only when complete, so that no half-written file is ever left under
// its final name, nor, however the tool ends, under any other.
//
// A new or regular file is made without a name in its folder (O_TMPFILE) and linked under its name
// by Commit; a tool that dies before leaves nothing, as the kernel frees a file that has no name
// once nothing holds it open. Where the file system cannot make such a file, it is written under a
// temporary name beside the final one, which the ending signals' handlers remove. An output that
// exists and is neither a regular file nor a folder (a device, a FIFO) is written in place, and
// "-" is standard output.
#include <cstdio>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // drops what is not committed

  bool Open(const std::string& path, std::string* error);
  std::FILE* stream() { return stream_; }
  // The descriptor, for another program to write through.
  int descriptor() const { return descriptor_; }
  // How a program that has the descriptor as child_descriptor opens the file by a path.
  std::string PathInChild(int child_descriptor) const;
  // Flushes and closes the file, and gives it its final name.
  bool Commit(std::string* error);

  // The output as messages name it: quoted, or "standard output".
  std::string Named() const;

 private:
  enum class Kind { kUnnamed, kTemporary, kInPlace, kStandardOutput };

  bool OpenUnnamed(const std::string& folder);
  bool OpenTemporary(const std::string& path, std::string* error);
  bool Failed(std::string* error) const;
  bool CloseStream();
  bool LinkUnnamed(int descriptor);

  Kind kind_ = Kind::kUnnamed;
  std::string path_;
  std::string temporary_;     // kTemporary: the name it is written under
  int remembered_ = -1;       // kTemporary: its number for the ending signals' handlers
  bool have_procfs_ = false;  // whether a descriptor can be opened by /proc/self/fd/N
  int descriptor_ = -1;
  std::FILE* stream_ = nullptr;
};
