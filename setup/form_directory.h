// The directories that the setup screens make for the paths the operator enters.
#pragma once

#include <string_view>

namespace kv {

// Makes the directory a stored path names, when DOS could name it: a path with wildcards, "|" or
// long names would otherwise become a host directory that no DOS path reaches. Whether it was made
// (or existed, or lies on no mapped drive) is not reported.
void MakeDirectoryIfWellFormed(std::string_view path);

}  // namespace kv
