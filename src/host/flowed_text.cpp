// Decoding of format=flowed, line by line: quote depth, space-stuffing and
// the soft break at the end, then the joining of soft-broken lines that share
// a depth.

#include "host/flowed_text.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

struct TFlowedLine {
  std::size_t depth = 0;
  std::string_view content;
  bool flowed = false;
};

TFlowedLine ReadLine(std::string_view line, TDeleteSpace deleteSpace) {
  TFlowedLine read;
  while (read.depth < line.size() && line[read.depth] == '>') {
    ++read.depth;
  }
  read.content = line.substr(read.depth);
  if (read.content.starts_with(' ')) {
    read.content.remove_prefix(1);
  }
  // The signature separator ends in a space yet must stay a line of its own.
  read.flowed = read.content.ends_with(' ') && read.content != "-- ";
  if (read.flowed && deleteSpace == TDeleteSpace::Yes) {
    read.content.remove_suffix(1);
  }
  return read;
}

bool IsSignatureSeparator(const TFlowedLine& line) {
  return line.content == "-- ";
}

}  // namespace

std::string UnflowText(std::string_view text, TDeleteSpace deleteSpace) {
  std::string out;
  out.reserve(text.size());
  // The depth of the paragraph that a soft break left open.
  std::optional<std::size_t> openDepth;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const TFlowedLine line = ReadLine(text.substr(start, end - start), deleteSpace);
    start = end + 1;
    // A soft break before a change of depth or a signature counts as a hard one.
    if (openDepth && (*openDepth != line.depth || IsSignatureSeparator(line))) {
      out += '\n';
      openDepth.reset();
    }
    if (!openDepth) {
      out.append(line.depth, '>');
      if (line.depth > 0 && !line.content.empty()) {
        out += ' ';
      }
    }
    out += line.content;
    if (line.flowed) {
      openDepth = line.depth;
    } else {
      out += '\n';
      openDepth.reset();
    }
  }
  if (openDepth) {
    out += '\n';
  }
  return out;
}
