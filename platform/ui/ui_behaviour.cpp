// Sorting an object's widget components by role.
#include "platform/ui/ui_behaviour.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"

#include <typeinfo>
#include <unordered_map>

namespace engine {

namespace {
// dynamic_cast is the bulk of a frame's cost with many widgets; a component's dynamic type
// decides the answer, so it is asked once per type.
UIBehaviour* AsUi(Component* c) {
    // One map per thread, so lookups need no lock. The key is the address of the type_info; a
    // second address for the same type would only add another entry with the same answer.
    static thread_local std::unordered_map<const std::type_info*, bool> known;
    const std::type_info* ti = &typeid(*c);
    auto it = known.find(ti);
    bool is = it != known.end() ? it->second : known.emplace(ti, dynamic_cast<UIBehaviour*>(c) != nullptr).first->second;
    // The unchecked cast is sound because the cached answer holds for this exact dynamic type, not
    // just for this object.
    return is ? static_cast<UIBehaviour*>(c) : nullptr;
}
}  // namespace

// Component order decides: with two graphics on one object the first is kept. go is dereferenced
// at once, so it must not be null.
UiParts UiParts::Of(const GameObject* go) {
    UiParts p;
    for (auto& c : go->components()) {
        if (c.get() == go->transform()) continue;
        UIBehaviour* u = AsUi(c.get());
        if (!u) continue;
        // The role is compared as a whole value, so a role with two bits set would match no case.
        // Each static_cast relies on uiRole() being true to the class: whatever returns kGraphic
        // must derive from Graphic.
        switch (u->uiRole()) {
            case UIBehaviour::kGraphic: if (!p.graphic) p.graphic = static_cast<Graphic*>(u); break;
            case UIBehaviour::kSelectable: if (!p.selectable) p.selectable = static_cast<Selectable*>(u); break;
            case UIBehaviour::kCanvas: if (!p.canvas) p.canvas = static_cast<Canvas*>(u); break;
            case UIBehaviour::kGroup: if (!p.group) p.group = static_cast<CanvasGroup*>(u); break;
            case UIBehaviour::kMask: if (!p.mask) p.mask = static_cast<Mask*>(u); break;
            case UIBehaviour::kRectMask: if (!p.rectMask) p.rectMask = static_cast<RectMask2D*>(u); break;
            case UIBehaviour::kLayoutGroup: if (!p.layoutGroup) p.layoutGroup = static_cast<LayoutGroup*>(u); break;
            case UIBehaviour::kFitter: if (!p.fitter) p.fitter = static_cast<ContentSizeFitter*>(u); break;
            case UIBehaviour::kAspect: if (!p.aspect) p.aspect = static_cast<AspectRatioFitter*>(u); break;
            case UIBehaviour::kElement: if (!p.element) p.element = static_cast<LayoutElement*>(u); break;
            default: break;
        }
    }
    return p;
}

}  // namespace engine
