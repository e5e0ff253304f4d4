// Stored settings over SQLite: in-memory map, per-frame commit, safe fallback on unusable files.
#include "platform/store/prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "platform/core/context.h"
#include "platform/core/log.h"

namespace engine {

namespace {
using Value = std::variant<int, float, std::string>;
enum Kind { kInt = 0, kFloat = 1, kString = 2 };
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long a write waits for another connection's lock: briefly at the end of a frame (a later frame tries
// again), longer where the caller asked for the write now or at start, longest at the end of the run, when no
// later frame will come.
constexpr int kFrameBusyMs = 5;
constexpr int kSaveBusyMs = 1000;
constexpr int kOpenBusyMs = 1000;
constexpr int kCloseBusyMs = 3000;
// A file locked at open is tried again at most this often.
constexpr auto kReconnectEvery = std::chrono::milliseconds(500);

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
bool IsDamaged(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }
// Not writable, but maybe still readable.
bool IsUnwritable(int rc) {
    int c = rc & 0xff;
    return c == SQLITE_READONLY || c == SQLITE_CANTOPEN || c == SQLITE_PERM;
}

const char* Reason(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return "the file is damaged";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "the file is locked by another connection";
        case SQLITE_CANTOPEN: return "the file cannot be opened";
        case SQLITE_READONLY:
        case SQLITE_PERM: return "the file is read-only";
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_IOERR: return "a disk error occurred";
        default: return "a database error occurred";
    }
}

// A path as a file: URI (only needed to open a file read-only in a read-only directory).
std::string FileUri(const std::string& path) {
    std::string out = "file:";
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    for (unsigned char c : (ec ? fs::path(path) : full).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            out += b;
        } else {
            out += (char)c;
        }
    }
    return out + "?immutable=1";
}

// Reads prefs rows in key order (or reverse) until the end or the first damaged page; returns the last code.
int ReadRows(sqlite3* db, bool reverse, std::map<std::string, Value>& out) {
    sqlite3_stmt* q = nullptr;
    int rc = sqlite3_prepare_v2(db,
                                reverse ? "SELECT name, kind, value FROM prefs ORDER BY name DESC"
                                        : "SELECT name, kind, value FROM prefs",
                                -1, &q, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(q);
        if (rc != SQLITE_ROW) break;
        const char* n = (const char*)sqlite3_column_blob(q, 0);
        std::string name(n ? n : "", (size_t)sqlite3_column_bytes(q, 0));
        switch (sqlite3_column_int(q, 1)) {
            case kInt:
                out[name] = sqlite3_column_int(q, 2);
                break;
            case kFloat:
                // SQLite stores NaN as NULL.
                out[name] = sqlite3_column_type(q, 2) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                                     : (float)sqlite3_column_double(q, 2);
                break;
            case kString: {
                const char* t = (const char*)sqlite3_column_blob(q, 2);
                out[name] = std::string(t ? t : "", (size_t)sqlite3_column_bytes(q, 2));
                break;
            }
            default:
                break;  // a kind this build does not know: skip, keep the row
        }
    }
    sqlite3_finalize(q);
    return rc;
}

// Which file a path names now: a damaged file is only moved aside if it is still the one this store read.
std::optional<std::pair<dev_t, ino_t>> FileId(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

std::string AsideName(const std::string& path) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".damaged-" + stamp, name = base;
    std::error_code ec;
    for (int i = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++i)
        name = base + "-" + std::to_string(i);
    return name;
}
}  // namespace

// Commits every attached store at the end of each frame; made per context by GetSystem.
class PrefsFrameHook : public System {
public:
    ~PrefsFrameHook() override;
    int order() const override { return 1000; }  // after other modules' end-of-frame work
    void EndOfFrame() override { FlushAll(); }
    void AfterSceneLoad() override { FlushAll(); }  // catches writes made while scenes swap
    void Add(PrefsStore::Impl* s);
    void Remove(PrefsStore::Impl* s);

private:
    void FlushAll();
    std::mutex m_;
    std::vector<PrefsStore::Impl*> stores_;
};

struct PrefsStore::Impl {
    mutable std::mutex m;
    std::map<std::string, Value> values;
    std::set<std::string> dirty;  // keys to write; absent from values means delete
    bool clearAll = false;
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    std::optional<std::pair<dev_t, ino_t>> fileId;  // the file db reads
    bool reconnect = false;                         // the file was locked at open: a later frame opens it
    Clock::time_point nextReconnect{};
    bool waitingForLock = false;  // writes wait for another connection's lock (announced once)
    std::string lastError;        // SQLite's words for the last failed step
    PrefsFrameHook* hook = nullptr;
    Context* hookCtx = nullptr;

