// SPDX-License-Identifier: GPL-3.0-or-later
/* Answers the kernel's open-file and folder dialogs in place of a person while it lives: every
   dialog asked is recorded (the open dialog's file patterns, or "folder"), and answered with the
   full name the test chose, or as cancelled. The hooks the library installed are put back
   after. Main thread. */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/object/kernel_hooks.h"

class FileDialogStandIn {
public:
    FileDialogStandIn()
        : open_hook(kernel_hooks.opendialog_choose), folder_hook(kernel_hooks.folderdialog_choose)
    {
        current() = this;
        kernel_hooks.opendialog_choose = &FileDialogStandIn::open;
        kernel_hooks.folderdialog_choose = &FileDialogStandIn::folder;
    }
    ~FileDialogStandIn()
    {
        kernel_hooks.opendialog_choose = open_hook;
        kernel_hooks.folderdialog_choose = folder_hook;
        current() = nullptr;
    }
    FileDialogStandIn(const FileDialogStandIn &) = delete;
    FileDialogStandIn &operator=(const FileDialogStandIn &) = delete;

    struct Asked {
        bool folder;
        std::vector<std::string> types;  // each code's four characters, blanks kept
        std::string patterns;
    };
    std::string chosen;       // the full name handed back; empty: cancel
    std::vector<Asked> asked; // in order

private:
    static FileDialogStandIn *&current()
    {
        static FileDialogStandIn *one = nullptr;
        return one;
    }
    static int32_t answer(char *fullname, size_t size)
    {
        const std::string &chosen = current()->chosen;
        if (chosen.empty()) return 1;
        std::snprintf(fullname, size, "%s", chosen.c_str());
        return 0;
    }
    static int32_t open(const t_fourcc *types, int16_t count, const char *patterns,
                        char *fullname, size_t size)
    {
        Asked a{false, {}, patterns};
        for (int16_t i = 0; i < count; ++i) {
            const char code[] = {static_cast<char>(types[i] >> 24),
                                 static_cast<char>(types[i] >> 16),
                                 static_cast<char>(types[i] >> 8), static_cast<char>(types[i])};
            a.types.emplace_back(code, 4);
        }
        current()->asked.push_back(a);
        return answer(fullname, size);
    }
    static int32_t folder(char *fullname, size_t size)
    {
        current()->asked.push_back(Asked{true, {}, ""});
        return answer(fullname, size);
    }
    decltype(kernel_hooks.opendialog_choose) open_hook;
    decltype(kernel_hooks.folderdialog_choose) folder_hook;
};
