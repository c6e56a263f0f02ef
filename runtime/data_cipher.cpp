// Record encryption of owner-protected data files (libsodium XChaCha20-Poly1305 under a keyed BLAKE2b key).
#include "runtime/data_cipher.h"

#include <sodium.h>

#include "runtime/settings.h"

namespace rt {
namespace {

// Turns an owner id and a file's salt into one key, and seals or opens single records under it.
// Derive has to succeed before Seal or Open, which both use the key as it stands. A sealed record
// is laid out as nonce, ciphertext and tag; the record number is not stored in it but
// authenticated with it, so the caller must give Open the number it gave Seal.
constexpr const char* kDefaultOwnerId = "KSTRV";

// Lowest byte first whatever the host's byte order, so the bytes match on any machine: record 258
// gives 02 01 and six zero bytes.
std::array<unsigned char, 8> RecordAd(int64_t record) {
  std::array<unsigned char, 8> ad{};
  auto value = static_cast<uint64_t>(record);
  for (auto& byte : ad) { byte = static_cast<unsigned char>(value & 0xFF); value >>= 8; }
  return ad;
}

}  // namespace

std::string OwnerId() {
  std::string id = Config().Lookup("KVOwner");
  return id.empty() ? kDefaultOwnerId : id;
}

RecordCipher::~RecordCipher() { sodium_memzero(key_.data(), key_.size()); }

std::string RecordCipher::NewSalt() {
  std::string salt(kSaltSize, '\0');
  if (sodium_init() >= 0) randombytes_buf(salt.data(), salt.size());
  return salt;
}

bool RecordCipher::Derive(std::string_view owner_id, std::string_view salt) {
  // The owner id is a short setting with a public default: a memory-hard derivation would only slow
  // every start of every station. The file's random salt keys the hash, so each file gets its own key.
  static_assert(kSaltSize >= crypto_generichash_KEYBYTES_MIN && kSaltSize <= crypto_generichash_KEYBYTES_MAX);
  static_assert(sizeof key_ == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
  if (sodium_init() < 0 || salt.size() != kSaltSize) return false;
  return crypto_generichash(key_.data(), key_.size(), reinterpret_cast<const unsigned char*>(owner_id.data()),
                            owner_id.size(), reinterpret_cast<const unsigned char*>(salt.data()), salt.size()) == 0;
}

std::string RecordCipher::Seal(std::string_view plain, int64_t record) const {
  constexpr size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  // 24 + plain + 16 bytes: a 100-byte record seals to 140.
  std::string sealed(kNonce + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  // A fresh nonce for each call: reusing one under the same key would break the encryption.
  randombytes_buf(out, kNonce);
  const auto ad = RecordAd(record);
  unsigned long long length = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(out + kNonce, &length,
                                             reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                                             ad.data(), ad.size(), nullptr, out, key_.data());
  sealed.resize(kNonce + length);
  return sealed;
}

std::optional<std::string> RecordCipher::Open(std::string_view sealed, int64_t record) const {
  constexpr size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  constexpr size_t kTag = crypto_aead_xchacha20poly1305_ietf_ABYTES;
  // Guards the subtraction below, which would wrap for shorter input; exactly 40 bytes passes and
  // can hold an empty record.
  if (sealed.size() < kNonce + kTag) return std::nullopt;
  const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
  std::string plain(sealed.size() - kNonce - kTag, '\0');
  const auto ad = RecordAd(record);
  unsigned long long length = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr,
                                                 in + kNonce, sealed.size() - kNonce, ad.data(), ad.size(), in,
                                                 key_.data()) != 0) {
    return std::nullopt;
  }
  plain.resize(length);
  return plain;
}

}  // namespace rt
