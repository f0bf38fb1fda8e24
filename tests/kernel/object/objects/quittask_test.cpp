// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "kernel/object/objects/quittask_internal.h"
#include "support/false_restrict.h"

namespace {
namespace quittask_test {

namespace {

std::string ran;

void *record_a(void *argument)
{
    ZOL_FALSE_RESTRICT_BEGIN
    ran += "a" + std::to_string(reinterpret_cast<intptr_t>(argument));
    ZOL_FALSE_RESTRICT_END
    return nullptr;
}

void *record_b(void *argument)
{
    ZOL_FALSE_RESTRICT_BEGIN
    ran += "b" + std::to_string(reinterpret_cast<intptr_t>(argument));
    ZOL_FALSE_RESTRICT_END
    return nullptr;
}

void *arg(intptr_t n) { return reinterpret_cast<void *>(n); }

class QuitTask : public testing::Test {
protected:
    void SetUp() override
    {
        quittask_runall();  // start from an empty list
        ran.clear();
    }
};

TEST_F(QuitTask, RunsNewestFirstAndEmptiesTheList)
{
    quittask_install(reinterpret_cast<method>(record_a), arg(1));
    quittask_install(reinterpret_cast<method>(record_b), arg(2));
    quittask_install(reinterpret_cast<method>(record_a), arg(3));
    quittask_runall();
    EXPECT_EQ("a3b2a1", ran);
    ran.clear();
    quittask_runall();
    EXPECT_EQ("", ran);
}

TEST_F(QuitTask, RemoveTakesTheFirstMatchOnly)
{
    struct Case { const char *name; bool by_argument; intptr_t argument; const char *remaining; };
    const Case cases[] = {
        {"remove: newest a goes", false, 0, "b2a1"},
        {"remove2 matching argument", true, 1, "a3b2"},
        {"remove2 other argument: nothing", true, 9, "a3b2a1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        quittask_install(reinterpret_cast<method>(record_a), arg(1));
        quittask_install(reinterpret_cast<method>(record_b), arg(2));
        quittask_install(reinterpret_cast<method>(record_a), arg(3));
        if (c.by_argument) {
            quittask_remove2(reinterpret_cast<method>(record_a), arg(c.argument));
        } else {
            quittask_remove(reinterpret_cast<method>(record_a));
        }
        ran.clear();
        quittask_runall();
        EXPECT_EQ(c.remaining, ran);
    }
}

}  // namespace

}  // namespace quittask_test
}  // namespace
