// SPDX-License-Identifier: GPL-3.0-or-later
/* A fresh preferences folder for each test (ZOL_HOME), with the preferences file's state put
   back afterwards: what was read is forgotten, the start-up defaults set again and pending
   writes run into the test's own folder before it goes. */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/preferences_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/sched/queue_internal.h"

// The files an unreadable settings file name was kept aside as ("<name>.<date>-<time>.bad"),
// sorted.
inline std::vector<std::string> kept_aside(const TempFolder &home, const std::string &name)
{
    std::vector<std::string> kept;
    const std::string suffix = ".bad";
    for (const auto &entry : std::filesystem::directory_iterator(home.path())) {
        const std::string file = entry.path().filename().string();
        if (file.size() > name.size() + 1 + suffix.size() && file.rfind(name + ".", 0) == 0 &&
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
            kept.push_back(file);
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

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
