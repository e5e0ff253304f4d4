// The shared voice list of the singing toys and their stored unlock flags.
#include "shell/music_voices.h"

#include "platform/store/prefs.h"

using engine::Color;

// Holds the fixed voice table and keeps each voice's unlock flag in Prefs, under this prefix
// followed by the voice's index.
const char* const kMusicVoiceKey = "LvlMusic";

const std::vector<MusicVoice>& MusicVoices() {
    // A row's position is its stored index: Pa-pa is 5, kept under "LvlMusic5". Inserting or
    // reordering rows would hand saved unlocks to other voices.
    static const std::vector<MusicVoice> v = {
        {"Bass", "loop_choir_bass", "🐻", Color::Hex(0x6D4C41), false},
        {"Tenor", "loop_choir_tenor", "🦁", Color::Hex(0xF9A825), false},
        {"Alto", "loop_choir_alto", "🐱", Color::Hex(0xEC407A), false},
        {"Soprano", "loop_choir_soprano", "🐦", Color::Hex(0x42A5F5), false},
        {"Beatbox", "loop_choir_beatbox", "🤖", Color::Hex(0x78909C), false},
        {"Pa-pa", "loop_choir_pa", "🐸", Color::Hex(0x66BB6A), true},
        {"Descant", "loop_choir_descant", "🦄", Color::Hex(0xAB47BC), true},
        {"Hum", "loop_choir_hum", "🐼", Color::Hex(0x26A69A), true},
    };
    return v;
}

// Ignores isRewarded, so a voice that needs no ad also reads as locked while nothing is stored.
bool MusicVoiceUnlocked(int index) {
    return engine::Prefs::GetInt(kMusicVoiceKey + std::to_string(index), 0) != 0;
}

void SetMusicVoiceUnlocked(int index, bool unlocked) {
    engine::Prefs::SetInt(kMusicVoiceKey + std::to_string(index), unlocked ? 1 : 0);
}
