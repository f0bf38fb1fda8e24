// SPDX-License-Identifier: GPL-3.0-or-later
/* Test fixtures that give each test a fresh folder of its own. */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "kernel/files/paths/specialfolders_internal.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "zol_path.h"

// A fresh folder and its path id, for tests that read and write files by folder.
class TempFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, nullptr));
    }
    TempFolder folder;
    int16_t path = 0;
};

// ZOL_HOME (settings and data) in a fresh folder. The user's folders are worked out once, so
// they are forgotten on the way in and again once ZOL_HOME is back.
class TempHomeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(home.path().empty());
        env.set("ZOL_HOME", home.path().c_str());
        specialfolders_forget();
    }
    void TearDown() override
    {
        env.restore();
        specialfolders_forget();
    }
    TempFolder home;
    ScopedEnv env;
};
