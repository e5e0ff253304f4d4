// Stored settings over SQLite: in-memory map, per-frame commit, safe fallback on unusable files.
#include "platform/store/prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <variant>
#include <vector>

#include "platform/core/context.h"
#include "platform/core/log.h"

namespace engine {

namespace {
using Value = std::variant<int, float, std::string>;
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

// Long enough to ride out a brief checkpoint elsewhere, short enough not to stall a frame badly.
constexpr int kBusyTimeoutMs = 250;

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
    void Fail(const char* doing, int rc, const char* detail) {
        Debug::LogError(Str("Prefs: cannot ", doing, " '", path, "': ", Reason(rc), " (", detail,
                            "); settings are kept in memory only for this run"));
        CloseDb();
    }

    bool Exec(const char* sql, int* rc) {
        *rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return *rc == SQLITE_OK;
    }

    bool OpenLocked(const std::string& dir, const std::string& file) {
        path = (std::filesystem::path(dir) / file).string();
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            if (ec) detail += "; directory: " + ec.message();
            Fail("open", rc, detail.c_str());
            return false;
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Read first: a damaged or locked file fails here, before anything could be written to it.
        if (!Exec("SELECT count(*) FROM sqlite_master", &rc)) return Fail("read", rc, sqlite3_errmsg(db)), false;
        // WAL keeps the file whole if the process dies mid-commit; FULL syncs each commit, so a
        // frame's writes survive power loss too (NORMAL could roll the last frames back).
        if (!Exec("PRAGMA journal_mode=WAL", &rc) || !Exec("PRAGMA synchronous=FULL", &rc) ||
            !Exec("CREATE TABLE IF NOT EXISTS prefs (name TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                  "value) WITHOUT ROWID",
                  &rc))
            return Fail("set up", rc, sqlite3_errmsg(db)), false;
        if ((rc = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs (name, kind, value) VALUES (?1, ?2, ?3)", -1,
                                     SQLITE_PREPARE_PERSISTENT, &upsert, nullptr)) != SQLITE_OK ||
            (rc = sqlite3_prepare_v3(db, "DELETE FROM prefs WHERE name = ?1", -1, SQLITE_PREPARE_PERSISTENT, &erase,
                                     nullptr)) != SQLITE_OK)
            return Fail("prepare", rc, sqlite3_errmsg(db)), false;

        std::map<std::string, Value> loaded;
        sqlite3_stmt* q = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT name, kind, value FROM prefs", -1, &q, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(q);
            if (rc != SQLITE_ROW) break;
            const char* n = (const char*)sqlite3_column_blob(q, 0);
            std::string name(n ? n : "", (size_t)sqlite3_column_bytes(q, 0));
            switch (sqlite3_column_int(q, 1)) {
                case kInt: loaded[name] = sqlite3_column_int(q, 2); break;
                case kFloat:
                    // SQLite stores NaN as NULL.
                    loaded[name] = sqlite3_column_type(q, 2) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                                            : (float)sqlite3_column_double(q, 2);
                    break;
                case kString: {
                    const char* t = (const char*)sqlite3_column_blob(q, 2);
                    loaded[name] = std::string(t ? t : "", (size_t)sqlite3_column_bytes(q, 2));
                    break;
                }
                default: break;  // a kind this build does not know: skip, keep the row
            }
        }
        sqlite3_finalize(q);
        if (rc != SQLITE_DONE) return Fail("read", rc, sqlite3_errmsg(db)), false;

        // Values set before Open (kept in memory) win over the file's.
        if (!clearAll)
            for (auto& [k, v] : loaded)
                if (!dirty.count(k)) values.emplace(k, std::move(v));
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

    void FlushLocked() {
        if (!db || (dirty.empty() && !clearAll)) return;
        int rc;
        if (!Exec("BEGIN IMMEDIATE", &rc)) return Fail("write", rc, sqlite3_errmsg(db));
        bool ok = !clearAll || Exec("DELETE FROM prefs", &rc);
        for (auto it = dirty.begin(); ok && it != dirty.end(); ++it) {
            auto v = values.find(*it);
            ok = v == values.end() ? Bind(erase, *it, nullptr) : Bind(upsert, *it, &v->second);
        }
        if (ok) ok = Exec("COMMIT", &rc);
        if (!ok) {
            rc = sqlite3_errcode(db);
            std::string msg = sqlite3_errmsg(db);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return Fail("write", rc, msg.c_str());
        }
        sqlite3_reset(upsert);
        sqlite3_reset(erase);
        dirty.clear();
        clearAll = false;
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
        s->FlushLocked();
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
        s->FlushLocked();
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
    if (impl_->db) {
        impl_->FlushLocked();
        impl_->CloseDb();
        impl_->values.clear();
    }
    bool ok = impl_->OpenLocked(dir, file);
    impl_->AttachLocked();
    return ok;
}
void PrefsStore::Close() {
    {
        std::lock_guard<std::mutex> g(impl_->m);
        impl_->FlushLocked();
        impl_->CloseDb();
        impl_->values.clear();
        impl_->dirty.clear();
        impl_->clearAll = false;
        impl_->path.clear();
    }
    impl_->Detach();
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
    impl_->FlushLocked();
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
void Prefs::Close() { store().Close(); }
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
