// Stored settings: typed round trips, persistence, per-frame commits, crash safety and unusable files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>
#include <thread>

#include "platform/core/engine.h"
#include "platform/store/prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Opens in binary mode so that the damaged file can be compared byte for byte. A file that can't
// be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Reads a committed value through a separate connection, as another process would see it.
std::optional<std::string> RawValue(const std::string& path, const std::string& key) {
    // The result is nullopt when the key has no row, but also when the file can't be opened or the
    // query can't be prepared, so a nullopt by itself doesn't tell these apart. The read-only flag
    // also keeps a check from creating a missing file.
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        // The cast lets one helper compare every stored type as text: an int 10 comes back as
        // "10".
        if (sqlite3_prepare_v2(db, "SELECT CAST(value AS TEXT) FROM prefs WHERE name = ?1", -1, &q, nullptr) ==
            SQLITE_OK) {
            // The key is bound with its explicit length, so quotes or NUL bytes in it stay part of
            // the key.
            sqlite3_bind_text(q, 1, key.data(), (int)key.size(), SQLITE_TRANSIENT);
            // The text belongs to the statement, so it has to be copied into the result before the
            // finalize below.
            if (sqlite3_step(q) == SQLITE_ROW) out = (const char*)sqlite3_column_text(q, 0);
        }
        // Reached after a failed prepare too, where q is still null; SQLite accepts that as a
        // no-op.
        sqlite3_finalize(q);
    }
    // SQLite hands out a connection even when opening fails, so the close is outside the success
    // branch.
    sqlite3_close(db);
    return out;
}

// Each test gets its own temporary directory, but Prefs is one static store for the whole process,
// so a test must leave it closed for the next one. Every log line of level Error or above is
// collected and counted at the end, which makes an unexpected error fail a test even if all its
// values were right.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "mg-prefs-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated
        // buffer rather than the string itself.
        buf.push_back(0);
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        dir = buf.data();
        db = dir + "/prefs.db";
        sink = Debug::AddSink([this](const LogLine& l) {
            if (l.level >= LogLevel::Error) errors.push_back(l.text);
        });
    }
    void TearDown() override {
        // Closing comes first: errors from the last flush must still reach the sink, and the file
        // must be closed before its directory is removed.
        Prefs::Close();
        Debug::RemoveSink(sink);
        EXPECT_EQ((int)errors.size(), expectedErrors) << (errors.empty() ? "" : errors.back());
        fs::remove_all(dir);
    }
    // Close forgets the values in memory, so whatever a test reads after this came from the file.
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(dir));
    }
    std::string dir, db;
    std::vector<std::string> errors;
    // A test that provokes errors sets this to the exact number left in the list; TearDown
    // compares for equality, so a missing error fails as well.
    int expectedErrors = 0;
    int sink = 0;
};

// Runs the same checks on a store that was never opened and then on one backed by a new, empty
// file, since both must treat an absent key alike.
TEST_F(PrefsTest, AbsentKeysGiveTheCallersDefault) {
    for (bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "opened" : "memory only");
        if (opened) { ASSERT_TRUE(Prefs::Open(dir)); }
        EXPECT_EQ(Prefs::GetInt("SOUND"), 0);
        EXPECT_EQ(Prefs::GetInt("SOUND", 7), 7);
        EXPECT_EQ(Prefs::GetFloat("volume"), 0.f);
        EXPECT_EQ(Prefs::GetFloat("volume", 0.5f), 0.5f);
        EXPECT_EQ(Prefs::GetString("name"), "");
        EXPECT_EQ(Prefs::GetString("name", "guest"), "guest");
        EXPECT_FALSE(Prefs::HasKey("SOUND"));
    }
}

