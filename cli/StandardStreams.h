// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "-" in the place of a file, as cat and tar take it: standard input where a
// command reads a file, standard output where it writes its page.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kbln::ctl {

bool IsStandardStream(const std::string& name);

// Reads at most `limit` bytes from the start of the file `path`, or of
// standard input for "-", and says on stderr why they cannot be had: a
// missing file in the recorder's program's own words, a file that is not a
// regular one, standard input that is a terminal (nobody types a settings
// file) or that an earlier "-" of the same run has read already.
bool ReadInput(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes);

// A command that makes a file before its transfer begins and replaces the
// file that was there only once the new one is complete takes no "-": a
// usage error says to name a file.
void RefuseStandardOutput(const std::string& name);

}  // namespace kbln::ctl
