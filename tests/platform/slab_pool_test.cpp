// Where the pool puts objects: on whole cache lines, apart, and again in the same ascending order
// once everything before was freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/object.h"
#include "platform/slab_pool.h"
#include "platform/widgets.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::SlabPool;

uintptr_t Address(const void* p) {
  return reinterpret_cast<uintptr_t>(p);
}

TEST(SlabPoolTest, ObjectsTakeWholeLinesAndNeverOverlap) {
  struct Case {
    size_t size;
    size_t count;  // enough of the small ones to fill more than one slab
  };
  for (const Case& c : {Case{1, 3000}, Case{64, 2000}, Case{65, 1500}, Case{1744, 100},
                        Case{SlabPool::kLargest, 40}, Case{SlabPool::kLargest + 1, 10}}) {
    SCOPED_TRACE(c.size);
    std::vector<char*> blocks;
    for (size_t i = 0; i < c.count; ++i) {
      auto* p = static_cast<char*>(SlabPool::allocate(c.size));
      std::memset(p, static_cast<int>(i & 0xff), c.size);
      blocks.push_back(p);
    }
    if (SlabPool::enabled() && c.size <= SlabPool::kLargest) {
      for (char* p : blocks) EXPECT_EQ(Address(p) % 64, 0u);
    }
    std::vector<char*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
      ASSERT_GE(Address(sorted[i]) - Address(sorted[i - 1]), c.size) << "blocks overlap";
    for (size_t i = 0; i < blocks.size(); ++i)
      ASSERT_EQ(blocks[i][c.size - 1], static_cast<char>(i & 0xff)) << "a block was written over";
    for (char* p : blocks) SlabPool::deallocate(p, c.size);
  }
}

TEST(SlabPoolTest, FreedSlotsAreTakenLowestFirst) {
  if (!SlabPool::enabled()) GTEST_SKIP() << "the sanitizer build leaves objects to the allocator";
  constexpr size_t kSize = 200;  // a size nothing else in the tests allocates from the pool
  std::vector<void*> first;
  for (int i = 0; i < 300; ++i) first.push_back(SlabPool::allocate(kSize));
  // Freed in the order made, as a scene clear does; the next scene lands where the last one was.
  for (void* p : first) SlabPool::deallocate(p, kSize);
  std::vector<void*> again;
  for (int i = 0; i < 300; ++i) again.push_back(SlabPool::allocate(kSize));
  EXPECT_EQ(again, first);
  // A hole in the middle is filled before anything above it.
  SlabPool::deallocate(again[120], kSize);
  SlabPool::deallocate(again[7], kSize);
  EXPECT_EQ(SlabPool::allocate(kSize), again[7]);
  EXPECT_EQ(SlabPool::allocate(kSize), again[120]);
  for (void* p : again) SlabPool::deallocate(p, kSize);
}

struct PooledSceneTest : ::testing::Test, testing_support::EngineFixture {};

TEST_F(PooledSceneTest, ComponentsOfOneKindFollowTheOrderTheyWereMadeIn) {
  if (!engine::SlabPool::enabled()) GTEST_SKIP() << "the sanitizer build leaves objects alone";
  std::vector<engine::Image*> images;
  for (int i = 0; i < 20; ++i)
    images.push_back(world->create_object("timer")->add_component<engine::Image>());
  for (size_t i = 1; i < images.size(); ++i) EXPECT_LT(images[i - 1], images[i]);
  for (engine::Image* image : images) EXPECT_EQ(Address(image) % 64, 0u);
}

}  // namespace
