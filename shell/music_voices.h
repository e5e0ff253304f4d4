// The voices the two singing toys share: their looped parts, their looks and their stored unlocks.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"

// One voice of the choir. Its index is the same in both toys, so a voice unlocked in one is unlocked in the
// other.
struct MusicVoice {
    const char* name;   // shown on its button
    const char* clip;   // its sung loop; every voice loop has the same length, key and tempo
    const char* emoji;  // its face
    engine::Color color;
    bool isRewarded;  // offered behind a rewarded ad
};
const std::vector<MusicVoice>& MusicVoices();

// Stored under "LvlMusic" and the voice index: 0 or absent is locked, any other value unlocked.
extern const char* const kMusicVoiceKey;
bool MusicVoiceUnlocked(int index);
void SetMusicVoiceUnlocked(int index, bool unlocked);
