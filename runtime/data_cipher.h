// Record encryption of owner-protected data files: a key derived from the owner id seals each record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The owner id both programs use: the setting KVOwner, else the built-in default.
std::string OwnerId();

// Sealed into every encrypted file when it is made: opening it proves the owner id.
constexpr std::string_view kOwnerCheckText = "owner id check";

class RecordCipher {
 public:
  static constexpr size_t kSaltSize = 16;

  RecordCipher() = default;
  ~RecordCipher();
  RecordCipher(const RecordCipher&) = delete;
  RecordCipher& operator=(const RecordCipher&) = delete;

  // A fresh random salt for a new file.
  static std::string NewSalt();
  // Derives the key from the owner id and the file's salt; false when the library cannot start.
  bool Derive(std::string_view owner_id, std::string_view salt);

  // Authenticated encryption bound to the record number, so records cannot be swapped unnoticed.
  std::string Seal(std::string_view plain, int64_t record) const;
  // nullopt when the key is wrong or the bytes were changed.
  std::optional<std::string> Open(std::string_view sealed, int64_t record) const;

 private:
  std::array<unsigned char, 32> key_{};
};

}  // namespace rt
