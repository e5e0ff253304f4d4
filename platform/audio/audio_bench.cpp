// Mixer cost: 32 voices rendered into one second of output.
#include <benchmark/benchmark.h>

#include "platform/audio/audio.h"

using namespace engine;

// Measures the mixer's time to render one second of sound from 32 looping sources, all started
// before the timed loop so that their setup is not counted.
static void BM_Mix32VoicesOneSecond(benchmark::State& state) {
    Context ctx;
    auto& mixer = ctx.GetSystem<AudioMixer>();
    const char* clips[] = {"loop_drums", "loop_bass", "loop_chords", "loop_melody", "music_menu", "voice_a_mid",
                           "voice_o_low", "note_C4"};
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 32; ++i) {
        auto* s = GameObject::Create("Voice")->AddComponent<AudioSource>();
        s->set_clip(AudioClips::Get(clips[i % 8]));
        s->set_loop(true);
        s->set_pitch(0.75f + 0.05f * (float)(i % 10));  // resampling, not a straight copy
        s->set_volume(0.2f);
        s->Play();
        sources.push_back(s);
    }
    std::vector<float> out(512);
    for (auto _ : state) {
        // Whole buffers are rendered, so the last one may run past the second: at 44100 Hz, 87
        // calls make 44544 frames.
        for (int done = 0; done < AudioClips::kRate; done += (int)out.size())
            mixer.Render(out.data(), (int)out.size(), AudioClips::kRate);
        benchmark::DoNotOptimize(out.data());
    }
    // An item is one voice's sample, so each output frame counts 32 times.
    state.SetItemsProcessed(state.iterations() * AudioClips::kRate * 32);
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
