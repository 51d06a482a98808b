/*
 * Builds the output by walking the input in steps of the pitch. The entry point turns away input
 * it cannot handle, picks the sample type from the SDL format and hands over to one template,
 * which blends neighbouring frames channel by channel.
 */
#include "engine/audio/PitchResampler.h"

#include <SDL_audio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace engine {

namespace {

template <typename Sample>
Sample readSample(const uint8_t* bytes, size_t index) {
    Sample value;
    std::memcpy(&value, bytes + index * sizeof(Sample), sizeof(Sample));
    return value;
}

template <typename Sample>
void writeSample(uint8_t* bytes, size_t index, double value) {
    Sample sample;
    if constexpr (std::is_floating_point_v<Sample>) {
        sample = static_cast<Sample>(value);
    } else {
        // The value lies between two existing samples, so rounding to nearest cannot leave the
        // type's range.
        sample = static_cast<Sample>(std::lround(value));
    }
    std::memcpy(bytes + index * sizeof(Sample), &sample, sizeof(Sample));
}

template <typename Sample>
std::vector<uint8_t> resampleFrames(const uint8_t* in, size_t bytes, int channels, double pitch) {
    const size_t frameBytes = sizeof(Sample) * static_cast<size_t>(channels);
    // A trailing partial frame is dropped; less than one whole frame gives an empty result.
    const size_t inFrames = bytes / frameBytes;
    if (inFrames == 0) return {};
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(std::floor(inFrames / pitch)));
    std::vector<uint8_t> out(outFrames * frameBytes);
    for (size_t frame = 0; frame < outFrames; ++frame) {
        const double position = frame * pitch;
        // At pitch 0.5, four frames become eight and the last sits at 3.5; both indexes clamp to
        // 3, so the final frame is held instead of reading past the end.
        const size_t first = std::min(static_cast<size_t>(position), inFrames - 1);
        const size_t second = std::min(first + 1, inFrames - 1);
        const double fraction = position - static_cast<double>(first);
        for (int channel = 0; channel < channels; ++channel) {
            const double a = readSample<Sample>(in, first * channels + channel);
            const double b = readSample<Sample>(in, second * channels + channel);
            writeSample<Sample>(out.data(), frame * channels + channel, a + (b - a) * fraction);
        }
    }
    return out;
}

}  // namespace

std::vector<uint8_t> resampleForPitch(const uint8_t* samples, size_t bytes, uint16_t format, int channels,
                                      float pitch) {
    std::vector<uint8_t> unchanged(samples, samples + bytes);
    // Must precede the switch: zero channels would make the frame size zero, and the frame count
    // divides by it.
    if (!std::isfinite(pitch) || pitch <= 0 || pitch == 1.0f || channels <= 0) return unchanged;
    switch (format) {
        case AUDIO_U8:
            return resampleFrames<uint8_t>(samples, bytes, channels, pitch);
        case AUDIO_S8:
            return resampleFrames<int8_t>(samples, bytes, channels, pitch);
        // The SYS formats use the machine's byte order, which the raw copies rely on; the opposite
        // order falls to default.
        case AUDIO_S16SYS:
            return resampleFrames<int16_t>(samples, bytes, channels, pitch);
        case AUDIO_S32SYS:
            return resampleFrames<int32_t>(samples, bytes, channels, pitch);
        case AUDIO_F32SYS:
            return resampleFrames<float>(samples, bytes, channels, pitch);
        default:
            return unchanged;
    }
}

}  // namespace engine
