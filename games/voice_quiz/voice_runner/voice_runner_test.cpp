// The voice runner through its templates, the fake microphone and real taps.
#include <gtest/gtest.h>

#include "games/voice_quiz/voice_runner/register.h"
#include "games/voice_quiz/voice_runner/voice_runner.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace voice_runner;

TEST(VoiceRunner, Builds) {
    ShellWorld w({voice_runner::register_templates});
    w.Start("AnimalVoice");
    ASSERT_NE(AnimalVoiceController::instance.get(), nullptr);
}