    ~Impl() { CloseDb(); }

    // Joins the current context's frame so writes reach the disk by the end of the frame.
    void AttachLocked() {
        Context* c = Context::current();
        if (!c || c == hookCtx) return;
        if (hook) hook->Remove(this);
        hook = &c->GetSystem<PrefsFrameHook>();
        hookCtx = c;
        hook->Add(this);
    }
    void Detach() {
        PrefsFrameHook* h;
        {
            std::lock_guard<std::mutex> g(m);
            h = hook;
            hook = nullptr;
            hookCtx = nullptr;
        }
        if (h) h->Remove(this);
    }

    void CloseDb() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        upsert = erase = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    // One line naming the file and the reason; the file is left as it is.
    void Fail(const char* doing, int rc, const std::string& detail) {
        Debug::LogError(Str("Prefs: cannot ", doing, " '", path, "': ", Reason(rc), " (", detail,
                            "); settings are kept in memory only for this run"));
        CloseDb();
        reconnect = waitingForLock = false;
    }

    int Exec(const char* sql) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) lastError = sqlite3_errmsg(db);
        return rc;
    }
    int Failed(int rc, const char* why = nullptr) {
        lastError = why ? why : db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        CloseDb();
        return rc;
    }

    // Opens the file and reads every row into loaded; db stays open only on success. Read-write opens also
    // set the file up for writing.
    int Load(bool writable, bool immutable, int busyMs, std::map<std::string, Value>& loaded) {
        CloseDb();
        int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
        std::string name = immutable ? FileUri(path) : path;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags | (immutable ? SQLITE_OPEN_URI : 0), nullptr);
        if (rc != SQLITE_OK) return Failed(rc);
        sqlite3_busy_timeout(db, busyMs);
        // A file without write permission opens read-only without a word; say so here.
        if (writable && sqlite3_db_readonly(db, "main") == 1)
            return Failed(SQLITE_READONLY, "no write permission");
        // Read first: a damaged or locked file fails here, before anything could be written to it.
        if ((rc = Exec("SELECT count(*) FROM sqlite_master")) != SQLITE_OK) return Failed(rc);
        if (writable) {
            // WAL keeps the file whole if the process dies mid-commit; FULL syncs each commit, so a
            // frame's writes survive power loss too (NORMAL could roll the last frames back).
            // Setting a new file up (the switch to WAL, the table) holds nothing worth a sync, and a file
            // lost there is simply made again; an existing file writes nothing here.
            if ((rc = Exec("PRAGMA synchronous=OFF")) != SQLITE_OK ||
                (rc = Exec("PRAGMA journal_mode=WAL")) != SQLITE_OK ||
                (rc = Exec("CREATE TABLE IF NOT EXISTS prefs (name TEXT PRIMARY KEY NOT NULL, kind INTEGER "
                           "NOT NULL, "
                           "value) WITHOUT ROWID")) != SQLITE_OK ||
                (rc = Exec("PRAGMA synchronous=FULL")) != SQLITE_OK)
                return Failed(rc);
            if ((rc = sqlite3_prepare_v3(
                     db, "INSERT OR REPLACE INTO prefs (name, kind, value) VALUES (?1, ?2, ?3)", -1,
                     SQLITE_PREPARE_PERSISTENT, &upsert, nullptr)) != SQLITE_OK ||
                (rc = sqlite3_prepare_v3(db, "DELETE FROM prefs WHERE name = ?1", -1,
                                         SQLITE_PREPARE_PERSISTENT, &erase, nullptr)) != SQLITE_OK)
                return Failed(rc);
        }
        if ((rc = ReadRows(db, false, loaded)) != SQLITE_DONE) return Failed(rc);
        return SQLITE_OK;
    }

    // Values set in memory (kept or deleted) win over the file's.
    void Merge(std::map<std::string, Value>& loaded) {
        if (clearAll) return;
        for (auto& [k, v] : loaded)
            if (!dirty.count(k)) values.emplace(k, std::move(v));
    }

    // Opens the file for writing and takes in its values. False when it can't be written: reported, or, when
    // it is locked, tried again on a later frame.
    bool Connect(int busyMs) {
        std::map<std::string, Value> loaded;
        int rc = Load(true, false, busyMs, loaded);
        if (rc == SQLITE_OK) {
            fileId = FileId(path);
            reconnect = false;
            Merge(loaded);
            return true;
        }
        if (IsBusy(rc)) {
            if (!reconnect)
                Debug::LogWarning(Str("Prefs: '", path, "' is locked by another connection (", lastError,
                                      "); its settings are read and saved once it is free"));
            reconnect = true;
            nextReconnect = Clock::now() + kReconnectEvery;
            return false;
        }
        reconnect = false;
        if (IsDamaged(rc)) return Rebuild(rc);
        std::string detail = lastError;
        if (IsUnwritable(rc)) {
            // A read-only data directory: the stored values still count, changes last the run.
            loaded.clear();
            int r = Load(false, false, busyMs, loaded);
            if (r != SQLITE_OK) {
                // Without the rights to make the WAL's side files: read the file as it stands.
                loaded.clear();
                r = Load(false, true, busyMs, loaded);
            }
            if (r == SQLITE_OK) {
                Merge(loaded);
                Debug::LogError(Str("Prefs: cannot write '", path, "': ", Reason(rc), " (", detail, "); the ",
                                    loaded.size(),
                                    " stored settings are read, changes are kept in memory only "
                                    "for this run"));
                CloseDb();
                return false;
            }
        }
        Fail("open", rc, detail);
        return false;
    }

    // The file is damaged: move it aside, take in whatever rows can still be read from both ends of the
    // damage, and go on in a fresh file holding every value this store knows.
    bool Rebuild(int rc) {
        std::string detail = lastError;
        CloseDb();
        std::map<std::string, Value> salvaged;
        sqlite3* ro = nullptr;
        if (sqlite3_open_v2(path.c_str(), &ro, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            // Lets a cut-off file be read up to where it ends, instead of refused whole.
            sqlite3_exec(ro, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
            ReadRows(ro, false, salvaged);
            ReadRows(ro, true, salvaged);
        }
        sqlite3_close_v2(ro);

        std::string aside;
        std::error_code ec;
        auto now = FileId(path);
        // Another process that shares the file may have replaced it already: then only open the new one.
        if (now && (!fileId || *now == *fileId)) {
            aside = AsideName(path);
            fs::rename(path, aside, ec);
            if (ec) {
                Merge(salvaged);  // still read what could be read
                Fail("move aside", rc, detail + "; " + ec.message());
                return false;
            }
            std::error_code ignore;
            if (fs::exists(path + "-wal", ignore)) fs::rename(path + "-wal", aside + "-wal", ignore);
            fs::remove(path + "-shm", ignore);  // an index of the WAL, rebuilt from it
        }
        std::map<std::string, Value> fresh;
        if (int r = Load(true, false, kOpenBusyMs, fresh); r != SQLITE_OK) {
            Fail("start a fresh", r, lastError);
            return false;
        }
        fileId = FileId(path);
        Merge(fresh);
        Merge(salvaged);
        if (!clearAll)
            for (auto& kv : values) dirty.insert(kv.first);
        Debug::LogError(
            Str("Prefs: '", path, "' was damaged (", detail, "); ",
                aside.empty() ? std::string("another process replaced it") : "kept it as '" + aside + "'",
                " and saved the ", salvaged.size(), " settings that could still be read into a fresh file"));
        return true;
    }

    bool Bind(sqlite3_stmt* s, const std::string& key, const Value* v) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        int rc = sqlite3_bind_text(s, 1, key.data(), (int)key.size(), SQLITE_TRANSIENT);
        if (v && rc == SQLITE_OK) {
            rc = sqlite3_bind_int(s, 2, (int)v->index());
            if (rc == SQLITE_OK) {
                if (auto i = std::get_if<int>(v)) rc = sqlite3_bind_int(s, 3, *i);
                else if (auto f = std::get_if<float>(v)) rc = sqlite3_bind_double(s, 3, *f);
                else {
                    auto& str = std::get<std::string>(*v);
                    rc = sqlite3_bind_text(s, 3, str.data(), (int)str.size(), SQLITE_TRANSIENT);
                }
            }
        }
        return rc == SQLITE_OK && sqlite3_step(s) == SQLITE_DONE;
    }

    // Commits the pending writes in one transaction; on failure nothing is written and they stay pending.
    int Commit() {
        int rc = Exec("BEGIN IMMEDIATE");
        if (rc != SQLITE_OK) return rc;
        bool ok = !clearAll || Exec("DELETE FROM prefs") == SQLITE_OK;
        for (auto it = dirty.begin(); ok && it != dirty.end(); ++it) {
            auto v = values.find(*it);
            ok = v == values.end() ? Bind(erase, *it, nullptr) : Bind(upsert, *it, &v->second);
        }
        if (ok) ok = Exec("COMMIT") == SQLITE_OK;
        if (!ok) {
            rc = sqlite3_errcode(db);
            lastError = sqlite3_errmsg(db);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_reset(upsert);
            sqlite3_reset(erase);
            return rc == SQLITE_OK ? SQLITE_ERROR : rc;
        }
        sqlite3_reset(upsert);
        sqlite3_reset(erase);
        dirty.clear();
        clearAll = false;
        return SQLITE_OK;
    }

    bool pending() const { return !dirty.empty() || clearAll; }

    void FlushLocked(int busyMs) {
        if (!db) {
            // A file locked at open: try again, at most every so often from frames.
            if (!reconnect || (busyMs <= kFrameBusyMs && Clock::now() < nextReconnect)) return;
            if (!Connect(busyMs)) return;
        }
        if (!pending()) return;
        sqlite3_busy_timeout(db, busyMs);
        int rc = Commit();
        if (rc == SQLITE_OK) {
            if (waitingForLock)
                Debug::Log(Str("Prefs: '", path, "' is free again; the waiting settings are saved"));
            waitingForLock = false;
            return;
        }
        if (IsBusy(rc)) {
            if (!waitingForLock)
                Debug::LogWarning(Str("Prefs: '", path, "' is locked by another connection; ", dirty.size(),
                                      " settings wait and are saved on a later frame"));
            waitingForLock = true;
            return;
        }
        if (IsDamaged(rc) && Rebuild(rc) && (rc = Commit()) == SQLITE_OK) return;
        if (db) Fail("write", rc, lastError);
    }

    void Write(const std::string& key, Value v) {
        std::lock_guard<std::mutex> g(m);
        values[key] = std::move(v);
        dirty.insert(key);
        AttachLocked();
    }
    template <typename T> T Get(const std::string& key, const T& def) const {
        std::lock_guard<std::mutex> g(m);
        auto it = values.find(key);
        if (it == values.end()) return def;
        auto p = std::get_if<T>(&it->second);
        return p ? *p : def;
    }
};

