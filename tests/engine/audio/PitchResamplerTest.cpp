// Pitch by resampling: a higher pitch gives fewer frames read further apart,
// a lower one more frames interpolated between neighbours; channels stay apart.
#include <gtest/gtest.h>

#include <SDL_audio.h>

#include <cstring>
#include <vector>

#include "engine/audio/PitchResampler.h"

namespace {

// Copying with memcpy instead of casting the pointer keeps clear of alignment and aliasing rules;
// it needs a trivially copyable Sample.
template <typename Sample>
std::vector<uint8_t> bytesOf(const std::vector<Sample>& samples) {
    std::vector<uint8_t> bytes(samples.size() * sizeof(Sample));
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

template <typename Sample>
std::vector<Sample> samplesOf(const std::vector<uint8_t>& bytes) {
    // The division rounds down, so bytes that do not fill a whole sample are dropped.
    std::vector<Sample> samples(bytes.size() / sizeof(Sample));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(Sample));
    return samples;
}

TEST(PitchResamplerTest, MonoRampAtSeveralPitches) {
    struct Case {
        float pitch;
        std::vector<int16_t> expected;
    };
    const std::vector<int16_t> ramp{0, 100, 200, 300, 400, 500, 600, 700};
    // Pitch 2 reads positions 0, 2, 4 and 6 of the ramp. Pitch 0.5 reads 0, 0.5, 1 and so on up to
    // 7.5, which gives 16 frames; 7.5 has no right neighbour, so the last sample, 700, is
    // repeated.
    const std::vector<Case> cases = {
        {2.0f, {0, 200, 400, 600}},
        {0.5f, {0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 700}},
        {1.0f, ramp},
        {0.0f, ramp},   // not a pitch: left alone
        {-2.0f, ramp},  // likewise
    };
    const std::vector<uint8_t> input = bytesOf(ramp);
    for (const Case& c : cases) {
        const auto output = engine::resampleForPitch(input.data(), input.size(), AUDIO_S16SYS, 1, c.pitch);
        EXPECT_EQ(samplesOf<int16_t>(output), c.expected) << "pitch " << c.pitch;
    }
}

TEST(PitchResamplerTest, StereoChannelsStayApartInEveryFormat) {
    const std::vector<float> stereo{0.0f, 1.0f, 0.5f, -1.0f, 1.0f, 0.0f, 0.25f, 0.5f};
    const std::vector<uint8_t> floats = bytesOf(stereo);
    // The four frames are (0, 1), (0.5, -1), (1, 0) and (0.25, 0.5). Pitch 2 keeps the first and
    // third whole; stepping by samples instead of frames would mix left with right.
    const auto faster = engine::resampleForPitch(floats.data(), floats.size(), AUDIO_F32SYS, 2, 2.0f);
    EXPECT_EQ(samplesOf<float>(faster), (std::vector<float>{0.0f, 1.0f, 1.0f, 0.0f}));

    // Two frames become four. The one halfway is (50, 205), each channel averaged with its own
    // neighbour, and the last frame is held because nothing follows it.
    const std::vector<uint8_t> unsignedBytes{0, 255, 100, 155};
    const auto slower =
        engine::resampleForPitch(unsignedBytes.data(), unsignedBytes.size(), AUDIO_U8, 2, 0.5f);
    EXPECT_EQ(slower, (std::vector<uint8_t>{0, 255, 50, 205, 100, 155, 100, 155}));

    // The conditional below picks the byte order this machine does not use, so the case tests a
    // foreign format on either kind of host.
    const std::vector<uint8_t> bigEndian = bytesOf(std::vector<int16_t>{1, 2, 3, 4});
    EXPECT_EQ(engine::resampleForPitch(bigEndian.data(), bigEndian.size(),
                                       AUDIO_S16MSB == AUDIO_S16SYS ? AUDIO_S16LSB : AUDIO_S16MSB, 1, 2.0f),
              bigEndian)
        << "a format it cannot read is left alone";
}

TEST(PitchResamplerTest, EmptyAndSingleFrameInputs) {
    // A null pointer is accepted together with size 0.
    EXPECT_TRUE(engine::resampleForPitch(nullptr, 0, AUDIO_S16SYS, 2, 2.0f).empty());
    // At pitch 3 one frame would shrink to a third of a frame, but a non-empty input still yields
    // one. At 0.5 it yields two, both copies of the only frame there is.
    const std::vector<uint8_t> one = bytesOf(std::vector<int16_t>{42});
    EXPECT_EQ(samplesOf<int16_t>(engine::resampleForPitch(one.data(), one.size(), AUDIO_S16SYS, 1, 3.0f)),
              std::vector<int16_t>{42});
    EXPECT_EQ(samplesOf<int16_t>(engine::resampleForPitch(one.data(), one.size(), AUDIO_S16SYS, 1, 0.5f)),
              (std::vector<int16_t>{42, 42}));
}

}  // namespace