TEST_F(PrefsTest, EachTypeRoundTripsInMemoryAndAcrossReopen) {
    ASSERT_TRUE(Prefs::Open(dir));
    // The length is given because construction from the bare literal would stop at the NUL and
    // store just "a".
    const std::string nul("a\0b", 3);
    Prefs::SetInt("max", INT_MAX);
    Prefs::SetInt("min", INT_MIN);
    Prefs::SetInt("zero", 0);
    Prefs::SetFloat("pi", 3.14159274f);
    Prefs::SetFloat("tiny", FLT_MIN);
    Prefs::SetFloat("neg", -1e30f);
    // SQLite turns a NaN bound as a double into NULL, so this value shows whether the stored form
    // keeps it across a reopen.
    Prefs::SetFloat("nan", NAN);
    Prefs::SetString("text", "héllo wörld ✓");
    Prefs::SetString("empty", "");
    Prefs::SetString("nul", nul);
    Prefs::SetString("long", std::string(100000, 'x'));
    // Pass 0 reads the values just set; the Reopen at its end makes pass 1 read the same values
    // back from the file.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopen");
        EXPECT_EQ(Prefs::GetInt("max"), INT_MAX);
        EXPECT_EQ(Prefs::GetInt("min"), INT_MIN);
        // The default differs from the stored value, so a lost key can't pass as a stored zero.
        // The empty string below is checked in the same way.
        EXPECT_EQ(Prefs::GetInt("zero", 5), 0);
        EXPECT_EQ(Prefs::GetFloat("pi"), 3.14159274f);
        EXPECT_EQ(Prefs::GetFloat("tiny"), FLT_MIN);
        EXPECT_EQ(Prefs::GetFloat("neg"), -1e30f);
        // NaN compares unequal to itself, so an equality check could not succeed here.
        EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
        EXPECT_EQ(Prefs::GetString("text"), "héllo wörld ✓");
        EXPECT_EQ(Prefs::GetString("empty", "d"), "");
        EXPECT_EQ(Prefs::GetString("nul"), nul);
        EXPECT_EQ(Prefs::GetString("long").size(), 100000u);
        if (pass == 0) Reopen();
    }
}

TEST_F(PrefsTest, ReadingWithAnotherTypeGivesTheDefaultAndSettingRetypes) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("k", 3);
    EXPECT_EQ(Prefs::GetFloat("k", 9.f), 9.f);
    EXPECT_EQ(Prefs::GetString("k", "d"), "d");
    EXPECT_TRUE(Prefs::HasKey("k"));
    // Retyping has to replace the stored int too: after the reopen GetInt must give its default,
    // -1, and not the old 3.
    Prefs::SetString("k", "three");
    Reopen();
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
    EXPECT_EQ(Prefs::GetString("k"), "three");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllPersist) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetString("c", "x");
    // Reopening first makes the deletes act on rows loaded from the file, not on writes still
    // pending in memory.
    Reopen();
    Prefs::DeleteKey("a");
    // Deleting an absent key is allowed and must log no error, which TearDown would count.
    Prefs::DeleteKey("missing");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("b"), 2);

    Prefs::DeleteAll();
    Prefs::SetInt("after", 4);  // a write after the wipe in the same frame survives it
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    EXPECT_EQ(Prefs::GetInt("after"), 4);
}

TEST_F(PrefsTest, KeysAreStoredLiterallyNeverAsSql) {
    // Besides SQL fragments, the list has an empty key, text that looks like a parameter, a
    // column's name, LIKE wildcards and a key with a NUL inside, whose length of 7 counts that
    // byte.
    const std::vector<std::string> keys = {
        "it's",          "\"quoted\"", "'; DROP TABLE prefs; --", "x') ; DELETE FROM prefs; --", "",
        "?1",            "name",      "%_*",                    std::string("nul\0key", 7),
    };
    ASSERT_TRUE(Prefs::Open(dir));
    // An unrelated row that would vanish if one of the keys were run as a DROP or DELETE.
    Prefs::SetInt("sentinel", 42);
    for (size_t i = 0; i < keys.size(); ++i) Prefs::SetString(keys[i], "v" + std::to_string(i));
    Reopen();
    EXPECT_EQ(Prefs::GetInt("sentinel"), 42);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(Prefs::GetString(keys[i]), "v" + std::to_string(i)) << i;
    // Would be true if the key "nul\0key" had been cut at its NUL byte.
    EXPECT_FALSE(Prefs::HasKey("nul"));
    // Deleting takes the key through its own statement, so it is tried separately; a neighbouring
    // key must survive it.
    Prefs::DeleteKey("'; DROP TABLE prefs; --");
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("'; DROP TABLE prefs; --"));
    EXPECT_TRUE(Prefs::HasKey("it's"));
}

