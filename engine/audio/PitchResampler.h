// Changes the pitch of decoded sound by resampling: SDL_mixer cannot play a
// chunk faster or slower, so the SDL backend keeps one resampled copy per
// (file, pitch). Linear interpolation between neighbouring frames is enough
// for short effects. Pure function; the caller owns both buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// `samples` holds interleaved frames of `channels` samples in an SDL audio
// format (AUDIO_U8, AUDIO_S8, AUDIO_S16SYS, AUDIO_S32SYS or AUDIO_F32SYS).
// Pitch 2 gives half as many frames (an octave up), 0.5 twice as many.
// Returns the input unchanged for an unsupported format or a pitch that is
// not a positive finite number.
std::vector<uint8_t> resampleForPitch(const uint8_t* samples, size_t bytes, uint16_t format, int channels,
                                      float pitch);

}  // namespace engine