PrefsFrameHook::~PrefsFrameHook() {
    std::vector<PrefsStore::Impl*> list;
    {
        std::lock_guard<std::mutex> g(m_);
        list.swap(stores_);
    }
    // The context goes first: flush what is pending and let the stores find the next context.
    for (auto* s : list) {
        std::lock_guard<std::mutex> g(s->m);
        s->FlushLocked(kFrameBusyMs);  // what a lock holds back is written by the next context or by Close
        s->hook = nullptr;
        s->hookCtx = nullptr;
    }
}
void PrefsFrameHook::Add(PrefsStore::Impl* s) {
    std::lock_guard<std::mutex> g(m_);
    if (std::find(stores_.begin(), stores_.end(), s) == stores_.end()) stores_.push_back(s);
}
void PrefsFrameHook::Remove(PrefsStore::Impl* s) {
    std::lock_guard<std::mutex> g(m_);
    stores_.erase(std::remove(stores_.begin(), stores_.end(), s), stores_.end());
}
void PrefsFrameHook::FlushAll() {
    std::vector<PrefsStore::Impl*> list;
    {
        std::lock_guard<std::mutex> g(m_);
        list = stores_;
    }
    for (auto* s : list) {
        std::lock_guard<std::mutex> g(s->m);
        s->FlushLocked(kFrameBusyMs);
    }
}

