#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumi {

// How long a sound plays, read from the file itself so that every host agrees on it without
// asking a decoder: MPEG audio by its frame headers (frames x samples per frame / sample rate,
// the encoder's information frame not counted), WAV by its data size and byte rate. Empty when
// the bytes are neither, or hold no whole frame.
std::optional<double> soundLength(std::string_view bytes);
// The same for a file; empty when it cannot be read. At most the first 16 MiB are read.
std::optional<double> soundLengthOfFile(const std::string& path);

}  // namespace lumi
