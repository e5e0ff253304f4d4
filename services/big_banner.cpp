// Medium rectangle: registration and entry points; the ad views come with the ad networks' own work.
#include "services/big_banner.h"

engine::Ref<BigBanner> BigBanner::instance;
bool BigBanner::isBigBanner = false;

void BigBanner::Awake() { instance = this; }
void BigBanner::bannerBigBannerShow() { engine::Debug::Log("BigBanner.bannerBigBannerShow: network not started"); }
void BigBanner::bannerBigBannerHide() { engine::Debug::Log("BigBanner.bannerBigBannerHide: network not started"); }
