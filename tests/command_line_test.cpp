// The native programs' command lines from outside: --help and --version in the GNU form, the help
// against what the parser accepts, the manual pages against the help, and what is refused; and
// the help's rows of exit codes.
#include "hosts/native/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/capture_process.h"

namespace {

using capture_process::CaptureProcessTest;
using capture_process::Describe;
using capture_process::IsOneLine;
using capture_process::Launch;
using capture_process::Name;
using capture_process::ReadFile;
using Terms = std::map<std::string, std::set<std::string>>;  // by section: "Options", "Keys", ...

struct Program {
  std::string name;
  std::string path;
  std::string manual;  // the installed manual page's source, or "" for a program without one
};

std::vector<Program> Programs() {
  std::vector<Program> programs = {
      {"zorva-capture", ZORVA_CAPTURE_PATH, ZORVA_MANUAL_DIR "/zorva-capture.1"},
      {"zorva-icon", ZORVA_ICON_PATH, ""},
  };
#ifdef ZORVA_PATH
  programs.push_back({"zorva", ZORVA_PATH, ZORVA_MANUAL_DIR "/zorva.6"});
#endif
#ifdef ZORVA_TERM_PATH
  programs.push_back({"zorva-term", ZORVA_TERM_PATH, ZORVA_MANUAL_DIR "/zorva-term.6"});
#endif
  return programs;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find(separator, begin)) != std::string::npos;
       begin = end + separator.size()) {
    parts.push_back(text.substr(begin, end - begin));
  }
  parts.push_back(text.substr(begin));
  return parts;
}

// What a term names: the options in an option's term ("-h, --help" gives -h and --help, and
// "--frames A[..B]" --frames), the comma-separated names in any other.
void AddTerm(const std::string& section, const std::string& term, Terms* terms) {
  std::set<std::string>& names = (*terms)[section];
  if (section != "Options") {
    for (const std::string& name : Split(term, ", ")) names.insert(name);
    return;
  }
  for (std::string word : Split(term, " ")) {
    if (!word.empty() && word.back() == ',') word.pop_back();
    if (word.starts_with("-")) names.insert(word);
  }
}

// A help text's sections are lines "Title:"; an entry starts two spaces in (six for a long
// option set beside one-letter forms), its term ending at the first two spaces.
Terms HelpTerms(const std::string& help) {
  Terms terms;
  std::string section;
  for (const std::string& line : Lines(help)) {
    if (!line.empty() && line[0] != ' ' && line.back() == ':') {
      section = line.substr(0, line.size() - 1);
      terms[section];
      continue;
    }
    const std::size_t start = line.find_first_not_of(' ');
    const bool entry = start == 2 || (start == 6 && line.compare(6, 2, "--") == 0);
    if (section.empty() || start == std::string::npos || !entry) continue;
    AddTerm(section, line.substr(start, line.find("  ", start) - start), &terms);
  }
  return terms;
}

// A tag as the manual shows it: "\fB\-\-frames\fR \fIA\fR" is "--frames A".
std::string Unescaped(const std::string& tag) {
  std::string text;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (tag.compare(i, 2, "\\f") == 0 && i + 2 < tag.size()) {
      i += 2;  // a change of font
    } else if (tag.compare(i, 2, "\\-") == 0) {
      text += '-';
      ++i;
    } else {
      text += tag[i];
    }
  }
  return text;
}

// The tags of the manual page's sections, under the help's titles ("EXIT STATUS" as "Exit
// status"): the line after each .TP. Tags in the sections that the help has too must be plain text
// with font escapes, so that both read alike.
Terms ManualTerms(const std::string& page, const Terms& help) {
  std::map<std::string, std::string> titles;
  for (const auto& [title, names] : help) {
    std::string upper = title;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    titles[upper] = title;
  }
  Terms terms;
  std::string section;
  const std::vector<std::string> lines = Lines(page);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(".SH ")) {
      std::string title = lines[i].substr(4);
      if (title.size() > 1 && title.front() == '"') title = title.substr(1, title.size() - 2);
      section = titles.contains(title) ? titles[title] : "";
      if (!section.empty()) terms[section];
    } else if (lines[i] == ".TP" && !section.empty() && i + 1 < lines.size()) {
      const std::string& tag = lines[i + 1];
      EXPECT_FALSE(tag.starts_with(".")) << "write the tag as text with font escapes: " << tag;
      AddTerm(section, Unescaped(tag), &terms);
    }
  }
  return terms;
}

