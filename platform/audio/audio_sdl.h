// The SDL2 sound back end: real output and microphone capture for the desktop window.
#pragma once
#include "platform/audio/audio.h"

namespace engine {

// Pass to SetAudioBackendFactory before the first sound of a windowed run.
std::shared_ptr<AudioBackend> MakeSdlAudioBackend();

}  // namespace engine
