// The two hand-kept tables of the PC keyboard against each other: the page's (hosts/web/keys.js,
// KeyboardEvent.code to the set-1 make code) and the native hosts' (key_map.cpp, USB HID usage to
// the same). The page's file is read as text; each of its keys is matched to the native one by the
// usage that its code stands for.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "hosts/native/key_map.h"

namespace {

using pc::native::PcKey;
using pc::native::PcKeyForUsage;

// The USB HID usage (keyboard page 07h) of each KeyboardEvent.code of a 104-key PC keyboard with
// the extra key of ISO layouts, as the UI Events code values name the keys of that page.
const std::map<std::string, int> kUsageOfCode = {
    {"KeyA", 0x04},
    {"KeyB", 0x05},
    {"KeyC", 0x06},
    {"KeyD", 0x07},
    {"KeyE", 0x08},
    {"KeyF", 0x09},
    {"KeyG", 0x0A},
    {"KeyH", 0x0B},
    {"KeyI", 0x0C},
    {"KeyJ", 0x0D},
    {"KeyK", 0x0E},
    {"KeyL", 0x0F},
    {"KeyM", 0x10},
    {"KeyN", 0x11},
    {"KeyO", 0x12},
    {"KeyP", 0x13},
    {"KeyQ", 0x14},
    {"KeyR", 0x15},
    {"KeyS", 0x16},
    {"KeyT", 0x17},
    {"KeyU", 0x18},
    {"KeyV", 0x19},
    {"KeyW", 0x1A},
    {"KeyX", 0x1B},
    {"KeyY", 0x1C},
    {"KeyZ", 0x1D},
    {"Digit1", 0x1E},
    {"Digit2", 0x1F},
    {"Digit3", 0x20},
    {"Digit4", 0x21},
    {"Digit5", 0x22},
    {"Digit6", 0x23},
    {"Digit7", 0x24},
    {"Digit8", 0x25},
    {"Digit9", 0x26},
    {"Digit0", 0x27},
    {"Enter", 0x28},
    {"Escape", 0x29},
    {"Backspace", 0x2A},
    {"Tab", 0x2B},
    {"Space", 0x2C},
    {"Minus", 0x2D},
    {"Equal", 0x2E},
    {"BracketLeft", 0x2F},
    {"BracketRight", 0x30},
    {"Backslash", 0x31},
    {"Semicolon", 0x33},
    {"Quote", 0x34},
    {"Backquote", 0x35},
    {"Comma", 0x36},
    {"Period", 0x37},
    {"Slash", 0x38},
    {"CapsLock", 0x39},
    {"F1", 0x3A},
    {"F2", 0x3B},
    {"F3", 0x3C},
    {"F4", 0x3D},
    {"F5", 0x3E},
    {"F6", 0x3F},
    {"F7", 0x40},
    {"F8", 0x41},
    {"F9", 0x42},
    {"F10", 0x43},
    {"F11", 0x44},
    {"F12", 0x45},
    {"PrintScreen", 0x46},
    {"ScrollLock", 0x47},
    {"Pause", 0x48},
    {"Insert", 0x49},
    {"Home", 0x4A},
    {"PageUp", 0x4B},
    {"Delete", 0x4C},
    {"End", 0x4D},
    {"PageDown", 0x4E},
    {"ArrowRight", 0x4F},
    {"ArrowLeft", 0x50},
    {"ArrowDown", 0x51},
    {"ArrowUp", 0x52},
    {"NumLock", 0x53},
    {"NumpadDivide", 0x54},
    {"NumpadMultiply", 0x55},
    {"NumpadSubtract", 0x56},
    {"NumpadAdd", 0x57},
    {"NumpadEnter", 0x58},
    {"Numpad1", 0x59},
    {"Numpad2", 0x5A},
    {"Numpad3", 0x5B},
    {"Numpad4", 0x5C},
    {"Numpad5", 0x5D},
    {"Numpad6", 0x5E},
    {"Numpad7", 0x5F},
    {"Numpad8", 0x60},
    {"Numpad9", 0x61},
    {"Numpad0", 0x62},
    {"NumpadDecimal", 0x63},
    {"IntlBackslash", 0x64},
    {"ContextMenu", 0x65},
    {"ControlLeft", 0xE0},
    {"ShiftLeft", 0xE1},
    {"AltLeft", 0xE2},
    {"MetaLeft", 0xE3},
    {"ControlRight", 0xE4},
    {"ShiftRight", 0xE5},
    {"AltRight", 0xE6},
    {"MetaRight", 0xE7},
};

// Keys that the page does not look up in its tables but sends in a way of its own
// (keys.js's keyEvent): Print Screen, four bytes for each press and each release.
const char* const kPageOwnKeys[] = {"PrintScreen"};

struct PageKey {
  int make_code;
  bool extended;
};

std::string ReadFile(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A line of the tables as an entry "Code: 0xNN," (the comma optional), or false for a line that
// is not one.
bool ParseEntry(std::string_view line, std::string* code, int* make_code) {
  const std::size_t start = line.find_first_not_of(' ');
  const std::size_t colon = line.find(": 0x");
  if (start == std::string_view::npos || colon == std::string_view::npos || colon <= start)
    return false;
  const std::string_view name = line.substr(start, colon - start);
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  std::string_view digits = line.substr(colon + 4);
  if (digits.ends_with(',')) digits.remove_suffix(1);
  if (digits.size() != 2) return false;
  const char* const last = digits.data() + digits.size();
  const auto [end, error] = std::from_chars(digits.data(), last, *make_code, 16);
  if (error != std::errc() || end != last) return false;
  *code = name;
  return true;
}

bool IsBlankOrComment(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  return start == std::string_view::npos || line.substr(start).starts_with("//");
}

// The entries of the object `export const name = {...};` in keys.js into keys, each extended or
// not. A line in it that is neither an entry nor blank or a comment fails the test: the table's
// form has changed, and entries could otherwise go unread.
void ReadPageTable(const std::string& source, const std::string& name, bool extended,
                   std::map<std::string, PageKey>* keys) {
  const std::string opening = "export const " + name + " = {\n";
  const std::size_t begin = source.find(opening);
  ASSERT_NE(begin, std::string::npos) << "keys.js has no " << name;
  const std::size_t end = source.find("\n};", begin);
  ASSERT_NE(end, std::string::npos) << name << " does not end";
  std::istringstream lines(source.substr(begin + opening.size(), end - begin - opening.size()));
  int read = 0;
  for (std::string line; std::getline(lines, line);) {
    if (IsBlankOrComment(line)) continue;
    std::string code;
    PageKey key = {0, extended};
    ASSERT_TRUE(ParseEntry(line, &code, &key.make_code)) << name << ": " << line;
    EXPECT_TRUE(keys->emplace(code, key).second) << code << " twice";
    ++read;
  }
  EXPECT_GT(read, 0) << name << " is empty";
}

class KeyTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string source = ReadFile(ZORVA_WEB_KEYS_PATH);
    ASSERT_FALSE(source.empty()) << "cannot read " << ZORVA_WEB_KEYS_PATH;
    ReadPageTable(source, "MAKE_CODES", false, &page_keys_);
    ReadPageTable(source, "EXTENDED_MAKE_CODES", true, &page_keys_);
  }

