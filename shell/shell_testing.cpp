// Test support for the shell and the games.
#include "shell/shell_testing.h"

#include "platform/render/camera.h"
#include "platform/render/fonts.h"
#include "platform/render/renderers.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/sdk.h"
#include "platform/store/prefs.h"
#include "platform/ui/kit.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "services/big_banner.h"
#include "services/events_manager.h"
#include "services/firebase_manager.h"
#include "services/rewarded_video_ad_caller.h"
#include "shell/levels_manager.h"
#include "shell/register.h"
#include "shell/ui_kit.h"
#include "shell/ui_manager.h"

namespace engine::testing {

// Builds a fresh world for a test and drives the shell inside it. Process-wide state is cleared
// before the world is made; the shell's templates and the caller's layers are then registered, and
// the menu table is filled last. A test swaps the rows if it needs to, loads scene 1 through
// OpenMenu or Start, taps buttons by name, and reads the outcome back as text. The menu table and
// SDK state are shared by the process, so only one such world can be alive at a time.
ShellWorld::ShellWorld(std::vector<void (*)(Registry&)> layers, World::Options o) {
    GameManager::ResetForTests();
    EventsManager::ResetForTests();
    // These are statics, so a value left by an earlier test would carry over into this one.
    AdCaller::timeLeft = 30;
    AdCaller::timeLeft2 = 50;
    FirebaseManager::AdTimer = FirebaseManager::kDefaultAdTimer;
    FirebaseManager::AdTimer2 = FirebaseManager::kDefaultAdTimer2;
    FirebaseManager::NextBtnLevel = false;
    BigBanner::isBigBanner = false;
    sdk::ResetAll();
    sdk::AnalyticsLog::Clear();
    world_ = std::make_unique<World>(o);
    // The SDK stand-ins answer on frames, as in a headless run, not in real time: what a test sees in its
    // frames does not then hang on how busy the machine is.
    sdk::UseGameClock();
    // A returning player: the rate-us, age and consent questions were answered, so they don't stop the clock.
    Prefs::SetInt("RateUs", 1);
    Prefs::SetInt("AgePanel", 1);
    sdk::Ump::Storage().SetString(sdk::Ump::kPurposeConsents, sdk::Ump::settings().consentPurposes);
    shell::register_templates(ctx().registry());
    for (auto fn : layers) fn(ctx().registry());
    MenuTable() = BuildMenuTable();
}

// The world goes before the game clock and the menu table, so whatever runs while it is torn down
// still finds both.
ShellWorld::~ShellWorld() {
    sdk::ResetAll();
    world_.reset();
    sdk::Worker::UseGameClock(false);
    MenuTable().clear();
    sdk::AnalyticsLog::Clear();
}

// The name serves as both template and title. The unlock flag is stored by selIndex, so rows given
// the same index share it.
SelLevelData ShellWorld::Row(const std::string& name, int selIndex) {
    SelLevelData d;
    d.nameLevel = name;
    d.selIndex = selIndex;
    d.title = name;
    return d;
}

void ShellWorld::SetMenu(std::vector<SelLevelData> rows) { MenuTable() = std::move(rows); }

void ShellWorld::OpenMenu() {
    // The flag outlives scene loads, so one left set by a replay would still hold here.
    GameManager::Instance().isReplayLevel = false;
    ctx().LoadSceneNow(1);
    Frame();
}

void ShellWorld::Start(const std::string& name) {
    // Must come before the load, so that the scene starts with the entry already chosen.
    PrepareEntryAsReplay(name);
    ctx().LoadSceneNow(1);
    Frame();
}

bool ShellWorld::TapButton(const std::string& name) {
    Vector2 p;
    // A missing button returns false before any frame has run.
    if (!kit::FindButtonCentre(name, p)) return false;
    world_->Tap(p);
    world_->FinishGestures();
    return true;
}

std::string ShellWorld::UnfitButtons(const std::vector<std::string>& names, float finger) {
    std::string out;
    std::vector<std::pair<Vector2, Vector2>> boxes;
    for (const std::string& n : names) {
        Vector2 lo, hi;
        if (!kit::FindButtonScreenBox(n, lo, hi)) {
            out += n + " is not on screen; ";
            // An empty box keeps boxes in step with names, so that names[j] below is the right
            // button.
            boxes.push_back({{0, 0}, {0, 0}});
            continue;
        }
        // Half a pixel of rounding is allowed: with a finger of 120, a side of 119.6 passes and
        // 119.4 is reported, printed as 119.
        if (hi.x - lo.x < finger - 0.5f || hi.y - lo.y < finger - 0.5f)
            out += n + " is " + std::to_string((int)(hi.x - lo.x)) + "x" +
                   std::to_string((int)(hi.y - lo.y)) + "; ";
        // Only earlier boxes are compared, so a pair is reported once, under the later name. Boxes
        // that merely share an edge, such as 0 to 120 and 120 to 240, don't overlap.
        for (size_t j = 0; j < boxes.size(); ++j)
            if (lo.x < boxes[j].second.x && boxes[j].first.x < hi.x && lo.y < boxes[j].second.y &&
                boxes[j].first.y < hi.y)
                out += n + " overlaps " + names[j] + "; ";
        boxes.push_back({lo, hi});
    }
    return out;
}

namespace {
// The colour emoji font's bitmaps are this many pixels across; emoji sprites are scaled from them.
constexpr float kEmojiBitmap = 136;

bool IsEmoji(const SpritePtr& s) {
    if (!s) return false;
    const std::string& n = s->name;
    // Digits, '#' and '*' have emoji glyphs (the keycaps' bases), but a sprite named by them is a text tile.
    if (n.rfind("emoji:", 0) == 0) return true;
    // A first byte of 0x80 or more means the name starts outside ASCII. The cast matters where
    // char is signed, as such bytes would be negative there.
    return !n.empty() && (unsigned char)n[0] >= 0x80 && fonts::HasEmojiGlyph(n);
}
}  // namespace

std::string ShellWorld::EmojiBeyondTwiceTheirBitmap() {
    std::string out;
    auto note = [&](const GameObject* go, const SpritePtr& s, float px) {
        // The limit is 2 * 136 = 272 pixels, so exactly 272 still passes.
        if (px > 2 * kEmojiBitmap) out += go->name() + " " + s->name + " " + std::to_string(int(px)) + " px; ";
    };
    // Without a main camera the sprites are skipped, but the screen images below are still
    // measured.
    if (Camera* cam = Camera::main())
        for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>()) {
            if (!r->isActiveAndEnabled() || !IsEmoji(r->sprite)) continue;
            // Half the width in world units; abs keeps a sprite mirrored by a negative scale from
            // giving a negative width.
            const float half = r->sprite->size().x * std::abs(r->transform()->lossyScale().x) / 2;
            const Vector3 p = r->transform()->position();
            note(r->gameObject(), r->sprite,
                 std::abs(cam->WorldToScreenPoint(p + Vector3{half, 0, 0}).x -
                          cam->WorldToScreenPoint(p - Vector3{half, 0, 0}).x));
        }
    for (Image* im : FindObjectsOfType<Image>()) {
        auto* rt = dynamic_cast<RectTransform*>(im->transform());
        if (!rt || !im->isActiveAndEnabled() || !IsEmoji(im->sprite())) continue;
        const Rect box = kit::ScreenRectOf(rt);
        // The shorter side counts: a 500 by 200 box is taken as 200 pixels.
        note(im->gameObject(), im->sprite(), std::min(box.width, box.height));
    }
    return out;
}

Vector2 ShellWorld::ScreenOf(Vector3 w) {
    Camera* c = Camera::main();
    // With no main camera the world x and y are returned unchanged.
    if (!c) return {w.x, w.y};
    Vector3 s = c->WorldToScreenPoint(w);
    return {s.x, s.y};
}

std::string ShellWorld::panel() const { return UIManager::instance ? UIManager::instance->panelShown() : "none"; }
std::string ShellWorld::timerText() const {
    return UIManager::instance && UIManager::instance->TimerTxt ? UIManager::instance->TimerTxt->text() : "";
}

}  // namespace engine::testing
