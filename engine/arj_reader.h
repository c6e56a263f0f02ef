// ARJ header reader: whether an ARJ archive holds an entry of a given name.
#pragma once

#include <cstdint>

namespace kv {

// 1 when an entry's name (bit 7 cleared for archives made on other hosts, "/" turned into "\")
// equals wanted byte for byte; 0 when it does not, or when the archive cannot be opened or walked.
// A name ending in "." loses the dot; a name without an extension gets ".ARJ".
int16_t FindFileInArjArchive(const char* archive, const char* wanted);

}  // namespace kv
