// The text of a settings store file: writing it, checking it, and salvaging
// what can be trusted from a damaged one.
//
// Version 2 (written today), one entry per line:
//   {"format": "brambleway-settings", "version": 2,
//   "entries": {
//   "<key>": ["<value>", "<check>"],
//   ...
//   },
//   "hexEntries": {
//   "<hex key>": ["<hex value>", "<check>"]
//   },
//   "checksum": "<crc>"}
// Pairs whose key and value are both valid UTF-8 sit in "entries"; any other
// pair sits in "hexEntries" with both halves in lower-case hex, so that no
// byte is ever lost. <check> is the CRC-32 (8 lower-case hex digits) of the
// entry itself, so that each entry of a damaged file can be judged on its own;
// "checksum" is the CRC-32 of every byte before the line that holds it, so
// that any change to the file (a flipped bit, a cut) is seen.
//
// Version 1 (stores written before) is the same object with plain strings as
// values ("<key>": "<value>") and no checks; it is still read.
//
// A file that fails any check is damaged. Salvage then keeps every entry that
// still stands whole on its own: a version 2 entry whose check matches, or a
// complete "<key>": "<value>" pair of a version 1 file. It never throws and
// reads any input in linear time.
#pragma once

#include <map>
#include <string>

namespace engine {

class StoreFormat {
public:
    using Entries = std::map<std::string, std::string>;

    static constexpr int kVersion = 2;

    static std::string encode(const Entries& entries);

    struct Reading {
        bool good = false;
        Entries entries;      // good: every entry; damaged: the salvaged ones
        std::string problem;  // damaged: why, for the log
    };
    static Reading decode(const std::string& text);

    // Entries that can be trusted in a damaged file's text.
    static Entries salvage(const std::string& text);
};

}  // namespace engine