// ---- PrefsStore ----
PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {}
PrefsStore::PrefsStore(const std::string& dir, const std::string& file) : PrefsStore() { Open(dir, file); }
PrefsStore::~PrefsStore() {
    Close();
    impl_->Detach();
}

bool PrefsStore::Open(const std::string& dir, const std::string& file) {
    std::lock_guard<std::mutex> g(impl_->m);
    Impl& s = *impl_;
    if (s.db) {
        s.FlushLocked(kSaveBusyMs);
        s.CloseDb();
        s.values.clear();
    }
    s.reconnect = s.waitingForLock = false;
    s.fileId.reset();
    s.path = (fs::path(dir) / file).string();
    std::error_code ec;
    fs::create_directories(dir, ec);
    bool ok = s.Connect(kOpenBusyMs);
    // A damaged file was replaced by a fresh one: write what could be saved from it now.
    if (ok && s.pending()) s.FlushLocked(kOpenBusyMs);
    s.AttachLocked();
    return ok && s.db;
}
bool PrefsStore::Close() {
    bool saved;
    {
        std::lock_guard<std::mutex> g(impl_->m);
        Impl& s = *impl_;
        s.FlushLocked(kCloseBusyMs);
        saved = s.path.empty() || !s.pending();
        if (!saved && (s.waitingForLock || s.reconnect))
            Debug::LogError(Str("Prefs: '", s.path, "' stayed locked by another connection; ", s.dirty.size(),
                                " changed settings could not be saved"));
        s.CloseDb();
        s.values.clear();
        s.dirty.clear();
        s.clearAll = false;
        s.path.clear();
        s.fileId.reset();
        s.reconnect = s.waitingForLock = false;
    }
    impl_->Detach();
    return saved;
}
bool PrefsStore::isOpen() const {
    std::lock_guard<std::mutex> g(impl_->m);
    return impl_->db != nullptr;
}
std::string PrefsStore::path() const {
    std::lock_guard<std::mutex> g(impl_->m);
    return impl_->path;
}

