// ARJ header reader: whether an ARJ archive holds an entry of a given name.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {

// 1 when an entry's name (bit 7 cleared for archives made on other hosts, "/" turned into "\")
// equals wanted byte for byte; 0 when it does not, or when the archive cannot be opened or walked.
// A name ending in "." loses the dot; a name without an extension gets ".ARJ".
int16_t FindFileInArjArchive(const char* archive, const char* wanted);

// As FindFileInArjArchive, but the names are compared ignoring ASCII letter case; the entry's own
// name (as the comparison saw it) is copied into stored, at most stored_size - 1 characters.
int16_t FindFileInArjArchiveAnyCase(const char* archive, const char* wanted, char* stored, size_t stored_size);

// Hands every entry's name (converted as above) in archive order to visit until it returns true;
// 1 when it did, 0 when the walk ended first or the archive cannot be opened or walked.
int16_t VisitArjEntries(const char* archive, bool (*visit)(const char* name, void* context), void* context);

}  // namespace kv