TEST_F(PrefsTest, WritesAreCommittedByTheEndOfTheirFrame) {
    // Opened inside a context, or before one exists (the app's boot order): either way the frame commits.
    for (bool openFirst : {false, true}) {
        SCOPED_TRACE(openFirst ? "opened before the context" : "opened inside the context");
        if (openFirst) { ASSERT_TRUE(Prefs::Open(dir)); }
        {
            Context ctx;
            if (!openFirst) { ASSERT_TRUE(Prefs::Open(dir)); }
            ctx.Frame(1.f / 60);
            Prefs::SetInt("score", 10);
            // The value differs between the two passes, so a row left over from the first can't
            // satisfy the check in the second.
            Prefs::SetString("who", openFirst ? "boot" : "ctx");
            ctx.Frame(1.f / 60);
            EXPECT_EQ(RawValue(db, "score"), "10");
            EXPECT_EQ(RawValue(db, "who"), openFirst ? "boot" : "ctx");
            Prefs::DeleteKey("score");
            ctx.Frame(1.f / 60);
            EXPECT_EQ(RawValue(db, "score"), std::nullopt);
            // No frame follows this write. The check after the scope runs while Prefs is still
            // open, so it is the end of the context that must commit it.
            Prefs::SetInt("late", 1);  // the context goes before Close: nothing may be lost
        }
        EXPECT_EQ(RawValue(db, "late"), "1");
        // With no context there is no frame to commit the write, so Save has to do it.
        Prefs::SetInt("noContext", 2);
        Prefs::Save();
        EXPECT_EQ(RawValue(db, "noContext"), "2");
        // Empties the file for the second pass; the Close after it commits the wipe.
        Prefs::DeleteAll();
        Prefs::Close();
    }
}

TEST_F(PrefsTest, KilledRightAfterTheFrameLosesNothing) {
    // Prefs has not been opened yet in the parent, so no SQLite connection is carried across the
    // fork, which SQLite does not support.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Context ctx;
        Prefs::Open(dir);
        Prefs::SetInt("coins", 1234);
        Prefs::SetFloat("volume", 0.75f);
        Prefs::SetString("skin", "gold");
        ctx.Frame(1.f / 60);
        // SIGKILL runs no destructors and no Close, so only what the frame committed can be found
        // afterwards. The _exit is reached only if the signal fails, and then the parent's
        // WIFSIGNALED check reports it.
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::GetInt("coins"), 1234);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.75f);
    EXPECT_EQ(Prefs::GetString("skin"), "gold");
}

// Zero padding gives names of equal length, such as "k007", so for the row numbers used here they
// sort in numeric order.
std::string KeyName(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "k%03d", i);
    return b;
}
constexpr int kRows = 300;  // about 45 pages of rows

// A settings file of many rows, closed cleanly (everything in the main file, no WAL beside it).
void WriteRows(const std::string& dir) {
    // Uses a store of its own, so the static Prefs stays closed while the file is prepared and
    // then damaged.
    PrefsStore s(dir, "prefs.db");
    // Each value is 500 copies of one letter chosen by i % 26; row 0 is all 'a', which the damage
    // test checks for after recovery.
    for (int i = 0; i < kRows; ++i) s.SetString(KeyName(i), std::string(500, (char)('a' + i % 26)));
    ASSERT_TRUE(s.Close());
}

std::vector<std::string> AsideFiles(const std::string& dir) {
    std::vector<std::string> out;
    // An rfind limited to position 0 is a prefix test. Names containing "-wal" are skipped so that
    // each damaged database counts once.
    for (auto& e : fs::directory_iterator(dir))
        if (auto n = e.path().filename().string(); n.rfind("prefs.db.damaged-", 0) == 0 && n.find("-wal") == n.npos)
            out.push_back(e.path().string());
    return out;
}

