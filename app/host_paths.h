// Naming the host path beside a DOS path, so that a report says which host file or directory it means.
#pragma once

#include <string>
#include <optional>
#include <string_view>
#include <vector>

namespace kv {

// "C:\UPLOAD (/srv/bbs/UPLOAD)"; the path alone when the host path is only its plain spelling
// (drive letter dropped, "/" for "\", letter case aside) or its drive is unknown.
// A relative path is taken against the current directory.
std::string WithHostPath(std::string_view dos_path);
// The host path WithHostPath would name; nullopt when it names none.
std::optional<std::string> HostPathIfOther(std::string_view dos_path);
// The text with every full DOS path in it ("X:\" up to a blank) followed by its host path; the
// host paths named are added to hosts when it is given.
std::string WithHostPaths(std::string_view text, std::vector<std::string>* hosts = nullptr);
// The text followed by the host paths of its full DOS paths: "C:\KV_TIC File could not be opened
// (/srv/bbs/KV_TIC)", for a sentence that a path inside it would break.
std::string WithHostPathsAtEnd(std::string_view text);

}  // namespace kv
