// Large-page memory: aligned, zeroed and writable for every size, on large pages where the system has
// them, given back whole, and refused (not faked) when nothing can be mapped.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "device/page_memory.h"

namespace {

constexpr size_t kMiB = size_t{1} << 20;

bool Mapped(const void* pages, size_t bytes) {
  std::vector<unsigned char> resident((bytes + 4095) / 4096);
  return ::mincore(const_cast<void*>(pages), bytes, resident.data()) == 0;
}

// A field of /proc/self/status in kB ("VmSize"), or -1.
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// The AnonHugePages of the mapping that holds address, in kB, or -1.
long LargePagesKbAt(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    const size_t dash = line.find('-');
    const size_t space = line.find(' ');
    if (dash != std::string::npos && space != std::string::npos && dash < space &&
        line.find_first_not_of("0123456789abcdef") == dash) {
      const uintptr_t start = std::stoull(line.substr(0, dash), nullptr, 16);
      const uintptr_t end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
      inside = start <= at && at < end;
    } else if (inside && line.rfind("AnonHugePages:", 0) == 0) {
      return std::stol(line.substr(14));
    }
  }
  return -1;
}

// True when the system hands out large pages to memory that asks for them.
bool LargePagesOffered() {
  std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(enabled, modes);
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

TEST(PageMemory, EverySizeIsAlignedZeroedWritableAndGivenBack) {
  // Less than a page, a frame of 800 x 600, one page, just over one (the tail on small pages), and a
  // tail that fills most of its page.
  for (const size_t bytes : {size_t{100}, size_t{800 * 600 * 4}, 2 * kMiB, 2 * kMiB + 4, 4 * kMiB - 4096}) {
    SCOPED_TRACE(bytes);
    auto* pages = static_cast<uint8_t*>(MapLargePages(bytes));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pages) % kLargePageBytes, 0u);
    EXPECT_TRUE(Mapped(pages, bytes));
    size_t nonZero = 0;
    for (size_t i = 0; i < bytes; i += 512) nonZero += pages[i] != 0;
    EXPECT_EQ(nonZero + pages[bytes - 1], 0u);
    pages[0] = 1;
    pages[bytes - 1] = 2;
    EXPECT_EQ(pages[0] + pages[bytes - 1], 3);
    UnmapLargePages(pages, bytes);
    EXPECT_FALSE(Mapped(pages, bytes));
  }
  UnmapLargePages(nullptr, kMiB);  // nothing to give back
}

TEST(PageMemory, MappingAndUnmappingLeavesNoAddressSpaceBehind) {
  // The slack mapped to find an aligned start is given back at once, and the tail with the rest.
  const long before = StatusKb("VmSize");
  ASSERT_GT(before, 0);
  for (int i = 0; i < 64; ++i) UnmapLargePages(MapLargePages(2 * kMiB + 4), 2 * kMiB + 4);
  EXPECT_LT(StatusKb("VmSize") - before, 2048);
}

TEST(PageMemory, TouchedMemoryLiesOnLargePagesWhereTheSystemOffersThem) {
  if (!LargePagesOffered()) GTEST_SKIP() << "this system gives no large pages";
  auto* pages = static_cast<uint8_t*>(MapLargePages(2 * kMiB));
  ASSERT_NE(pages, nullptr);
  for (size_t i = 0; i < 2 * kMiB; i += 4096) pages[i] = 1;
  EXPECT_GE(LargePagesKbAt(pages), 2048);
  UnmapLargePages(pages, 2 * kMiB);
}

TEST(PageMemory, WithoutLargePagesTheMemoryServesOnOrdinaryOnes) {
  // Large pages switched off for this process while the memory is mapped and touched, as a system may
  // have them off for all.
  ASSERT_EQ(::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0), 0);
  auto* pages = static_cast<uint8_t*>(MapLargePages(2 * kMiB));
  if (pages != nullptr) {
    for (size_t i = 0; i < 2 * kMiB; i += 4096) pages[i] = static_cast<uint8_t>(i >> 12);
  }
  const long largeKb = pages != nullptr ? LargePagesKbAt(pages) : -1;
  ASSERT_EQ(::prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0), 0);
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages[2 * kMiB - 4096], static_cast<uint8_t>(511));
  EXPECT_EQ(largeKb, 0);
  UnmapLargePages(pages, 2 * kMiB);
}

TEST(PageMemory, MemoryThatCannotBeMappedIsRefused) {
  EXPECT_EQ(MapLargePages(size_t{1} << 60), nullptr);
  LargePageAllocator<uint32_t> allocator;
  EXPECT_THROW(static_cast<void>(allocator.allocate(size_t{1} << 58)), std::bad_alloc);
}

TEST(PageMemory, AVectorOfAFrameLiesOnLargePagesAndASmallOneOnTheHeap) {
  EXPECT_FALSE(WorthLargePages(kLargePageBytes / 2));
  EXPECT_TRUE(WorthLargePages(kLargePageBytes / 4 * 3));
  std::vector<uint32_t, LargePageAllocator<uint32_t>> frame(800 * 600, 0xFF000000u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(frame.data()) % kLargePageBytes, 0u);
  EXPECT_EQ(frame.back(), 0xFF000000u);
  std::vector<uint32_t, LargePageAllocator<uint32_t>> small(16, 7u);
  small.resize(32, 8u);
  EXPECT_EQ(small[15] + small[31], 15u);
  frame.swap(small);
  EXPECT_EQ(frame.size(), 32u);
}

}  // namespace
