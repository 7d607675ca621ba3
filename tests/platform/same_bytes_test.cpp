// The in-line text compare the frame uses: every difference found at every length.
#include <gtest/gtest.h>

#include <string>

#include "platform/same_bytes.h"

namespace {

TEST(SameBytesTest, FindsEveryDifferenceAtEveryLength) {
  for (size_t n = 0; n <= 40; ++n) {
    std::string a;
    for (size_t i = 0; i < n; ++i) a += static_cast<char>('a' + i % 26);
    std::string b = a;
    EXPECT_TRUE(engine::SameText(a, b)) << n;
    for (size_t i = 0; i < n; ++i) {
      std::string c = a;
      c[i] = static_cast<char>(c[i] ^ 0x20);
      EXPECT_FALSE(engine::SameText(a, c)) << "length " << n << " at " << i;
    }
    EXPECT_FALSE(engine::SameText(a, a + "x")) << n;
  }
}

}  // namespace
