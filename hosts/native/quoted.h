#pragma once
// Text from the command line or the environment, quoted for a message: 'text'. Bytes that would
// break the message's one line or steer the terminal that shows it (the C0 and C1 controls, DEL,
// and bytes that are not well-formed UTF-8) are shown as \xNN. Text that would show as more than
// kMostQuotedCharacters is shortened in the middle and its length added, so that a message stays
// one line of a size to read: 'the start...the end' (100000 bytes).
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kMostQuotedCharacters = 100;

std::string Quoted(std::string_view text);
