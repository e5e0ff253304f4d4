// Level 4's star sets: colouring a set with its one darker star, the taps and the walk through the sets.
#include "levels/level4/level4.h"

#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace levels {

// Plays three rounds of finding the odd star. SetUpStarsSet paints a set and marks one star, and a
// press reaches StarTapped, which locks that set and then loses, wins or starts NextSet, which
// sets up the following one. Decide comes before the delayed end, so the countdown cannot change
// the result in between.
void StarClickLevel4::OnMouseDown() {
    if (!canTap || !level4 || level4->Blocked()) return;
    level4->StarTapped(this);
}

std::vector<Ref<SpriteRenderer>>& Level4::Stars(int set) {
    return set == 0 ? StarsOfSet_1 : set == 1 ? StarsOfSet_2 : StarsOfSet_3;
}

GameObject* Level4::SetObject(int set) { return (set == 0 ? StarsSet_1 : set == 1 ? StarsSet_2 : StarsSet_3).get(); }

void Level4::SetUpStarsSet(int set) {
    auto& stars = Stars(set);
    if (GameObject* go = SetObject(set)) go->SetActive(true);
    if (stars.empty() || starColors.empty()) {
        Debug::LogError("Level4: set " + std::to_string(set + 1) + " has no stars or no colours");
        return;
    }
    // One index serves both colour lists, so the darker star is the twin of its neighbours'
    // colour.
    rand = Random::Range(0, int(starColors.size()));
    for (auto& s : stars)
        if (s) s->color = starColors[rand];
    rand2 = Random::Range(0, int(stars.size()));
    if (SpriteRenderer* dark = stars[rand2].get()) {
        dark->color = rand < int(starColorsDarker.size()) ? starColorsDarker[rand] : starColors[rand];
        // No flag is cleared here, so each set is to be set up only once.
        if (auto* click = dark->GetComponent<StarClickLevel4>()) click->isDarkColor = true;
    }
    // Denser grids get smaller stars so that neighbours stay apart: in the 5x5 set 2.7 * 0.65 is
    // about 1.76, under the spacing of 1.9.
    const float scale = set == 0 ? 0.8f : set == 1 ? 0.75f : 0.65f;
    for (auto& s : stars)
        if (s) DOScale(s->transform(), scale, 0.2f);
}

void Level4::StarTapped(StarClickLevel4* star) {
    const int set = int(star->starSetNumber);
    // The first tap answers the whole set: a second tap on it does nothing.
    for (auto& s : Stars(set))
        if (s)
            if (auto* c = s->GetComponent<StarClickLevel4>()) c->canTap = false;
    if (star->transform()->childCount() > 0)
        DOScale(star->transform()->GetChild(0), 1.4f, 0.35f).SetEase(Ease::OutBack);
    Ref<Level4> self = this;
    if (!star->isDarkColor) {
        // The loss is decided here: the countdown stops with the tap.
        Decide();
        if (TapWrongSound) TapWrongSound->Play();
        Invoke("LevelFailed", 0.5f, [self] {
            if (self) self->LevelFailed();
        });
        return;
    }
    if (TapSound) TapSound->Play();
    // Nothing is decided between sets, so the countdown runs on.
    if (set < 2) {
        StartCoroutine(NextSet(set));
        return;
    }
    Decide();
    Invoke("LevelCompleted", 0.5f, [self] {
        if (self) self->LevelCompleted();
    });
}

// Takes 0 or 1 only, as it opens set finished + 1. The new set starts 0.7 s after the tap, even if
// time has run out meanwhile; Blocked() then refuses its taps.
Routine Level4::NextSet(int finished) {
    co_await Wait(0.5f);
    for (auto& s : Stars(finished))
        if (s) DOScale(s->transform(), 0.f, 0.2f);
    co_await Wait(0.2f);
    if (numberTxt) numberTxt->text = finished == 0 ? "2/3" : "3/3";
    SetUpStarsSet(finished + 1);
}

void Level4::LevelCompleted() {
    Decide();
    WinDecided();
}

void Level4::LevelFailed() {
    // Needed for the countdown's end, which arrives here without a tap having decided the level.
    Decide();
    LoseDecided({.grayOut = {}, .grayColor = Color::gray(), .wrongSound = false, .delay = 1, .method = "LevelFailedWait"});
}

}  // namespace levels
