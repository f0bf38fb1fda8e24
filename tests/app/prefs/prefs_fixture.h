// SPDX-License-Identifier: GPL-3.0-or-later
/* A fresh preferences folder for each test (ZOL_HOME), with the preferences file's state put
   back afterwards: what was read is forgotten, the start-up defaults set again and pending
   writes run into the test's own folder before it goes. */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/prefs/preferences_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/sched/queue_internal.h"

class PrefsFolder : public TempHomeTest {
protected:
    void SetUp() override
    {
        sched_dequeue();  // a write queued before the test goes where it was meant to
        TempHomeTest::SetUp();
    }
    void TearDown() override
    {
        sched_dequeue();
        TempHomeTest::TearDown();
    }
    std::string text(const std::string &name) const { return file_contents(home.at(name)); }
    bool has(const std::string &name) const { return !text(name).empty(); }
};
