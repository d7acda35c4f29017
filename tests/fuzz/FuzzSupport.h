// What every fuzz target shares: the entry point libFuzzer calls, a quiet
// log (every rejected input logs a line; millions of them only slow the run)
// and a scratch folder for targets whose loaders read files.
//
// Each target file defines LLVMFuzzerTestOneInput. Built with clang and
// -fsanitize=fuzzer (scripts/fuzz.sh, the "fuzz" tests of the clang build) it
// fuzzes; built into the normal test build with ReplayMain.cpp it runs every
// file of its corpus once, so that each input that ever crashed stays a test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzzsupport {

// Drops log lines from here on (once per process).
void quietLog();

// A folder of this process, removed when it ends.
const std::string& scratchFolder();

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzsupport
