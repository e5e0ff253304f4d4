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
// What goes wrong with the file is reported and the store goes on:
// - locked by another connection (another game sharing the data directory): writes wait for the lock,
//   briefly each frame and longer at Close, and stay pending meanwhile; a file locked at open is opened on
//   a later frame. Only changes still unsaved when Close gives up are lost, with an error.
// - damaged: the file is moved aside (NAME.damaged-TIME), the rows that can still be read go into a
//   fresh file, and saving goes on there.
// - read-only (or an unwritable directory): the stored values are read; changes last the run.
// - unusable otherwise: reads give defaults, writes last the run; the file is left untouched.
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

    // Loads dir/file (made with the directory when missing). False when the file can't be written now
    // (logged; see above). Values written before Open win over the file's.
    bool Open(const std::string& dir, const std::string& file);
    // Flushes, closes the file and forgets every value. False when changes meant for a file were not saved.
    bool Close();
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
    static bool Close();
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
