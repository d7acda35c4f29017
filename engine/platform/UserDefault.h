// The settings store: one string per key, kept in one file,
// "UserDefault.json", in a save folder that the host chooses
// (setStorageDirectory before first use; the default is the current
// directory). Keys and values are arbitrary byte strings; the empty string is
// a valid value, distinct from an absent key.
//
// Every write reaches the disk at once and atomically: the whole store goes
// to a fresh temporary file beside the store, which is flushed (fsync) and
// renamed over the store, and then the folder itself is flushed. An
// interruption at any moment leaves either the old or the new store. A
// temporary file found at load time is a leftover of an interrupted write and
// is deleted: the store file, never the temporary, is the authority. Each
// finished write, and each store set aside, is handed to persistSaveFolder
// (in the browser, the copy of the folder into IndexedDB).
//
// A damaged or foreign store (not our format, a newer version, truncated, a
// directory in the way) is moved aside under "UserDefault.json.damaged" (or
// ".damaged-2", "-3", ... so that an earlier one is never overwritten) and
// read as an empty store, with a log line; when it cannot be moved (a
// read-only folder) it is never written over. A write that fails (full disk,
// read-only folder) logs a line and keeps every value in memory, so the next
// successful write saves them all.
//
// File format, version 1: a JSON object
//   {"format": "brambleway-settings", "version": 1,
//    "entries": {"<key>": "<value>", ...},
//    "hexEntries": {"<hex key>": "<hex value>", ...}}
// Pairs whose key and value are both valid UTF-8 sit in "entries"; any other
// pair sits in "hexEntries" with both halves in lower-case hex, so that no
// byte is ever lost. "hexEntries" may be absent.
//
// Not thread-safe: use it from the game's main thread only.
#pragma once

#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();

    // Changes the folder and reloads the store from it. The folder is created
    // on the first write when it does not exist.
    void setStorageDirectory(const std::string& directory);
    const std::string& getStorageDirectory() const { return _directory; }
    std::string getStoreFilePath() const;

    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setStringForKey(const std::string& key, const std::string& value);
    // Decimal text; a value that is not a whole decimal int reads as the default.
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    // "true" / "false"; any other value reads as the default.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key) const;
    void removeKey(const std::string& key);

    const std::map<std::string, std::string>& entries() const;

    // Whether the disk holds exactly what memory holds (false after a failed
    // write, until a later write succeeds).
    bool isSaved() const { return _saved; }
    // Writes the store again if an earlier write failed; answers isSaved().
    bool flush();

    static const char* storeFileName() { return "UserDefault.json"; }

    // Forgets the store without touching the disk: back to the current
    // directory, read again on next use. For tests.
    void reset();

private:
    void ensureLoaded() const;
    void load();
    void setAside(const std::string& reason);
    bool moveAside(std::string& aside) const;
    void removeStaleTemporaries() const;
    bool save();

    std::string _directory = ".";
    std::map<std::string, std::string> _entries;
    bool _loaded = false;
    bool _saved = true;
    bool _asidePending = false;  // a damaged store is still in the way
};

}  // namespace engine
