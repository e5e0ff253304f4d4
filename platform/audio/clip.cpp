// Audio clips: construction and sample reads that wrap round like a looping clip.
#include "platform/audio/audio.h"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(std::string name, int frequency, std::vector<float> samples, bool capture)
    : name_(std::move(name)), frequency_(std::max(1, frequency)), data_(std::move(samples)), capture_(capture) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, std::vector<float> samples) {
    return std::make_shared<AudioClip>(std::move(name), frequency, std::move(samples));
}

bool AudioClip::GetData(float* data, int count, int offsetSamples) const {
    if (!data || count <= 0) return false;
    const int n = (int)data_.size();
    if (n == 0) {
        std::fill(data, data + count, 0.f);
        return false;
    }
    // Any offset lands inside the clip: a capture clip is a ring, so a read just behind its start is valid.
    long start = offsetSamples % n;
    if (start < 0) start += n;
    int done = 0;
    while (done < count) {
        int run = std::min(count - done, n - (int)start);
        std::copy(data_.begin() + start, data_.begin() + start + run, data + done);
        done += run;
        start = 0;
    }
    return true;
}

}  // namespace engine