class CommandLineTest : public CaptureProcessTest {
 protected:
  int Run(const Program& program, const std::vector<std::string>& arguments) {
    Launch launch{arguments};
    launch.program = program.path;
    return Capture(launch);
  }
};

TEST_F(CommandLineTest, HelpIsUsageThenOptionsOnStandardOutput) {
  for (const Program& program : Programs()) {
    ASSERT_EQ(Run(program, {"--help"}), 0) << program.name << ": " << stderr_;
    EXPECT_EQ(stderr_, "") << program.name;
    const std::vector<std::string> lines = Lines(stdout_);
    ASSERT_FALSE(lines.empty()) << program.name;
    EXPECT_TRUE(lines[0].starts_with("Usage: " + program.name)) << lines[0];
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 80u) << program.name << ": " << line;
    }
    const Terms terms = HelpTerms(stdout_);
    ASSERT_TRUE(terms.contains("Options")) << stdout_;
    EXPECT_TRUE(terms.at("Options").contains("--help")) << program.name;
    EXPECT_TRUE(terms.at("Options").contains("--version")) << program.name;
  }
}

TEST_F(CommandLineTest, VersionIsOneLineWithTheProjectsVersion) {
  for (const Program& program : Programs()) {
    ASSERT_EQ(Run(program, {"--version"}), 0) << program.name << ": " << stderr_;
    const std::string package = program.name == "zorva" ? "" : " (zorva)";
    EXPECT_EQ(stdout_, program.name + package + " " + ZORVA_VERSION + "\n");
    EXPECT_EQ(stderr_, "") << program.name;
  }
}

// A help or version that cannot be written is not taken for shown: as GNU programs do, each
// program says so in one line on standard error and ends with a code that is not 0, the one its
// help gives for it.
TEST_F(CommandLineTest, HelpAndVersionThatCannotBeWrittenFail) {
  struct Case {
    capture_process::Stream output;
    std::string reason;
  };
  const Case cases[] = {{capture_process::Stream::kFull, "No space left on device"},
                        {capture_process::Stream::kClosed, "Bad file descriptor"}};
  for (const Program& program : Programs()) {
    const int failure = program.name == "zorva-icon" ? 1 : 2;
    for (const std::string option : {"--help", "--version"}) {
      for (const Case& c : cases) {
        const std::string how = program.name + " " + option + " into " + Name(c.output);
        Launch launch{{option}};
        launch.program = program.path;
        launch.output = c.output;
        EXPECT_EQ(Capture(launch), failure) << how << ": " << stderr_;
        EXPECT_EQ(stderr_, program.name + ": cannot write standard output: " + c.reason + "\n")
            << how;
      }
    }
  }
}

// Each option the help names is one the parser knows: given alone it is answered, or refused for
// what it lacks, but never as unknown; and a name the help does not give is refused as unknown.
TEST_F(CommandLineTest, ParserKnowsEveryOptionTheHelpNames) {
  for (const Program& program : Programs()) {
    ASSERT_EQ(Run(program, {"--help"}), 0) << program.name;
    const std::set<std::string> options = HelpTerms(stdout_)["Options"];
    const std::string unknown = program.name + ": unknown option ";
    for (const std::string& option : options) {
      const int exit_code = Run(program, {option});
      EXPECT_EQ(stderr_.find(unknown), std::string::npos)
          << program.name << " " << option << ": " << stderr_;
      if (option == "--help" || option == "--version") {
        EXPECT_EQ(exit_code, 0) << program.name << " " << option;
      }
    }
    for (const std::string other : {"--no-such-option", "--hel", "--Help", "-H", "--frame"}) {
      if (options.contains(other)) continue;
      EXPECT_EQ(Run(program, {other}), 2) << program.name << " " << other;
      EXPECT_TRUE(stderr_.starts_with(unknown + "'" + other + "'")) << stderr_;
      EXPECT_TRUE(IsOneLine(stderr_)) << stderr_;
      EXPECT_EQ(stdout_, "") << program.name << " " << other;
    }
  }
}

