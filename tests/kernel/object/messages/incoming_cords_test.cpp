// SPDX-License-Identifier: GPL-3.0-or-later
/* The table of cords into receivers: every cord noted and not forgotten is taken back exactly
   once, whatever the number of receivers, of cords per receiver and of cords forgotten among
   them, as entries are packed into runs and moved back when one before them leaves, and
   whether or not a receiver's cords outnumber what its filter counts. The table
   never reads the objects, so receivers and outlets here are distinct addresses. */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kernel/object/messages/incoming_cords.h"

namespace {
namespace incoming_cords_test {

namespace {

struct Case {
    int receivers;
    int cords_each;
    int forget_every;  // 0: none; else every n-th cord of a receiver is forgotten
};

const Case cases[] = {
    {1, 1, 0},      {1, 60, 0},    {1, 60, 2},   {7, 9, 3},
    {3000, 1, 0},   {3000, 1, 1},  {800, 4, 2},  {200, 25, 5},
    // More cords into one receiver than its filter counts: past its top the count stays put.
    {1, 300, 0},    {1, 300, 3},   {2, 400, 7},
};

t_outlet *outlet_at(std::vector<char> &outlets, size_t i)
{
    return reinterpret_cast<t_outlet *>(outlets.data() + i * 16);
}

TEST(IncomingCords, EveryCordNotedAndKeptIsTakenOnce)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.receivers << " receivers, " << c.cords_each
                                        << " cords each, forgetting every " << c.forget_every);
        const auto count = static_cast<size_t>(c.receivers);
        const auto each = static_cast<size_t>(c.cords_each);
        std::vector<char> receivers(count * 16);
        std::vector<char> outlets(count * each * 16);
        for (size_t r = 0; r < count; ++r) {
            for (size_t k = 0; k < each; ++k) {
                t_outlet *from = outlet_at(outlets, r * each + k);
                ASSERT_TRUE(incoming_cords_note(&receivers[r * 16], from));
            }
        }
        for (size_t r = 0; r < count && c.forget_every; ++r) {
            for (size_t k = 0; k < each; k += static_cast<size_t>(c.forget_every))
                incoming_cords_forget(&receivers[r * 16], outlet_at(outlets, r * each + k));
        }
        for (size_t r = 0; r < count; ++r) {
            std::vector<t_outlet *> expected;
            for (size_t k = 0; k < each; ++k) {
                if (c.forget_every && k % static_cast<size_t>(c.forget_every) == 0) continue;
                expected.push_back(outlet_at(outlets, r * each + k));
            }
            std::vector<t_outlet *> taken;
            while (t_outlet *from = incoming_cords_take(&receivers[r * 16])) {
                taken.push_back(from);
                ASSERT_LE(taken.size(), each);
            }
            std::sort(expected.begin(), expected.end());
            std::sort(taken.begin(), taken.end());
            EXPECT_EQ(expected, taken) << "receiver " << r;
        }
    }
}

TEST(IncomingCords, ForgettingACordNeverNotedChangesNothing)
{
    char receiver[16] = {};
    char outlets[3][16] = {};
    auto *kept = reinterpret_cast<t_outlet *>(outlets[0]);
    ASSERT_TRUE(incoming_cords_note(receiver, kept));
    incoming_cords_forget(receiver, reinterpret_cast<t_outlet *>(outlets[1]));
    incoming_cords_forget(outlets[2], kept);
    incoming_cords_forget(receiver, nullptr);
    EXPECT_EQ(kept, incoming_cords_take(receiver));
    EXPECT_EQ(nullptr, incoming_cords_take(receiver));
}

}  // namespace

}  // namespace incoming_cords_test
}  // namespace