  std::map<std::string, PageKey> page_keys_;
};

TEST_F(KeyTablesTest, EveryKeyOfThePageSendsWhatTheNativeHostsSend) {
  for (const auto& [code, page_key] : page_keys_) {
    const auto usage = kUsageOfCode.find(code);
    ASSERT_NE(usage, kUsageOfCode.end()) << "no usage known for " << code;
    const PcKey* native_key = PcKeyForUsage(usage->second);
    ASSERT_NE(native_key, nullptr) << code << " is not in the native key map";
    EXPECT_EQ(native_key->make_code, page_key.make_code)
        << code << ": the native and page make codes";
    EXPECT_EQ(native_key->extended, page_key.extended) << code << ": whether E0h comes first";
  }
}

TEST_F(KeyTablesTest, EveryNativeKeyIsThePagesToo) {
  std::map<int, std::string> code_of_usage;
  for (const auto& [code, usage] : kUsageOfCode) code_of_usage[usage] = code;
  for (const char* code : kPageOwnKeys) {
    EXPECT_FALSE(page_keys_.contains(code)) << code << " is in the page's tables after all";
    page_keys_[code] = {};
  }
  for (int usage = 0; usage < 0x100; ++usage) {
    if (PcKeyForUsage(usage) == nullptr) continue;
    const auto code = code_of_usage.find(usage);
    ASSERT_NE(code, code_of_usage.end()) << "no code known for usage " << usage;
    EXPECT_TRUE(page_keys_.contains(code->second)) << code->second << " is not in keys.js";
  }
}

}  // namespace