TEST_F(PrefsTest, ADamagedFileIsKeptAsideAndWhatCanStillBeReadIsSavedAnew) {
    struct Case {
        const char* name;
        std::function<void(const std::string& db)> damage;
        int minRows, maxRows;  // rows that must (and may) survive
    };
    // The bounds leave room for how rows fall on pages. With 300 rows, the truncated file must
    // yield 40 to 260 and the single bad page 270 to 299. The upper bounds also prove that the
    // damage really cost some rows.
    const Case cases[] = {
        {"garbage", [](const std::string& db) {
             // Overwrites the whole file with 32768 patterned bytes, leaving no valid SQLite
             // header, so no row can be recovered.
             std::ofstream f(db, std::ios::binary | std::ios::trunc);
             for (int i = 0; i < 4096 * 8; ++i) f.put((char)((i * 131 + 7) & 0xff));
         }, 0, 0},
        {"truncated", [](const std::string& db) { fs::resize_file(db, fs::file_size(db) * 2 / 5); }, 40, kRows - 40},
        {"a damaged page", [](const std::string& db) {
             std::fstream f(db, std::ios::binary | std::ios::in | std::ios::out);
             // Offset 81920 is the start of the 21st page of 4096 bytes. Opening for both reading
             // and writing keeps the rest of the file, where a plain output stream would truncate
             // it.
             f.seekp(4096 * 20);
             for (int i = 0; i < 4096; ++i) f.put((char)((i * 37 + 11) & 0xff));
         }, kRows - 30, kRows - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files moved aside by the previous case would break the check for exactly one, so each
        // case starts in an empty directory.
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteRows(dir);
        c.damage(db);
        // Taken before Open, because Open moves the damaged file away and puts a fresh one at the
        // same path.
        const std::string damaged = ReadBytes(db);
        errors.clear();
        int kept = 0;
        {
            Context ctx;
            EXPECT_TRUE(Prefs::Open(dir));
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("damaged"), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(db), std::string::npos) << errors[0];
            auto aside = AsideFiles(dir);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadBytes(aside[0]).size(), damaged.size());
            EXPECT_TRUE(ReadBytes(aside[0]) == damaged) << "the damaged file is kept as it was";
            for (int i = 0; i < kRows; ++i) kept += Prefs::HasKey(KeyName(i));
            EXPECT_GE(kept, c.minRows);
            EXPECT_LE(kept, c.maxRows);
            Prefs::SetInt("after", 1);
            ctx.Frame(1.f / 60);
            EXPECT_EQ(RawValue(db, "after"), "1");  // saving goes on
        }
        EXPECT_TRUE(Prefs::Close());
        // The next run finds a sound file with what was saved from the damaged one.
        ASSERT_TRUE(Prefs::Open(dir));
        EXPECT_EQ(Prefs::GetInt("after"), 1);
        int again = 0;
        for (int i = 0; i < kRows; ++i) again += Prefs::HasKey(KeyName(i));
        // Equal counts show that the recovered rows were written to the new file and not just held
        // in memory.
        EXPECT_EQ(again, kept);
        if (kept) {
            EXPECT_EQ(Prefs::GetString(KeyName(0)), std::string(500, 'a'));
        }
        Prefs::Close();
        // Still the single error from the first Open: the second one found nothing to report.
        EXPECT_EQ(errors.size(), 1u);
    }
    // The list is cleared at the start of each case, so TearDown sees only the last case's error.
    expectedErrors = 1;
}

// Holds the write lock of the settings file through a second connection, as another game would.
struct LockHolder {
    sqlite3* db = nullptr;
    explicit LockHolder(const std::string& path, bool exclusive = false) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // BEGIN IMMEDIATE blocks other writers but, in WAL mode, leaves readers alone. There BEGIN
        // EXCLUSIVE would also admit readers, so the exclusive form sets the locking mode as well
        // to shut them out.
        EXPECT_EQ(sqlite3_exec(db, exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;" : "BEGIN IMMEDIATE;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // Commits, so rows inserted through this connection are kept. Clearing db makes a second call
    // harmless, which matters because the destructor calls this again after an explicit release.
    void Release() {
        if (db) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), sqlite3_close(db);
        db = nullptr;
    }
    ~LockHolder() { Release(); }
};

TEST_F(PrefsTest, AWriteLockHeldElsewhereIsWaitedOutAndNothingIsLost) {
    int warnings = 0;
    // A separate sink, because the fixture's own collects errors and not warnings.
    int w = Debug::AddSink([&](const LogLine& l) { warnings += l.level == LogLevel::Warning; });
    ASSERT_TRUE(Prefs::Open(dir));
    {
        Context ctx;
        {
            LockHolder other(db);
            // Written inside the holder's open transaction, so it becomes visible to others only
            // once Release commits it.
            sqlite3_exec(other.db, "INSERT INTO prefs VALUES ('theirs', 0, 5)", nullptr, nullptr, nullptr);
            Prefs::SetInt("coins", 9);
            // All three frames find the lock taken. The value stays pending and readable from
            // memory, and the three failed attempts give one warning.
            for (int i = 0; i < 3; ++i) ctx.Frame(1.f / 60);
            EXPECT_EQ(RawValue(db, "coins"), std::nullopt);
            EXPECT_EQ(Prefs::GetInt("coins"), 9);
            EXPECT_EQ(warnings, 1);  // said once, not every frame
        }
        ctx.Frame(1.f / 60);
        EXPECT_EQ(RawValue(db, "coins"), "9");
        EXPECT_EQ(RawValue(db, "theirs"), "5");  // the other game's write stands too
        EXPECT_TRUE(Prefs::isOpen());

        // Another second-long lock right at the end of the run: Close waits for it.
        {
            LockHolder other(db);
            Prefs::SetInt("final", 3);
            ctx.Frame(1.f / 60);
            // Close blocks this thread, so the lock has to be released from another one while it
            // waits.
            std::thread release([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1000));
                other.Release();
            });
            EXPECT_TRUE(Prefs::Close());
            // The thread refers to the lock holder by reference, so it must finish before the
            // holder goes out of scope.
            release.join();
        }
        EXPECT_EQ(RawValue(db, "final"), "3");

