// The real program, through zorva-capture, under what a host can do to it: standard streams
// closed, full or broken, no terminal, a strange variable 87 and outputs that cannot be written.
// Whatever happens, the tool ends with a defined exit code, never by a signal, and leaves no
// partial file under a final name.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/numerics.h"
#include "hosts/headless/headless_pc.h"
#include "platform/emulated/machine.h"
#include "platform/pc.h"
#include "tests/capture_process.h"

namespace {

namespace fs = std::filesystem;

using capture_process::Describe;
using capture_process::IsOneLine;
using capture_process::Launch;
using capture_process::Name;
using capture_process::Stream;

class FaultsTest : public capture_process::CaptureProcessTest {};

// Where the run-time error message is written, standard output may be anything: the message is
// lost, but the exit code is still the error's and the run still ends.
TEST_F(FaultsTest, RuntimeError203EndsWith203WhateverStandardOutputIs) {
  for (Stream output : {Stream::kFile, Stream::kClosed, Stream::kFull, Stream::kBrokenPipe}) {
    Launch launch;
    launch.arguments = {"--frames", "0", "-o", "f.raw", "--heap", "63999"};
    launch.output = output;
    EXPECT_EQ(Capture(launch), 203) << "standard output " << Name(output);
    EXPECT_EQ(signal_, 0) << "standard output " << Name(output);
    if (output == Stream::kFile) {
      EXPECT_EQ(stdout_, "Runtime error 203 at 0001:0034.\r\n");
    }
    EXPECT_EQ(Files(), std::vector<std::string>{}) << "standard output " << Name(output);
  }
}

// The farewell line and "^C" go to the console, which here is standard error. With that gone, or
// with no terminal at all, the exit code is unchanged, and the frames are exactly those of an
// ordinary run: the program's text never lands in them.
TEST_F(FaultsTest, FarewellWithTheConsoleGoneKeepsExitCodeAndFrames) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
  };
  const Case cases[] = {{{"--frames", "0..2", "-o", "f.raw"}, 0},
                        {{"--frames", "2", "-o", "f.raw", "--break-at", "1"}, 255}};
  struct Streams {
    Stream input, output, error;
  };
  const Streams faults[] = {{Stream::kFile, Stream::kFile, Stream::kClosed},
                            {Stream::kFile, Stream::kFile, Stream::kFull},
                            {Stream::kFile, Stream::kFile, Stream::kBrokenPipe},
                            {Stream::kFile, Stream::kClosed, Stream::kFile},
                            {Stream::kClosed, Stream::kClosed, Stream::kClosed}};
  for (const Case& c : cases) {
    ASSERT_EQ(Capture(c.arguments), c.exit_code) << stderr_;
    const std::string frames = Read("f.raw");
    ASSERT_FALSE(frames.empty());
    Remove("f.raw");
    for (const Streams& fault : faults) {
      Launch launch{c.arguments, fault.input, fault.output, fault.error};
      const std::string how = Describe(c.arguments) + "with standard input " + Name(fault.input) +
                              ", output " + Name(fault.output) + ", error " + Name(fault.error);
      EXPECT_EQ(Capture(launch), c.exit_code) << how;
      EXPECT_EQ(signal_, 0) << how;
      EXPECT_TRUE(Read("f.raw") == frames) << how;
      EXPECT_EQ(Files(), std::vector<std::string>{"f.raw"}) << how;
      Remove("f.raw");
    }
  }
}

std::string Repeated(char c, std::size_t count) {
  return std::string(count, c);
}

