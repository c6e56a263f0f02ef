// Test helper: LHA archives of "-lh1-" members (adaptive Huffman coding, as early LHA versions packed).
#include "tests/support/lh1_encoder.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

#include "tools/common/lha_stored_member.h"

namespace kvtest {
namespace {

// The tree of 314 leaves (256 bytes and 58 match lengths) kept with the sibling property: the
// nodes sorted by frequency, siblings side by side, the root last. An update swaps a node whose
// count grew past the next with the last node of the same count.
class AdaptiveTree {
 public:
  static constexpr int kLeaves = 314;
  static constexpr int kNodes = 2 * kLeaves - 1;
  static constexpr int kRoot = kNodes - 1;

  AdaptiveTree() {
    for (int i = 0; i < kLeaves; ++i) {
      freq_[i] = 1;
      son_[i] = i + kNodes;
      parent_[i + kNodes] = i;
    }
    for (int i = 0, j = kLeaves; j <= kRoot; i += 2, ++j) {
      freq_[j] = freq_[i] + freq_[i + 1];
      son_[j] = i;
      parent_[i] = parent_[i + 1] = j;
    }
    freq_[kNodes] = 0xFFFF;  // a guard above every count
    parent_[kRoot] = 0;
  }

  // The code of a leaf, root first: an odd node is the second of its pair.
  std::vector<bool> Code(int leaf) const {
    std::vector<bool> bits;
    for (int node = parent_[leaf + kNodes]; node != kRoot; node = parent_[node]) bits.insert(bits.begin(), node & 1);
    return bits;
  }

  void Update(int leaf) {
    if (freq_[kRoot] == kMaxCount) Rebuild();
    int c = parent_[leaf + kNodes];
    do {
      const uint32_t k = ++freq_[c];
      int l = c + 1;
      if (k > freq_[l]) {
        while (k > freq_[++l]) {
        }
        --l;
        freq_[c] = freq_[l];
        freq_[l] = k;
        const int i = son_[c];
        parent_[i] = l;
        if (i < kNodes) parent_[i + 1] = l;
        const int j = son_[l];
        son_[l] = i;
        parent_[j] = c;
        if (j < kNodes) parent_[j + 1] = c;
        son_[c] = j;
        c = l;
      }
    } while ((c = parent_[c]) != 0);
  }

 private:
  static constexpr uint32_t kMaxCount = 0x8000;

  // At the root's count limit: the leaves keep half their counts (rounded up) and the tree is
  // joined anew, each new node put after the last node of a count not above its own.
  void Rebuild() {
    int j = 0;
    for (int i = 0; i < kNodes; ++i) {
      if (son_[i] >= kNodes) {
        freq_[j] = (freq_[i] + 1) / 2;
        son_[j] = son_[i];
        ++j;
      }
    }
    for (int i = 0, j = kLeaves; j < kNodes; i += 2, ++j) {
      const uint32_t f = freq_[i] + freq_[i + 1];
      int k = j - 1;
      while (f < freq_[k]) --k;
      ++k;
      for (int m = j; m > k; --m) {
        freq_[m] = freq_[m - 1];
        son_[m] = son_[m - 1];
      }
      freq_[k] = f;
      son_[k] = i;
    }
    for (int i = 0; i < kNodes; ++i) {
      const int k = son_[i];
      if (k >= kNodes) {
        parent_[k] = i;
      } else {
        parent_[k] = parent_[k + 1] = i;
      }
    }
  }

  std::array<uint32_t, kNodes + 1> freq_{};
  std::array<int, kNodes + kLeaves> parent_{};
  std::array<int, kNodes> son_{};
};

}  // namespace

std::string Lh1Compress(const std::string& data) {
  AdaptiveTree tree;
  std::string out;
  int used = 0;  // bits of the last byte, taken from its high end first
  for (unsigned char c : data) {
    for (bool bit : tree.Code(c)) {
      if (used == 0) out += '\0';
      if (bit) out.back() = static_cast<char>(out.back() | 0x80 >> used);
      used = (used + 1) % 8;
    }
    tree.Update(c);
  }
  return out;
}

void MakeLh1Archive(const std::string& host_path, const ArchiveMembers& members) {
  std::string archive;
  for (const auto& [name, data] : members) archive += lha::PackedMember("-lh1-", name, Lh1Compress(data), data, kArchiveDosDate, kArchiveDosTime);
  archive += '\0';
  std::ofstream(host_path, std::ios::binary) << archive;
}

}  // namespace kvtest