        // A lock that never ends: the unsaved setting is an error, never silently dropped.
        ASSERT_TRUE(Prefs::Open(dir));
        // Lives until the end of the enclosing block, so the lock outlasts any wait in Close.
        LockHolder forever(db);
        Prefs::SetInt("lost", 1);
        EXPECT_FALSE(Prefs::Close());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("could not be saved"), std::string::npos) << errors[0];
        expectedErrors = 1;
    }
    // The sink's lambda refers to a local counter, so it must not stay registered after the test
    // returns.
    Debug::RemoveSink(w);
}

// Three processes write 40 keys each, plus a final one and a key they all share. A store that
// wrote back its whole in-memory picture instead of its own changes would wipe the others' rows,
// and the parent's read at the end would show it.
TEST_F(PrefsTest, GamesSharingADataDirectoryEachKeepEverySetting) {
    constexpr int kGames = 3, kFrames = 40;
    std::vector<pid_t> games;
    for (int g = 0; g < kGames; ++g) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int bad = 0;
            int sink = Debug::AddSink([&](const LogLine& l) { bad += l.level >= LogLevel::Error; });
            {
                Context ctx;
                // Another game may hold the file at this moment: then it opens on a later frame, which is fine.
                Prefs::Open(dir);
                for (int f = 0; f < kFrames; ++f) {
                    Prefs::SetInt("game" + std::to_string(g) + "_" + std::to_string(f), f);
                    Prefs::SetInt("shared", g);
                    ctx.Frame(1.f / 60);
                }
                // No frame follows in the loop, so this write depends on the end of the context or
                // on Close, possibly while another game holds the lock.
                Prefs::SetInt("final" + std::to_string(g), 1);  // the last write, just before the game quits
            }
            bad += !Prefs::Close();
            Debug::RemoveSink(sink);
            // _exit keeps the child from returning into the test framework, where TearDown would
            // delete the directory the other games are using. Any number of failures becomes 1, as
            // an exit status keeps only its low bits.
            _exit(bad ? 1 : 0);
        }
        games.push_back(pid);
    }
    for (pid_t pid : games) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    ASSERT_TRUE(Prefs::Open(dir));
    for (int g = 0; g < kGames; ++g) {
        EXPECT_EQ(Prefs::GetInt("final" + std::to_string(g)), 1) << g;
        // The default is -1 because frame 0 stores 0, which a default of 0 could not tell from a
        // missing key.
        for (int f = 0; f < kFrames; ++f) EXPECT_EQ(Prefs::GetInt("game" + std::to_string(g) + "_" + std::to_string(f), -1), f);
    }
    // Which game wrote the shared key last depends on timing, so only its presence is checked.
    EXPECT_TRUE(Prefs::HasKey("shared"));
}

