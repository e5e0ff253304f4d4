// The page-wise menu: entries up to the stored level on pages of twelve, the next one shown as a question
// mark.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"

namespace engine {
class ScrollRect;
}
class SelectionButton;

class SelectionManager : public engine::Behaviour {
  public:
    static constexpr int kPerPage = 12;
    struct Info {
        engine::Ref<SelectionButton> button;
        engine::SpritePtr levelSprite;
    };
    std::vector<Info> info;
    int currentIndex = 0;
    engine::SpritePtr questionSprite;
    engine::Ref<engine::ScrollRect> pagedRect;  // paged; each child of its content is a page
    std::vector<Info> infoTemp;

    void Awake() override;
    void OnEnable() override;
    void SetButtons();
    void ResetLevelsOrder();
};
