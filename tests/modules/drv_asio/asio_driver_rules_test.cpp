// SPDX-License-Identifier: GPL-3.0-or-later
/* The ASIO driver's vector size choices for each kind of granularity, with at most 32 of
   them, and its stop handshake: the third switch after a request acknowledges it. */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "modules/drv_asio/asio_stop.h"
#include "modules/drv_asio/asio_vschoices.h"

namespace asio_driver_rules_test {

namespace {

std::vector<int32_t> choices(asio_vschoices::Sizes s, bool limited)
{
    int32_t room[asio_vschoices::most] = {};
    int32_t n = asio_vschoices::choices(s, limited, room);
    return std::vector<int32_t>(room, room + n);
}

std::vector<int32_t> grid(int32_t first, int32_t step, int32_t count)
{
    std::vector<int32_t> v;
    for (int32_t i = 0; i < count; ++i) v.push_back(first + i * step);
    return v;
}

TEST(AsioVsChoices, EachGranularity)
{
    struct Case {
        asio_vschoices::Sizes sizes;
        bool limited;
        std::vector<int32_t> want;
    } cases[] = {
        {{64, 2048, 256, -1}, true, {256}},
        {{64, 2048, 256, 0}, false, {256}},
        {{64, 2048, 256, -1}, false, {64, 128, 256, 512, 1024, 2048}},
        {{48, 1000, 96, -1}, false, {48, 96, 192, 384, 768}},
        {{1, 2147483647, 4, -1}, false, grid(0, 0, 0)},  // filled below: 31 powers of two
        {{64, 2048, 200, 8}, false, grid(72, 64, 31)},   // step 64: 1984 / 64 = 31
        {{64, 512, 128, 64}, false, grid(64, 64, 8)},
        {{100, 100, 100, 4}, false, {100}},
        {{64, 2048, 256, -2}, false, {}},
    };
    for (int32_t i = 0; i < 31; ++i) cases[4].want.push_back(1 << i);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.sizes.minimum) + " " + std::to_string(c.sizes.maximum) +
                     " " + std::to_string(c.sizes.granularity));
        std::vector<int32_t> got = choices(c.sizes, c.limited);
        EXPECT_EQ(c.want, got);
        EXPECT_LE(got.size(), 32u);
    }
}

// A fine grid is made coarser until fewer than 32 steps span the sizes; the preferred size
// stays on it.
TEST(AsioVsChoices, TheGridHoldsThePreferredSizeAndAtMost32)
{
    for (int32_t g : {1, 3, 16, 100}) {
        for (int32_t preferred : {32, 333, 4000}) {
            SCOPED_TRACE(std::to_string(g) + " " + std::to_string(preferred));
            std::vector<int32_t> got = choices({32, 4096, preferred, g}, false);
            ASSERT_FALSE(got.empty());
            EXPECT_LE(got.size(), 32u);
            int32_t step = got.size() > 1 ? got[1] - got[0] : 0;
            EXPECT_EQ(0, step % g);
            EXPECT_LT((4096 - 32) / step, 32);
            EXPECT_EQ(0, (preferred - got[0]) % step);
            EXPECT_LE(got.back(), 4096);
        }
    }
}

TEST(AsioStop, TheThirdSwitchAcknowledgesAndTheCountStartsAgain)
{
    asio_stop::Countdown countdown;
    for (int32_t request = 0; request < 2; ++request) {
        EXPECT_FALSE(countdown.tick());
        EXPECT_FALSE(countdown.tick());
        EXPECT_TRUE(countdown.tick());
    }
    EXPECT_FALSE(countdown.tick());
    EXPECT_FALSE(countdown.tick());
    EXPECT_TRUE(countdown.tick());
}

}  // namespace

}  // namespace asio_driver_rules_test
