// The window's screenshots: where they go, what they are called, and that they are the capture
// tool's pictures, never written over another file.
#include "hosts/sdl/screenshot.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/captured_frame.h"
#include "picture/picture_scale.h"
#include "picture/png_image.h"
#include "platform/vga.h"

namespace {

namespace fs = std::filesystem;

// Runs the screenshot functions against a real temporary folder and compares the resulting files
// byte for byte with PNGs written directly through WritePng. The fixture gives each test a new
// folder, a patterned frame and a palette, and removes the folder afterwards. Two tests save
// pictures, or fail to, and then list the folder to see what was left. The two folder tests change
// environment variables, and one also the working folder. Both are state of the whole process, so
// these tests keep the old HOME and working folder and put them back at the end.
class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char folder[] = "/tmp/zorva-screenshot-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    // The i / 320 term makes every line start differently: pixel 320 is 2241, stored as 193.
    // Without it the pattern would repeat every four lines, and some misplaced lines would go
    // unnoticed.
    for (int i = 0; i < kScreenPixels; ++i) pixels_[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    for (int i = 0; i < 256; ++i) {
      // Components stay within 0 to 63, and no two entries are equal: 5 and 69 share red 5 and
      // green 58 but have blue 1 and 17.
      palette_[i] = {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(63 - i % 64),
                     static_cast<std::uint8_t>(i / 4)};
    }
  }
  void TearDown() override { fs::remove_all(folder_); }

  // What the capture tool writes for the same frame.
  std::string CapturePng(const PictureScale& scale) const {
    const std::string path = folder_ + "/.expected";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::string error;
    EXPECT_TRUE(WritePng({0, pixels_, palette_}, scale, file, &error)) << error;
    // Closing flushes the buffered bytes, which must happen before Read opens the same path.
    std::fclose(file);
    std::string bytes = Read(path);
    // The reference file lies in the folder under test, so it must be gone before Names() counts
    // the entries.
    fs::remove(path);
    return bytes;
  }
  // A file that cannot be opened reads as an empty string, without a failure of its own.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
  std::uint8_t pixels_[kScreenPixels];
  pc::emulated::Rgb palette_[256];
};

TEST_F(ScreenshotTest, NamesSortByTheTimeTaken) {
  setenv("TZ", "UTC", 1);
  tzset();
  // The last three digits, 007, are the milliseconds. The 1798071245 seconds before them end 845
  // seconds after midnight, hence 001405.
  EXPECT_EQ(pc::sdl::ScreenshotName(1798071245007LL), "zorva-20261224-001405-007.png");
  EXPECT_EQ(pc::sdl::ScreenshotName(0), "zorva-19700101-000000-000.png");
  // Text order matches time order across a change of second because every field has a fixed width,
  // padded with zeros.
  EXPECT_LT(pc::sdl::ScreenshotName(1798071245999LL), pc::sdl::ScreenshotName(1798071246000LL));
}

