// Stored settings: typed key/value stores kept in SQLite, flushed once per frame that wrote.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace engine {

using PrefValue = std::variant<int, float, std::string>;

// One settings file. Reads come from memory; writes go to memory and are committed in one
// transaction at the end of the frame that made them (or at once by Save).
//
// A file that cannot be used (damaged, locked, unwritable) is reported once with Debug::LogError,
// left untouched, and the store carries on in memory: reads give defaults, writes last the run.
// Before Open (or after Close) the store is memory-only too, which is what most tests want.
//
// Values are typed: a key read with a getter of another type gives that getter's default,
// as if it were absent; a setter of another type replaces the key's type.
class PrefsStore {
public:
    PrefsStore();
    PrefsStore(const std::string& dir, const std::string& file);
    ~PrefsStore();  // flushes and closes
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Loads dir/file (made with the directory when missing). False when the file is unusable;
    // that is logged and the store stays in memory. Values written before Open win over the file's.
    bool Open(const std::string& dir, const std::string& file);
    // Flushes, closes the file and forgets every value.
    void Close();
    bool isOpen() const;  // backed by a usable file
    std::string path() const;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    void Save();  // commit pending writes now
    // Every stored value by key, for dumps and tools.
    std::map<std::string, PrefValue> Entries() const;

private:
    friend class PrefsFrameHook;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The game's settings: one PrefsStore over "prefs.db" in the data directory.
class Prefs {
public:
    static bool Open(const std::string& dir, const std::string& file = "prefs.db");
    static void Close();
    static bool isOpen();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
    static std::map<std::string, PrefValue> Entries();

    static PrefsStore& store();
};

}  // namespace engine
