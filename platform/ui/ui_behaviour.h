// The base of the widget components, so the per-frame passes tell them apart with one cast.
#pragma once
#include "platform/core/object.h"

namespace engine {

class Graphic;
class Selectable;
class Canvas;
class CanvasGroup;
class Mask;
class RectMask2D;
class LayoutGroup;
class ContentSizeFitter;
class AspectRatioFitter;
class LayoutElement;

class UIBehaviour : public Behaviour {
public:
    enum Role : unsigned {
        kNone = 0, kGraphic = 1, kSelectable = 2, kCanvas = 4, kGroup = 8, kMask = 16, kRectMask = 32,
        kLayoutGroup = 64, kFitter = 128, kAspect = 256, kElement = 512,
    };
    virtual unsigned uiRole() const { return kNone; }
};

// The widget components of one object (the first of each kind, enabled or not).
struct UiParts {
    Graphic* graphic = nullptr;
    Selectable* selectable = nullptr;
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    Mask* mask = nullptr;
    RectMask2D* rectMask = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    ContentSizeFitter* fitter = nullptr;
    AspectRatioFitter* aspect = nullptr;
    LayoutElement* element = nullptr;
    static UiParts Of(const GameObject* go);
};

}  // namespace engine
