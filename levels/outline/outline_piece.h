// The drag-onto-outline mechanic the outline levels share: grab a picture, drop it on its own outline.
#pragma once
#include <string>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace levels {

// A level won by placing its pieces; the countdown's zero loses.
class OutlineLevel : public TrickLevel {
public:
    OutlineLevel(std::string mainClass, int piecesToWin) : TrickLevel(std::move(mainClass)), piecesToWin(piecesToWin) {}
    int piecesToWin;
    bool logsResults = false;  // "Level Completed" / "Level Failed" in the log
    virtual void LevelCompleted();
    virtual void LevelFailed();

protected:
    void OnTimeUp() override { LevelFailed(); }
};

// What a release away from the outline does.
enum class OffOutline {
    ReturnHome,  // back to the start in 0.2 s, draggable again on arrival (order 5)
    StayOrder5,  // stays where dropped, draggable at once
    StayOrder10, // stays where dropped, drawn above the rest
};

class OutlinePiece : public engine::Behaviour {
public:
    engine::Ref<OutlineLevel> level;
    engine::Vector3 initialPosition{};
    bool isDragging = false;
    bool isOverShadow = false;
    engine::Ref<engine::GameObject> shadowObject;
    bool canDrag = true;
    engine::Vector3 offset{};
    engine::Ref<engine::Transform> LeftBound, RighttBound, TopBound, BottomBound;  // none: no box
    engine::Ref<engine::AudioSource> DropSound;
    engine::Vector3 mousePosition_1{};
    OffOutline offOutline = OffOutline::ReturnHome;

    void Start() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

    // Pieces placed so far by every piece of the class.
    virtual int& Counter() = 0;

protected:
    bool Held() const;
    engine::SpriteRenderer* Renderer() const;
    virtual bool IsOwnOutline(engine::Collider2D* other) const;
    virtual void Release();
    // Over its own outline: the snap, the colliders off, the count and maybe the win.
    virtual void Place();
    virtual void SnapOnto(engine::Transform* outline);
    virtual void SwitchOffColliders();
    // The box collider, or the polygon one where there is no box, on the piece and on its outline.
    void SwitchOffBoxOrPolygon();
    void Count();
    void SetOrder(int order);
    void OffOutlineRule();
};

}  // namespace levels
