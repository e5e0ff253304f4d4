// The banner and medium-rectangle boxes: drawn where the stand-ins hold a view as shown.
#include "platform/sdk/max.h"
#include "platform/sdk/mobile_ads.h"
#include "platform/sdk/panels/screen_panels.h"
#include "platform/ui/kit.h"

using namespace engine;
using engine::kit::Anchor;
using engine::kit::Box;

namespace sdk::panels {

namespace {
// Ad sizes in points of the 1080-wide reference frame (about 2.25 of them to a device point).
constexpr Vector2 kBannerSize{720, 113};
constexpr Vector2 kMrecSize{675, 563};
// Views change only on loads and the game's show and hide calls: a look every few frames is enough.
constexpr int kPollEvery = 4;

GameObject* MakeBox(Transform* parent, const char* name, Vector2 size, const char* label, int font) {
    Image* box = kit::MakeImage(name, parent, Box{.pos = {}, .size = size}, "panel", Color::Hex(0x3C4043));
    kit::MakeText("Label", box->transform(), Box{.pos = {}, .size = {size.x - 20, size.y - 10}}, label, font,
                  Color::white());
    box->gameObject()->SetActive(false);
    return box->gameObject();
}

void Place(GameObject* go, ShownView::Place place, float below) {
    auto* rt = static_cast<RectTransform*>(go->transform());
    Vector2 a = place == ShownView::Place::Top      ? Vector2{0.5f, 1}
                : place == ShownView::Place::Bottom ? Vector2{0.5f, 0}
                                                    : Vector2{0.5f, 0.5f};
    rt->set_anchorMin(a);
    rt->set_anchorMax(a);
    rt->set_pivot(a);
    // A medium rectangle at the bottom sits above the banner, as the networks lay them out.
    rt->set_anchoredPosition({0, place == ShownView::Place::Bottom ? below : 0.f});
}
}  // namespace

void ScreenAdViews::Build() {
    GameObject* root = kit::MakeCanvas("SdkAdViews", kPanelSortingOrder - 1)->gameObject();
    DontDestroyOnLoad(root);
    root_ = root;
    banner_ = MakeBox(root->transform(), "TestBanner", kBannerSize, "Test ad · banner", 40);
    mrec_ = MakeBox(root->transform(), "TestMrec", kMrecSize, "Test ad\nmedium rectangle", 56);
}

void ScreenAdViews::Poll() {
    if (frame_++ % kPollEvery != 0) return;
    views_.clear();
    for (auto& v : Max::ShownViews()) views_.push_back(std::move(v));
    for (auto& v : MobileAds::ShownViews()) views_.push_back(std::move(v));
    if (views_.empty() && !root_) return;
    if (!root_) Build();
    const ShownView* banner = nullptr;
    const ShownView* mrec = nullptr;
    for (const ShownView& v : views_) (v.format == ShownView::Format::Mrec ? mrec : banner) = &v;
    if (GameObject* b = banner_.get()) {
        if (banner) Place(b, banner->place, 0);
        if (b->activeSelf() != (banner != nullptr)) b->SetActive(banner != nullptr);
    }
    if (GameObject* m = mrec_.get()) {
        if (mrec) Place(m, mrec->place, banner ? kBannerSize.y : 0.f);
        if (m->activeSelf() != (mrec != nullptr)) m->SetActive(mrec != nullptr);
    }
}

bool ScreenAdViews::drawn(ShownView::Format f) const {
    GameObject* go = (f == ShownView::Format::Mrec ? mrec_ : banner_).get();
    return go && go->activeSelf();
}

}  // namespace sdk::panels
