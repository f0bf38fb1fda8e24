// SPDX-License-Identifier: GPL-3.0-or-later
/* Keeps the debugger output while it is held, to be shown later: what a test program's own
   start-up and quit write is what zolrt would say of its own run, worth reading only when a
   test fails. */
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/object/console/post_internal.h"

class HeldDebugOutput {
public:
    void hold() { debugout_sethook(keep, this); }
    void release() { debugout_sethook(nullptr, nullptr); }
    void show() const
    {
        std::scoped_lock guard(lock);
        for (const std::string &text : texts) std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }

private:
    static void keep(void *context, const char *text)
    {
        auto *held = static_cast<HeldDebugOutput *>(context);
        std::scoped_lock guard(held->lock);
        held->texts.emplace_back(text);
    }
    mutable std::mutex lock;
    std::vector<std::string> texts;
};