// Three shots in one millisecond, one of them at the monitor's shape: each a file of its own,
// each the capture tool's picture, and nothing else left in the folder.
TEST_F(ScreenshotTest, AreTheCapturePicturesAndNeverReplaceAFile) {
  constexpr long long kWhen = 1798071245007LL;
  // The first 25 characters are the name without ".png", where the -2 and -3 are inserted.
  const std::string stem = folder_ + "/" + pc::sdl::ScreenshotName(kWhen).substr(0, 25);
  std::string error;
  const std::string first =
      pc::sdl::SaveScreenshot(folder_, pixels_, palette_, false, kWhen, &error);
  const std::string second =
      pc::sdl::SaveScreenshot(folder_, pixels_, palette_, true, kWhen, &error);
  const std::string third =
      pc::sdl::SaveScreenshot(folder_, pixels_, palette_, false, kWhen, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(first, stem + ".png");
  EXPECT_EQ(second, stem + "-2.png");
  EXPECT_EQ(third, stem + "-3.png");
  // The files are read only after all three saves, so a later shot written over the first would
  // show here.
  EXPECT_EQ(Read(first), CapturePng(PictureScale{}));
  EXPECT_EQ(Read(second), CapturePng(kAspectScale));
  EXPECT_EQ(Read(third), Read(first));
  EXPECT_EQ(Names().size(), 3u);
}

TEST_F(ScreenshotTest, AFolderThatCannotBeWrittenGivesAReasonAndNoFile) {
  std::string error;
  EXPECT_EQ(pc::sdl::SaveScreenshot(folder_ + "/missing", pixels_, palette_, false, 0, &error), "");
  EXPECT_NE(error.find(folder_ + "/missing"), std::string::npos) << error;
  // Also shows that the missing folder was not created, since it would be listed as an entry.
  EXPECT_TRUE(Names().empty());
}

TEST_F(ScreenshotTest, GoToThePicturesFolderElseHome) {
  const fs::path home = folder_ + "/home", pictures = home / "Bilder", config = home / ".config";
  fs::create_directories(pictures);
  fs::create_directories(config);
  const char* old_home = std::getenv("HOME");
  // Copied, because the setenv below may invalidate the pointer getenv returned.
  const std::string kept_home = old_home != nullptr ? old_home : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_PICTURES_DIR");
  // Bilder already exists here, but nothing names it yet, so home is the answer.
  EXPECT_EQ(pc::sdl::PicturesFolder().path, home.string()) << "no pictures folder named";
  // The temporary stream closes at the end of the statement, so the file is complete before
  // PicturesFolder reads it. $HOME is written literally and is left for PicturesFolder to expand.
  std::ofstream(config / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                           << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(pc::sdl::PicturesFolder().path, pictures.string()) << "as user-dirs.dirs names it";
  setenv("XDG_PICTURES_DIR", folder_.c_str(), 1);
  EXPECT_EQ(pc::sdl::PicturesFolder().path, folder_) << "the environment first";
  setenv("XDG_PICTURES_DIR", (folder_ + "/missing").c_str(), 1);
  // A missing folder in the environment falls back to the one in user-dirs.dirs, not straight to
  // home.
  EXPECT_EQ(pc::sdl::PicturesFolder().path, pictures.string()) << "a folder that is not there";
  unsetenv("XDG_PICTURES_DIR");
  setenv("HOME", kept_home.c_str(), 1);
}

// Each rule of the XDG conventions, with what the shot's line says of the folder: a path that is
// not absolute counts as unset, a pictures folder that is not there gives way to the home folder
// and is named, and without HOME the home folder is the password database's, never the working
// folder.
TEST_F(ScreenshotTest, ChooseTheirFolderByTheXdgRulesAndSayWhy) {
  const std::string home = folder_ + "/home", elsewhere = folder_ + "/elsewhere";
  fs::create_directories(home + "/.config");
  // config and shots exist below the working folder, so a relative value wrongly accepted would
  // find something and fail its row.
  fs::create_directories(elsewhere + "/config");
  fs::create_directories(elsewhere + "/shots");
  fs::create_directories(home + "/Bilder");
  const char* old_home = std::getenv("HOME");
  const std::string kept_home = old_home != nullptr ? old_home : "";
  const fs::path kept_working_folder = fs::current_path();
  fs::current_path(elsewhere);  // where relative paths would lead
  // Only this configuration folder gets a user-dirs.dirs. The one in home stays empty, so rows
  // without XDG_CONFIG_HOME find no pictures folder named there.
  std::ofstream(elsewhere + "/config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  passwd* user = getpwuid(getuid());
  // Empty when the user has no password entry; the rows that expect it then check only that the
  // path is empty.
  const std::string user_home = user != nullptr ? user->pw_dir : "";
  const struct {
    const char* home;  // nullptr: unset
    const char* pictures;
    const char* config;
    std::string path;
    std::string where;
  } kCases[] = {
      {"H", nullptr, nullptr, home, "the home folder"},
      {"H", "E/shots", nullptr, elsewhere + "/shots", "the pictures folder"},
      {"H", "shots", nullptr, home,
       "the home folder, since XDG_PICTURES_DIR=shots is not an absolute path"},
      {"H", "E/gone", nullptr, home,
       "the home folder, since " + elsewhere + "/gone is not a folder"},
      {"H", nullptr, "E/config", home + "/Bilder", "the pictures folder"},
      {"H", nullptr, "config", home, "the home folder"},
      {"H", "E/gone", "E/config", home + "/Bilder", "the pictures folder"},
      {nullptr, "E/shots", nullptr, elsewhere + "/shots", "the pictures folder"},
      {"home", "E/shots", nullptr, elsewhere + "/shots", "the pictures folder"},
      {nullptr, nullptr, nullptr, user_home, "the home folder"},
      {"home", nullptr, nullptr, user_home, "the home folder"},
  };
  // Turns a row's shorthand into a path: "H" becomes home, and "E/shots" becomes elsewhere +
  // "/shots". Other values, such as "shots" or the lower-case "home", pass unchanged and so stay
  // relative.
  const auto expand = [&](const char* text) -> std::string {
    std::string value = text;
    if (value.rfind("H", 0) == 0) value = home + value.substr(1);
    if (value.rfind("E/", 0) == 0) value = elsewhere + value.substr(1);
    return value;
  };
  for (const auto& c : kCases) {
    // nullptr has to unset the variable, or the value from the row before would carry over.
    const auto set = [&](const char* name, const char* value) {
      if (value == nullptr) {
        unsetenv(name);
      } else {
        setenv(name, expand(value).c_str(), 1);
      }
    };
    set("HOME", c.home);
    set("XDG_PICTURES_DIR", c.pictures);
    set("XDG_CONFIG_HOME", c.config);
    const pc::sdl::ScreenshotFolder chosen = pc::sdl::PicturesFolder();
    const std::string label = std::string("HOME=") + (c.home ? c.home : "(unset)") +
                              " XDG_PICTURES_DIR=" + (c.pictures ? c.pictures : "(unset)") +
                              " XDG_CONFIG_HOME=" + (c.config ? c.config : "(unset)");
    if (c.path.empty()) {
      EXPECT_EQ(chosen.path, "") << label;
      continue;
    }
    EXPECT_EQ(chosen.path, c.path) << label;
    EXPECT_EQ(chosen.where, c.where) << label;
  }
  // Must come before TearDown, which deletes the folder the process is standing in.
  fs::current_path(kept_working_folder);
  unsetenv("XDG_PICTURES_DIR");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", kept_home.c_str(), 1);
}

}  // namespace
