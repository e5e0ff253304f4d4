// Remote configuration: the first copy keeps its object; the fetch chain comes with remote configuration's own work.
#include "services/firebase_manager.h"

engine::Ref<FirebaseManager> FirebaseManager::Instance;
int64_t FirebaseManager::AdTimer = FirebaseManager::kDefaultAdTimer;
int64_t FirebaseManager::AdTimer2 = FirebaseManager::kDefaultAdTimer2;
bool FirebaseManager::NextBtnLevel = false;

void FirebaseManager::Awake() {
    if (Instance) return;  // a later copy stays idle
    engine::DontDestroyOnLoad(gameObject());
    Instance = this;
}

void FirebaseManager::OnFireBase() { engine::Debug::Log("FirebaseManager.OnFireBase: remote configuration not started"); }
