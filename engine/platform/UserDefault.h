// The settings store: one string per key, kept in a save folder that the host chooses
// (setStorageDirectory before first use; the default is the current
// directory). Keys and values are arbitrary byte strings; the empty string is
// a valid value, distinct from an absent key.
//
// Two files hold the store: "UserDefault.json", the current one, and
// "UserDefault.json.previous", the good store it replaced. Every write first
// writes the previous copy (the store as it was), then the new store, each
// atomically (StoreFiles::writeAtomically: temporary file, fsync, rename,
// folder fsync); the file format (StoreFormat) carries a checksum over the
// whole file and a check on every entry. So whatever happens to a save, or to
// the files afterwards:
//  - a current store that passes its checks is read as it is;
//  - otherwise (truncated, flipped bytes, garbage, a newer format, missing)
//    the store is rebuilt from the previous copy, with every entry of the
//    damaged file that still passes its own check laid over it (those are
//    newer); with both files damaged, every entry of either that passes its
//    check is kept. A value therefore reads as it was before the last write
//    or after it, never as something damage made of it. Stores written by
//    earlier builds (format version 1, no checks) are still read.
// Reading never changes a file: a damaged store is moved aside, under
// "UserDefault.json.damaged" (or ".damaged-2", "-3", ... so that an earlier
// one is never overwritten), and temporaries left over by an interrupted
// write are deleted, only at the first write. When the damaged store cannot be
// moved aside (a read-only folder) it is never written over. A write that
// fails (full disk, read-only folder) logs a line and keeps every value in
// memory, so the next successful write saves them all.
// Every save, finished or failed part-way, ends by handing the folder to
// persistSaveFolder (in the browser, the copy of the folder into IndexedDB).
//
// Related keys (gold spent and lives bought, stars and the next opened level)
// can be written as one: between beginTransaction() and commitTransaction()
// writes change memory only, and the commit writes the store once, so the disk
// holds all of them or none. Transactions nest; only the outermost commit
// writes. Reads inside a transaction see the new values. Transaction is the
// scoped form:
//   { engine::UserDefault::Transaction t; set...; set...; }  // one write here
//
// Not thread-safe: use it from the game's main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/platform/StoreFiles.h"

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

    // Writes until the matching commit reach the disk as one atomic write.
    void beginTransaction();
    // Ends the innermost transaction; the outermost one writes the store when
    // anything changed. Answers isSaved(). A commit without a begin only
    // flushes.
    bool commitTransaction();
    bool inTransaction() const { return _transactionDepth > 0; }

    // Begins a transaction on construction and commits it on destruction.
    class Transaction {
    public:
        Transaction() { UserDefault::getInstance()->beginTransaction(); }
        ~Transaction() { UserDefault::getInstance()->commitTransaction(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    };

    // Whether the disk holds exactly what memory holds (false after a failed
    // write, until a later write succeeds, and inside a transaction that
    // changed something, until its commit).
    bool isSaved() const { return _saved; }
    // Writes the store again if an earlier write failed; answers isSaved().
    bool flush();

    static const char* storeFileName() { return "UserDefault.json"; }
    static const char* previousFileName() { return "UserDefault.json.previous"; }

    // The file operations of every write; null restores the system's. For
    // tests that stop a save at each of its steps.
    void setFiles(StoreFiles* files) { _files = files; }

    // Forgets the store without touching the disk: back to the current
    // directory, read again on next use. For tests.
    void reset();

private:
    void ensureLoaded() const;
    void load();
    bool moveAside(std::string& aside) const;
    void removeStaleTemporaries() const;
    bool save();
    StoreFiles& files() const { return _files ? *_files : StoreFiles::system(); }
    // save(), or only a note to save at the commit inside a transaction.
    void changed();

    std::string _directory = ".";
    std::map<std::string, std::string> _entries;
    bool _loaded = false;
    bool _saved = true;
    StoreFiles* _files = nullptr;
    // The bytes of the last store known good as the current file: what the
    // next write keeps as the previous copy. Empty when there is none.
    std::string _goodImage;
    bool _previousHoldsGoodImage = false;
    bool _damagedInTheWay = false;  // the current file must be moved aside before a write
    bool _tidied = false;           // leftover temporaries removed (at the first write)
    int _transactionDepth = 0;
};

}  // namespace engine
