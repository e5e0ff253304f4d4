// A scratch-card surface: a sprite whose pixels the pointer erases while the card's input is on, and the
// component that reports how much of it is erased.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/texture.h"

namespace engine {

class SpriteRenderer;

// Sits beside a SpriteRenderer and scratches a private copy of its sprite, so the catalogue picture stays
// whole for other users. Only pixels that were visible count as surface.
class ScratchCard : public Behaviour {
public:
    float brushRadius = 0.4f;  // in the card's local units
    // The input switch: the pointer scratches only while this is on.
    bool InputEnabled = true;

    // Erases every pixel within brushRadius of a world point, or along a stroke between two.
    void EraseAt(Vector3 world);
    void EraseLine(Vector3 from, Vector3 to);
    // The whole surface shows as erased at once.
    void FillInstantly();
    // 0 to 1: erased pixels over the visible pixels the card started with (0 for a card with none).
    float ErasedShare() const;
    int surfacePixels() const { return total_; }

    void Start() override;
    void Update() override;

private:
    bool Prepare();
    bool ToTexel(Vector3 world, float& x, float& y) const;
    void Stamp(float cx, float cy, float radius, std::vector<uint8_t>& px);

    Ref<SpriteRenderer> renderer_;
    TexturePtr tex_;
    float texelsPerUnit_ = 1;
    int total_ = 0, erased_ = 0;
    bool prepared_ = false, stroking_ = false;
    Vector3 last_{};
};

// Raises its event with the card's erased share whenever that share has changed, once a frame at most.
class EraseProgress : public Behaviour {
public:
    Ref<ScratchCard> card;

    int Subscribe(std::function<void(float)> handler);
    void Unsubscribe(int id);
    float GetProgress() const { return card ? card->ErasedShare() : 0.f; }

    void LateUpdate() override;

private:
    struct Handler {
        int id;
        std::function<void(float)> fn;
    };
    std::vector<Handler> handlers_;
    int nextId_ = 1;
    float reported_ = 0;
};

}  // namespace engine
