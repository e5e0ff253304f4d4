// The shared 2D sprite builders of the templates.
#include "shell/sprite_parts.h"

#include "platform/core/engine.h"

using namespace engine;

SpriteRenderer* AddSprite(GameObject* go, const SpritePtr& s, int order, Color tint) {
    auto* sr = go->AddComponent<SpriteRenderer>(s);
    sr->sortingOrder = order;
    sr->color = tint;
    return sr;
}

GameObject* MakeSpriteObject(const std::string& name, Transform* parent, Vector3 pos, const SpritePtr& s,
                             int order, Color tint, SpritePlace at) {
    GameObject* go = GameObject::Create(name, parent);
    if (at == SpritePlace::World)
        go->transform()->set_position(pos);
    else
        go->transform()->set_localPosition(pos);
    AddSprite(go, s, order, tint);
    return go;
}
