#include "device/word_fill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "device/vector_support.h"

namespace {

// Runs the fills with no wider instructions than widest while it lives.
class VectorLimit {
 public:
  explicit VectorLimit(VectorWidth widest) : before_(LimitVectors(widest)) {}
  ~VectorLimit() { LimitVectors(before_); }
  VectorLimit(const VectorLimit&) = delete;
  VectorLimit& operator=(const VectorLimit&) = delete;

 private:
  VectorWidth before_;
};

// The rectangle filled one word at a time, everything else left as it was.
template <typename Word>
std::vector<Word> FilledByHand(std::vector<Word> buffer, uint32_t width, int32_t left, int32_t top,
                               int32_t right, int32_t bottom, Word value) {
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < right; ++x) buffer[static_cast<size_t>(y) * width + x] = value;
  }
  return buffer;
}

// Rectangles that start and end on every alignment, span whole rows (one run) or parts of them, and
// are narrower than one store of each width.
template <typename Word>
void ExpectEveryWidthFillsLikeByHand(Word value) {
  constexpr uint32_t kWidth = 83;
  constexpr int32_t kHeight = 7;
  struct Box {
    int32_t left, top, right, bottom;
  };
  const Box boxes[] = {{0, 0, 83, 7}, {0, 2, 83, 5},  {1, 1, 2, 6},   {3, 0, 20, 7},
                       {5, 3, 80, 4}, {16, 1, 33, 7}, {40, 0, 83, 1}, {7, 2, 7, 5}};
  std::vector<Word> untouched(kWidth * kHeight);
  for (size_t i = 0; i < untouched.size(); ++i) untouched[i] = static_cast<Word>(i * 2654435761u);
  for (VectorWidth widest : {VectorWidth::kScalar, VectorWidth::kSse2, VectorWidth::kAvx2}) {
    const VectorLimit limit(widest);
    ASSERT_LE(static_cast<int>(UsableVectors()), static_cast<int>(widest));
    for (const Box& b : boxes) {
      // Every starting address of the buffer's words, so that the wide stores meet every misalignment.
      for (size_t shift = 0; shift < 32 / sizeof(Word); ++shift) {
        std::vector<Word> padded(untouched.size() + shift);
        std::copy(untouched.begin(), untouched.end(), padded.begin() + static_cast<ptrdiff_t>(shift));
        FillRectangle(padded.data() + shift, kWidth, b.left, b.top, b.right, b.bottom, value);
        const std::vector<Word> filled(padded.begin() + static_cast<ptrdiff_t>(shift), padded.end());
        ASSERT_EQ(filled, FilledByHand(untouched, kWidth, b.left, b.top, b.right, b.bottom, value))
            << "width " << static_cast<int>(widest) << ", box " << b.left << "," << b.top << "," << b.right
            << "," << b.bottom << ", shift " << shift;
      }
    }
  }
}

// The scalar, SSE2 and AVX2 fills, whatever the machine offers of them, write exactly their rectangle.
TEST(WordFill, EveryVectorWidthFillsExactlyTheRectangle) {
  ExpectEveryWidthFillsLikeByHand<uint32_t>(0xFF336699u);
  ExpectEveryWidthFillsLikeByHand<uint16_t>(0xBEEF);
}

}  // namespace