// Any value but one starting with Y or y picks the emulation, however long or whatever its bytes;
// both paths give the same frames.
TEST_F(FaultsTest, Variable87OfAnyContentGivesTheSameFrames) {
  ASSERT_EQ(Capture({"--frames", "245", "-o", "f.raw"}), 0) << stderr_;
  const std::string frames = Read("f.raw");
  Remove("f.raw");
  const std::string values[] = {"",
                                Repeated('N', 100000),
                                Repeated('y', 100000),
                                "\xff\xfe\x80\x01",
                                "Y\xff\x1b[2J",
                                "\x1b[2J",
                                " Y"};
  for (const std::string& value : values) {
    Launch launch;
    launch.arguments = {"--frames", "245", "-o", "f.raw"};
    launch.variables = {{"87", value}};
    const std::string how =
        "87 of " + std::to_string(value.size()) + " bytes from '" + value.substr(0, 8) + "'";
    EXPECT_EQ(Capture(launch), 0) << how << ": " << stderr_;
    EXPECT_EQ(signal_, 0) << how;
    EXPECT_TRUE(Read("f.raw") == frames) << how;
    Remove("f.raw");
  }
}

TEST(Variable87, OnlyALeadingYOrYPicksTheCoprocessor) {
  struct Case {
    std::string value;
    bool coprocessor;
  };
  const Case cases[] = {{"", false},
                        {Repeated('N', 100000), false},
                        {Repeated('Y', 100000), true},
                        {"y", true},
                        {"\xff\xfe\x80\x01", false},
                        {"Y\xff", true},
                        {" Y", false},
                        {"\x1b[2J", false}};
  for (const Case& c : cases) {
    const std::string entry = "87=" + c.value;
    const char* const environment[] = {"PATH=/bin", entry.c_str(), nullptr};
    pc::emulated::MachineConfig config;
    config.environment = environment;
    pc::headless::HeadlessPc host;
    pc::emulated::Run(config, host, [] {
      NumericStartup();
      pc::Terminate(0);
    });
    const NumericPath expected =
        c.coprocessor && kHasHardwareExtended ? NumericPath::kHardware : NumericPath::kEmulation;
    EXPECT_EQ(CurrentNumericPath(), expected)
        << c.value.size() << " bytes from '" << c.value.substr(0, 8) << "'";
  }
}

// A write that fails in the middle of a run ends it with exit code 2 and one line; what was half
// written is removed, and only complete files keep a final name.
TEST_F(FaultsTest, FailedWritesLeaveNoPartialFile) {
  struct Case {
    std::vector<std::string> arguments;
    rlim_t file_size_limit;
    std::vector<std::string> before, after;  // folders made first; what is left
  };
  const Case cases[] = {
      {{"--frames", "0..3", "-o", "f.raw"}, 100000, {}, {}},
      {{"--frames", "0", "-o", "f.png"}, 1000, {}, {}},
      {{"--frames", "0..2", "-o", "shots"}, 1000, {}, {"shots"}},
      {{"--frames", "0", "-o", "f.raw"}, RLIM_INFINITY, {"f.raw"}, {"f.raw"}},
      {{"--frames", "0", "-o", "f.png"}, RLIM_INFINITY, {"f.png"}, {"f.png"}},
  };
  for (const Case& c : cases) {
    for (const std::string& folder : c.before) fs::create_directory(dir_ / folder);
    Launch launch;
    launch.arguments = c.arguments;
    launch.file_size_limit = c.file_size_limit;
    EXPECT_EQ(Capture(launch), 2) << Describe(c.arguments);
    EXPECT_EQ(signal_, 0) << Describe(c.arguments);
    // The run had begun, so the console's text may stand before the tool's line.
    const std::string farewell = "ZORVA demoja.\n";
    const std::string message =
        stderr_.rfind(farewell, 0) == 0 ? stderr_.substr(farewell.size()) : stderr_;
    EXPECT_TRUE(IsOneLine(message)) << Describe(c.arguments) << ": " << stderr_;
    EXPECT_EQ(message.rfind("zorva-capture: cannot ", 0), 0u) << message;
    EXPECT_EQ(Files(), c.after) << Describe(c.arguments);
    for (const std::string& name : c.after) Remove(name);
  }
}

}  // namespace
