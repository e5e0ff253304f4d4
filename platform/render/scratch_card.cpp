// The scratch-card surface: its private pixels, the brush strokes the pointer draws, and the progress event.
#include "platform/render/scratch_card.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"

namespace engine {

// Gives a sprite private pixels, rubs circles out of them under the pointer and reports how much
// is gone. Prepare does the one-time setup; EraseLine and FillInstantly call it first, so they
// work before Start has run. Update turns the held pointer into world points, and EraseLine
// converts them to texels and lets Stamp clear alpha along the way. total_ and erased_ count
// texels, and their ratio is the progress. EraseProgress polls that ratio in LateUpdate and calls
// its handlers when it has changed.
bool ScratchCard::Prepare() {
    if (prepared_) return (bool)tex_;
    // Set before the checks, so a failed setup logs one error and later calls just return false.
    prepared_ = true;
    auto* r = GetComponent<SpriteRenderer>();
    renderer_ = r;
    if (!r || !r->sprite) {
        Debug::LogError(gameObject()->name() + ": a scratch card needs a sprite renderer with a sprite");
        return false;
    }
    const Sprite& s = *r->sprite;
    const Texture* src = s.texture();
    int w = std::max(1, (int)std::lround(s.rect.width)), h = std::max(1, (int)std::lround(s.rect.height));
    int sx = (int)std::lround(s.rect.x), sy = (int)std::lround(s.rect.y);
    tex_ = Texture::Create(w, h);
    tex_->name = gameObject()->name() + " scratch";
    auto& px = tex_->mutablePixels();
    for (int y = 0; y < h; ++y) {
        // With a texture of 64 rows and sy = 16, y = 0 reads row 47.
        int srcRow = src->height() - 1 - (sy + y);  // y counts up; rows are stored top first
        if (srcRow < 0 || srcRow >= src->height()) continue;
        int x0 = std::clamp(sx, 0, src->width()), x1 = std::clamp(sx + w, 0, src->width());
        if (x1 <= x0) continue;
        std::memcpy(px.data() + ((size_t)(h - 1 - y) * w + (x0 - sx)) * 4, src->row(srcRow) + (size_t)x0 * 4,
                    (size_t)(x1 - x0) * 4);
    }
    // Texels that start transparent are not counted, and Stamp skips them too, so erasing cannot
    // push erased_ past total_.
    total_ = 0;
    for (size_t i = 3; i < px.size(); i += 4)
        if (px[i] > 0) ++total_;
    auto copy = Sprite::Create(tex_, {}, s.pivot, s.pixelsPerUnit);
    copy->name = s.name + " (scratched)";
    // s refers to the sprite replaced here, so it must not be read after this line.
    r->sprite = copy;
    Rect lr = r->localRect();
    texelsPerUnit_ = lr.width > 0 ? (float)w / lr.width : 1.f;
    return true;
}

void ScratchCard::Start() { Prepare(); }

bool ScratchCard::ToTexel(Vector3 world, float& x, float& y) const {
    SpriteRenderer* r = renderer_.get();
    if (!r) return false;
    Vector3 local = transform()->InverseTransformPoint(world);
    Rect lr = r->localRect();
    x = (local.x - lr.x) * texelsPerUnit_;
    y = (local.y - lr.y) * texelsPerUnit_;
    return true;
}

void ScratchCard::Stamp(float cx, float cy, float radius, std::vector<uint8_t>& px) {
    int w = tex_->width(), h = tex_->height();
    int x0 = std::max(0, (int)std::floor(cx - radius)), x1 = std::min(w - 1, (int)std::ceil(cx + radius));
    int y0 = std::max(0, (int)std::floor(cy - radius)), y1 = std::min(h - 1, (int)std::ceil(cy + radius));
    float r2 = radius * radius;
    for (int y = y0; y <= y1; ++y) {
        float dy = (float)y + 0.5f - cy;
        uint8_t* row = px.data() + (size_t)(h - 1 - y) * w * 4;
        for (int x = x0; x <= x1; ++x) {
            float dx = (float)x + 0.5f - cx;
            if (dx * dx + dy * dy > r2) continue;
            uint8_t& a = row[(size_t)x * 4 + 3];
            // Skipping cleared texels keeps overlapping stamps from counting one twice.
            if (a == 0) continue;
            a = 0;
            ++erased_;
        }
    }
}

void ScratchCard::EraseAt(Vector3 world) { EraseLine(world, world); }

void ScratchCard::EraseLine(Vector3 from, Vector3 to) {
    if (!Prepare()) return;
    float ax, ay, bx, by;
    if (!ToTexel(from, ax, ay) || !ToTexel(to, bx, by)) return;
    float radius = std::max(0.5f, brushRadius * texelsPerUnit_);
    // Stamps half a brush apart, so a fast stroke leaves no gaps.
    float len = std::hypot(bx - ax, by - ay);
    // The radius floor above keeps the divisor above zero. Radius 10 and length 42 give ceil(8.4)
    // = 9 steps and 10 stamps; a single point gives 1 step.
    int steps = std::max(1, (int)std::ceil(len / (radius * 0.5f)));
    auto& px = tex_->mutablePixels();
    for (int i = 0; i <= steps; ++i) {
        float t = (float)i / (float)steps;
        Stamp(ax + (bx - ax) * t, ay + (by - ay) * t, radius, px);
    }
}

void ScratchCard::FillInstantly() {
    if (!Prepare()) return;
    auto& px = tex_->mutablePixels();
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 0;
    erased_ = total_;
}

float ScratchCard::ErasedShare() const { return total_ > 0 ? (float)erased_ / (float)total_ : 0.f; }

void ScratchCard::Update() {
    if (!InputEnabled || !Input::GetMouseButton(0)) {
        // Ending the stroke makes the next press start with a fresh stamp instead of a line from
        // last_.
        stroking_ = false;
        return;
    }
    Camera* cam = Camera::main();
    if (!cam) return;
    Vector3 m = Input::mousePosition();
    // The z offset from camera to card serves as the depth, which puts the point on the card's
    // plane for a camera looking along z.
    Vector3 world = cam->ScreenToWorldPoint({m.x, m.y, transform()->position().z - cam->transform()->position().z});
    if (stroking_) EraseLine(last_, world);
    else EraseAt(world);
    last_ = world;
    stroking_ = true;
}

int EraseProgress::Subscribe(std::function<void(float)> handler) {
    handlers_.push_back({nextId_, std::move(handler)});
    return nextId_++;
}

void EraseProgress::Unsubscribe(int id) {
    std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void EraseProgress::LateUpdate() {
    if (!card) return;
    float share = card->ErasedShare();
    if (share == reported_) return;
    reported_ = share;
    // A handler may unsubscribe itself (or others) while it runs.
    auto handlers = handlers_;
    // Runs over the copy but checks the live list before each call: a handler removed by an
    // earlier one is skipped, and one added meanwhile waits for the next change.
    for (auto& h : handlers)
        if (std::any_of(handlers_.begin(), handlers_.end(), [&](const Handler& k) { return k.id == h.id; })) h.fn(share);
}

}  // namespace engine
