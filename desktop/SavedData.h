// The saved integers as the host program shows them: decoded from the
// settings store (keys and values pass through GameDataLocal's substitution),
// or raw as stored. Also where the save folder is by default.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace host {

// $XDG_DATA_HOME/brambleway, else $HOME/.local/share/brambleway, else
// "./brambleway-save".
std::string defaultSaveDirectory();

// Creates the folder and its parents; false (with a message) on failure.
bool makeDirectories(const std::string& path, std::string& error);

// Every stored entry whose decoded key is a game key (0-9, _, a-z), with its
// value read as the game reads it. Sorted by key.
std::map<std::string, int> decodedSavedIntegers();

// The stored pairs as they are in the store, sorted by stored key.
std::vector<std::pair<std::string, std::string>> rawSavedPairs();

}  // namespace host