int PrefsStore::GetInt(const std::string& key, int d) const { return impl_->Get<int>(key, d); }
float PrefsStore::GetFloat(const std::string& key, float d) const { return impl_->Get<float>(key, d); }
std::string PrefsStore::GetString(const std::string& key, const std::string& d) const {
    return impl_->Get<std::string>(key, d);
}
void PrefsStore::SetInt(const std::string& key, int v) { impl_->Write(key, v); }
void PrefsStore::SetFloat(const std::string& key, float v) { impl_->Write(key, v); }
void PrefsStore::SetString(const std::string& key, const std::string& v) { impl_->Write(key, v); }
bool PrefsStore::HasKey(const std::string& key) const {
    std::lock_guard<std::mutex> g(impl_->m);
    return impl_->values.count(key) > 0;
}
void PrefsStore::DeleteKey(const std::string& key) {
    std::lock_guard<std::mutex> g(impl_->m);
    if (!impl_->values.erase(key)) return;
    impl_->dirty.insert(key);
    impl_->AttachLocked();
}
void PrefsStore::DeleteAll() {
    std::lock_guard<std::mutex> g(impl_->m);
    impl_->values.clear();
    impl_->dirty.clear();
    impl_->clearAll = true;
    impl_->AttachLocked();
}
void PrefsStore::Save() {
    std::lock_guard<std::mutex> g(impl_->m);
    impl_->FlushLocked(kSaveBusyMs);
}

// ---- Prefs ----
std::map<std::string, PrefValue> PrefsStore::Entries() const {
    std::lock_guard<std::mutex> g(impl_->m);
    return {impl_->values.begin(), impl_->values.end()};
}
std::map<std::string, PrefValue> Prefs::Entries() { return store().Entries(); }

PrefsStore& Prefs::store() {
    static PrefsStore s;
    return s;
}
bool Prefs::Open(const std::string& dir, const std::string& file) { return store().Open(dir, file); }
bool Prefs::Close() { return store().Close(); }
bool Prefs::isOpen() { return store().isOpen(); }
int Prefs::GetInt(const std::string& key, int d) { return store().GetInt(key, d); }
void Prefs::SetInt(const std::string& key, int v) { store().SetInt(key, v); }
float Prefs::GetFloat(const std::string& key, float d) { return store().GetFloat(key, d); }
void Prefs::SetFloat(const std::string& key, float v) { store().SetFloat(key, v); }
std::string Prefs::GetString(const std::string& key, const std::string& d) { return store().GetString(key, d); }
void Prefs::SetString(const std::string& key, const std::string& v) { store().SetString(key, v); }
bool Prefs::HasKey(const std::string& key) { return store().HasKey(key); }
void Prefs::DeleteKey(const std::string& key) { store().DeleteKey(key); }
void Prefs::DeleteAll() { store().DeleteAll(); }
void Prefs::Save() { store().Save(); }

}  // namespace engine