TEST_F(CommandLineTest, ManualPagesTagWhatTheHelpLists) {
  for (const Program& program : Programs()) {
    if (program.manual.empty()) continue;
    ASSERT_EQ(Run(program, {"--help"}), 0) << program.name;
    const Terms help = HelpTerms(stdout_);
    const Terms manual = ManualTerms(ReadFile(program.manual), help);
    for (const auto& [section, names] : help) {
      ASSERT_TRUE(manual.contains(section)) << program.manual << " has no section " << section;
      EXPECT_EQ(manual.at(section), names) << program.manual << ", " << section;
    }
  }
}

// -h is --help in each program a user runs, as the GNU programs have it: the same text and exit
// code, and the help names it beside --help.
TEST_F(CommandLineTest, DashHIsHelp) {
  for (const Program& program : Programs()) {
    if (program.manual.empty()) continue;  // zorva-icon, which only the build runs
    ASSERT_EQ(Run(program, {"--help"}), 0) << program.name;
    const std::string help = stdout_;
    EXPECT_EQ(Run(program, {"-h"}), 0) << program.name << ": " << stderr_;
    EXPECT_EQ(stdout_, help) << program.name;
    EXPECT_EQ(stderr_, "") << program.name;
    EXPECT_TRUE(HelpTerms(help)["Options"].contains("-h")) << program.name << ":\n" << help;
  }
}

// The demos take no arguments: anything but --help or --version alone is refused, before any
// window is opened or the terminal taken over.
TEST_F(CommandLineTest, TheDemosRefuseEveryOtherCommandLine) {
  for (const Program& demo : Programs()) {
    if (demo.name != "zorva" && demo.name != "zorva-term") continue;
    const std::vector<std::vector<std::string>> refused = {
        {""},
        {"-x"},
        {"--frames"},
        {"demo"},
        {"--help", "x"},
        {"-h", "--version"},
        {"x", "y"},
        {"--version", "--help"},
    };
    for (const std::vector<std::string>& arguments : refused) {
      const std::string how = demo.name + " " + Describe(arguments);
      EXPECT_EQ(Run(demo, arguments), 2) << how;
      EXPECT_TRUE(IsOneLine(stderr_)) << how << ": " << stderr_;
      EXPECT_TRUE(stderr_.starts_with(demo.name + ": ")) << how << ": " << stderr_;
      EXPECT_NE(stderr_.find("only --help or --version"), std::string::npos) << how;
      EXPECT_EQ(stdout_, "") << how;
    }
  }
}

// The help's exit codes are written from the programs' own constants: each row's term is its code
// in decimal, of one, two or three digits.
TEST(ExitCodeEntryTest, TermIsTheCodeInDecimal) {
  using command_line::ExitCodeEntry;
  const struct {
    command_line::Entry entry;
    const char* term;
  } kCases[] = {
      {ExitCodeEntry<0>("end"), "0"},       {ExitCodeEntry<9>("nine"), "9"},
      {ExitCodeEntry<10>("ten"), "10"},     {ExitCodeEntry<99>("high"), "99"},
      {ExitCodeEntry<100>("low"), "100"},   {ExitCodeEntry<203>("heap"), "203"},
      {ExitCodeEntry<255>("break"), "255"},
  };
  for (const auto& c : kCases) EXPECT_STREQ(c.entry.term, c.term) << c.entry.text;
  EXPECT_STREQ(ExitCodeEntry<74>("the display went away").text, "the display went away");
}

}  // namespace
