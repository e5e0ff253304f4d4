// Page-wise menu: which entries are reachable, their pictures and places, and how many pages show.
#include "shell/selection_manager.h"

#include "platform/store/prefs.h"
#include "shell/selection_menu.h"
#include "platform/ui/ui.h"

using namespace engine;

void SelectionManager::Awake() { ResetLevelsOrder(); }

void SelectionManager::OnEnable() { SetButtons(); }

void SelectionManager::ResetLevelsOrder() {
    infoTemp = info;
    info = infoTemp;
}

void SelectionManager::SetButtons() {
    currentIndex = Prefs::GetInt("level", 0);
    if (currentIndex < 0) currentIndex = 0;
    int pages = (currentIndex + 1 + kPerPage - 1) / kPerPage;
    for (int k = 0; k < (int)info.size(); ++k) {
        SelectionButton* b = info[k].button.get();
        if (!b) {
            Debug::Log(Str("SelectionManager: entry ", k, " has no button; skipped"));
            continue;
        }
        Button* face = b->GetComponent<Button>();
        Image* pic = b->image.get();
        if (k > currentIndex) {
            if (face) face->set_enabled(false);
            if (pic) pic->set_enabled(false);
            continue;
        }
        // Entries up to the current one all sit on the first `pages` pages, at their place within the page.
        b->index = k;
        b->transform()->SetSiblingIndex(k % kPerPage);
        if (face) face->set_enabled(true);
        if (pic) {
            pic->set_enabled(true);
            const SpritePtr& sp = k < currentIndex ? info[k].levelSprite : questionSprite;
            if (sp) pic->set_sprite(sp);
        }
    }
    if (!pagedRect) {
        Debug::Log("SelectionManager: no paged view; pages left as they are");
        return;
    }
    if (RectTransform* content = pagedRect->content()) {
        Transform* t = content;
        for (int p = 0; p < t->childCount(); ++p) t->GetChild(p)->gameObject()->SetActive(p < pages);
    }
    pagedRect->UpdatePages();
}
