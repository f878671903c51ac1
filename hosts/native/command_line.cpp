/*
 * Turns a program's option table into an option lookup, a synopsis, a version line and a wrapped
 * help text. For the help, the terms of a block are measured first, the lengths fix the column
 * where their texts start, and AppendWrapped then lays out each row. The builders only return
 * strings and keep no state between calls; output happens in PrintAnswer alone. Widths are counted
 * in bytes, so a multi-byte character takes more than one column.
 */
#include "hosts/native/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace command_line {

namespace {

constexpr std::string_view kPackage = "zorva";
// A term at most this long has its text beside it; a longer one, on the lines below.
constexpr std::size_t kMaxTermColumn = 28;

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    // A space at the very front gives end 0, so runs of spaces yield no empty words.
    if (end > 0) words.emplace_back(text.substr(0, end));
    // The last word has no space after it, so end + 1 would pass the end of text, which
    // remove_prefix does not allow.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return words;
}

// Appends lead, then the words from column on, broken between words so that no line passes
// kHelpColumns; every further line starts at column. A lead that would leave fewer than gap spaces
// before column has a line of its own.
void AppendWrapped(std::string* out, const std::string& lead, std::size_t gap, std::size_t column,
                   const std::vector<std::string>& words) {
  std::string line = lead;
  // With gap 2 and column 30, a lead of 28 stays beside its text (28 + 2 = 30), while one of 29
  // gets its own line. Without words the lead is kept for the final append.
  if (!line.empty() && line.size() + gap > column && !words.empty()) {
    *out += line + '\n';
    line.clear();
  }
  bool line_has_words = false;
  for (const std::string& word : words) {
    // The test applies only once the line holds a word, so a word too long for any line is still
    // placed, alone and over the limit, instead of leaving empty lines.
    if (line_has_words && line.size() + 1 + word.size() > kHelpColumns) {
      *out += line + '\n';
      line.clear();
      line_has_words = false;
    }
    // Pads only before the first word of a line; after that the line is already past column, and
    // max keeps resize from cutting it.
    line.resize(std::max(line.size(), column), ' ');
    if (line_has_words) line += ' ';
    line += word;
    line_has_words = true;
  }
  *out += line + '\n';
}

std::vector<std::string> SynopsisItems(const Program& program) {
  std::vector<std::string> items;
  for (const Option& option : program.options) {
    if (option.use == Use::kAlone) continue;
    std::string item = option.name;
    if (option.value != nullptr) item += std::string(" ") + option.value;
    // An option and its value form one item, so wrapping never parts them; operands are split at
    // their spaces and may be.
    items.push_back(option.use == Use::kOptional ? "[" + item + "]" : item);
  }
  if (program.operands != nullptr) {
    for (std::string& word : Words(program.operands)) items.push_back(std::move(word));
  }
  return items;
}

// "-h, --help", "    --version" where other options have a one-letter form beside the long one,
// "--frames A[..B]".
std::string OptionTerm(const Option& option, bool aligned_with_aliases) {
  std::string term = "  ";
  if (option.alias != nullptr) {
    term += std::string(option.alias) + ", ";
  } else if (aligned_with_aliases && std::string_view(option.name).starts_with("--")) {
    // Four spaces match the width of "-h, ", so the long names line up.
    term += "    ";
  }
  term += option.name;
  if (option.value != nullptr) term += std::string(" ") + option.value;
  return term;
}

// The column at which the texts beside terms of these lengths start.
std::size_t TextColumn(const std::vector<std::size_t>& term_lengths) {
  std::size_t column = 0;
  for (const std::size_t length : term_lengths) {
    // Longer terms are left out so that one of them cannot push every text to the right. If none
    // is short enough, the column is 2.
    if (length <= kMaxTermColumn) column = std::max(column, length);
  }
  return column + 2;
}

}  // namespace

const Option* FindOption(const Program& program, std::string_view argument) {
  for (const Option& option : program.options) {
    if (argument == option.name || (option.alias != nullptr && argument == option.alias)) {
      return &option;
    }
  }
  return nullptr;
}

std::string Synopsis(const Program& program) {
  std::string synopsis = program.name;
  for (const std::string& item : SynopsisItems(program)) synopsis += " " + item;
  return synopsis;
}

std::string HelpText(const Program& program) {
  std::string text;
  const std::string usage = std::string("Usage: ") + program.name;
  // The column is one past the usage lead, so further lines of the synopsis start under its first
  // item.
  AppendWrapped(&text, usage, 1, usage.size() + 1, SynopsisItems(program));
  AppendWrapped(&text, "", 0, 0, Words(program.summary));

  const bool has_aliases =
      std::any_of(program.options.begin(), program.options.end(),
                  [](const Option& option) { return option.alias != nullptr; });
  std::vector<std::string> terms;
  std::vector<std::size_t> lengths;
  for (const Option& option : program.options) {
    terms.push_back(OptionTerm(option, has_aliases));
    lengths.push_back(terms.back().size());
  }
  text += "\nOptions:\n";
  const std::size_t option_column = TextColumn(lengths);
  for (std::size_t i = 0; i < terms.size(); ++i) {
    AppendWrapped(&text, terms[i], 2, option_column, Words(program.options[i].help));
  }

  for (const Section& section : program.sections) {
    // Each section is measured afresh and gets its own column, independent of the options above
    // it.
    lengths.clear();
    for (const Entry& entry : section.entries)
      lengths.push_back(2 + std::string_view(entry.term).size());
    const std::size_t column = TextColumn(lengths);
    text += std::string("\n") + section.title + ":\n";
    for (const Entry& entry : section.entries) {
      AppendWrapped(&text, std::string("  ") + entry.term, 2, column, Words(entry.text));
    }
  }
  if (program.manual != nullptr) {
    text += std::string("\nFull documentation: man ") + program.manual + "\n";
  }
  return text;
}

std::string VersionText(const Program& program) {
  std::string text = program.name;
  // kPackage is a string_view, so this compares characters and not pointers.
  if (program.name != kPackage) text += " (" + std::string(kPackage) + ")";
  return text + " " + ZORVA_VERSION + "\n";
}

int PrintAnswer(const Program& program, const std::string& text, int failure_exit_code) {
  // Output may sit in the stream's buffer after fputs, so a full disk may show only at the flush.
  const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  if (written && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", program.name,
               std::strerror(errno));
  return failure_exit_code;
}

}  // namespace command_line
