// The settings store: one string per key, kept in one file in a save folder
// that the host chooses (setStorageDirectory before first use; the default is
// the current directory).
//
// Every write reaches the disk at once and atomically (temporary file, flush,
// rename), so an interruption at any moment leaves either the old or the new
// store. A damaged or foreign file is moved aside (its name gets ".damaged")
// and read as an empty store, with a log line.
#pragma once

#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();

    // Changes the folder and reloads the store from it.
    void setStorageDirectory(const std::string& directory);
    std::string getStoreFilePath() const;

    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setStringForKey(const std::string& key, const std::string& value);
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key) const;
    void removeKey(const std::string& key);

    const std::map<std::string, std::string>& entries() const { return _entries; }

private:
    void load();
    bool save() const;
    std::string _directory = ".";
    std::map<std::string, std::string> _entries;
};

}  // namespace engine