TEST_F(PrefsTest, AFileLockedAtOpenIsOpenedOnALaterFrame) {
    {
        // The temporary store's destructor flushes and closes it, so the file exists with its row
        // before the lock is taken.
        PrefsStore s(dir, "prefs.db");
        s.SetInt("coins", 77);
    }
    {
        Context ctx;
        // The exclusive form is needed: with only the write lock held, Open could still read the
        // file.
        LockHolder other(db, true);
        EXPECT_FALSE(Prefs::Open(dir));
        EXPECT_EQ(Prefs::GetInt("coins", -1), -1);  // not readable yet
        Prefs::SetInt("gems", 5);
        ctx.Frame(1.f / 60);
        EXPECT_FALSE(Prefs::isOpen());
        other.Release();
        // Up to 60 attempts 20 ms apart, at least 1.2 seconds if the file never opens. The sleep
        // lets real time pass between attempts, and the loop ends as soon as the store is open.
        for (int i = 0; i < 60 && !Prefs::isOpen(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ctx.Frame(1.f / 60);
        }
        EXPECT_TRUE(Prefs::isOpen());
        EXPECT_EQ(Prefs::GetInt("coins"), 77);
        // The loop stops right after the frame that opened the file, so that same frame must also
        // have committed the write that was waiting.
        EXPECT_EQ(RawValue(db, "gems"), "5");
    }
    EXPECT_TRUE(Prefs::Close());
}

TEST_F(PrefsTest, AReadOnlyDataDirectoryStillReadsTheStoredValues) {
    {
        PrefsStore s(dir, "prefs.db");
        s.SetInt("coins", 77);
        s.SetString("skin", "gold");
    }
    // In a child, as a user without write rights (root writes anywhere); the exit code says what failed.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        // The group is dropped first, because after giving up the root user the process could no
        // longer change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        errors.clear();
        bool opened = Prefs::Open(dir);
        // The first failed check decides the code: 11 means Open claimed success, 12 a missing or
        // different error, 13 wrong stored values.
        int code = opened ? 11
                   : errors.size() != 1 || errors[0].find("read-only") == std::string::npos ? 12
                   : Prefs::GetInt("coins") != 77 || Prefs::GetString("skin") != "gold" ? 13
                   : 0;
        Prefs::SetInt("coins", 78);
        if (!code && Prefs::GetInt("coins") != 78) code = 14;  // changes last the run
        // A true result is the failure here: the change to 78 had a file to go to and could not
        // reach it.
        if (!code && Prefs::Close()) code = 15;                 // and the run says they were not saved
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Permissions changed by the child apply to the files themselves, so they are restored before
    // the assertions that could end the test; otherwise TearDown might be unable to delete the
    // directory.
    fs::permissions(dir, fs::perms::owner_all);
    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(RawValue(db, "coins"), "77");
}

TEST_F(PrefsTest, SecondStoreIsIndependent) {
    ASSERT_TRUE(Prefs::Open(dir));
    {
        Context ctx;
        PrefsStore platformPrefs(dir, "platform_prefs.db");
        // The same key goes into both stores with different values, so any mixing of the two would
        // show.
        Prefs::SetString("IABTCF_PurposeConsents", "game");
        platformPrefs.SetString("IABTCF_PurposeConsents", "1111");
        platformPrefs.SetInt("IABTCF_gdprApplies", 1);
        // One frame has to commit the pending writes of every open store, not just those of Prefs.
        ctx.Frame(1.f / 60);
        EXPECT_EQ(RawValue(dir + "/platform_prefs.db", "IABTCF_PurposeConsents"), "1111");
        Prefs::DeleteAll();
        ctx.Frame(1.f / 60);
        EXPECT_EQ(platformPrefs.GetInt("IABTCF_gdprApplies"), 1);
    }
    PrefsStore again(dir, "platform_prefs.db");
    EXPECT_EQ(again.GetString("IABTCF_PurposeConsents"), "1111");
    EXPECT_EQ(again.GetInt("IABTCF_gdprApplies"), 1);
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("IABTCF_PurposeConsents"));
}

TEST_F(PrefsTest, ValuesSetBeforeOpenWinAndAreSaved) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 1);
    Prefs::Close();
    // Close has forgotten the values, so this sits alone in memory. Open then merges: "a" stays 2
    // over the file's 1, while "b" is taken from the file.
    Prefs::SetInt("a", 2);  // memory only until Open
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::GetInt("a"), 2);
    EXPECT_EQ(Prefs::GetInt("b"), 1);
    // Shows that the winning value was also written to the file and did not just hide the old one
    // in memory.
    Reopen();
    EXPECT_EQ(Prefs::GetInt("a"), 2);
}

}  // namespace
