// Second ad network: the first copy registers; its ads come with the ad networks' own work.
#include "services/admob.h"

engine::Ref<Admob> Admob::_instance;

void Admob::Awake() {
    if (!_instance) _instance = this;
}

void Admob::ShowRewardAd() { engine::Debug::Log("Admob.ShowRewardAd: network not started"); }
