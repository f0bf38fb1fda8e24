// SPDX-License-Identifier: GPL-3.0-or-later
/* The windows hear "processactive" once per change of the process going behind another
   program's window or coming back, never on focus changes that change nothing. */
#include <gtest/gtest.h>

#include <vector>

#include "app/shell/processactive.h"

namespace { namespace processactive_test {

std::vector<t_atom_long> heard;

void record(t_atom_long active)
{
    heard.push_back(active);
}

struct Recording {
    void (*was)(t_atom_long) = processactive_broadcast_hook;
    Recording()
    {
        processactive_foregroundchanged(1);
        heard.clear();
        processactive_broadcast_hook = record;
    }
    ~Recording()
    {
        processactive_foregroundchanged(1);
        processactive_broadcast_hook = was;
    }
};

TEST(ProcessActive, OnlyChangesAreBroadcast)
{
    struct Case {
        std::vector<int32_t> foreground;
        std::vector<t_atom_long> broadcasts;
        int32_t background_after;
    } cases[] = {
        {{1, 1, 1}, {}, 0},
        {{0}, {0}, 1},
        {{0, 0, 0}, {0}, 1},
        {{0, 1}, {0, 1}, 0},
        {{0, 0, 1, 1, 0}, {0, 1, 0}, 1},
    };
    for (const Case &c : cases) {
        Recording r;
        for (int32_t f : c.foreground) processactive_foregroundchanged(f);
        EXPECT_EQ(c.broadcasts, heard);
        EXPECT_EQ(c.background_after, processactive_inbackground());
    }
}

} }  // namespace processactive_test, namespace
