// SPDX-License-Identifier: GPL-3.0-or-later
/* Object tests that need logical time: the table fixture with a time the test moves
   (support/test_time.h). */
#pragma once

#include "support/message_fixture.h"
#include "support/test_time.h"

namespace clocked_fixture {

class ClockedObjectTest : public message_fixture::ObjectTableTest, protected TestTime {
protected:
    void SetUp() override
    {
        start_time();
        ObjectTableTest::SetUp();
    }
    void TearDown() override
    {
        ObjectTableTest::TearDown();
        stop_time();
    }
};

}  // namespace clocked_fixture
