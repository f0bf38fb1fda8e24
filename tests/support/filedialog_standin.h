// SPDX-License-Identifier: GPL-3.0-or-later
/* Answers the kernel's open-file, save and folder dialogs in place of a person while it lives: every
   dialog asked is recorded (the open dialog's file patterns, or "folder"), and answered with the
   full name the test chose, or as cancelled. The hooks the library installed are put back
   after. Main thread. */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/files/dialog_hooks.h"
#include "zol_path.h"

class FileDialogStandIn {
public:
    FileDialogStandIn()
        : open_hook(dialog_hooks.opendialog_choose), folder_hook(dialog_hooks.folderdialog_choose),
          save_hook(dialog_hooks.saveasdialog)
    {
        current() = this;
        dialog_hooks.opendialog_choose = &FileDialogStandIn::open;
        dialog_hooks.folderdialog_choose = &FileDialogStandIn::folder;
        dialog_hooks.saveasdialog = &FileDialogStandIn::save;
    }
    ~FileDialogStandIn()
    {
        dialog_hooks.opendialog_choose = open_hook;
        dialog_hooks.folderdialog_choose = folder_hook;
        dialog_hooks.saveasdialog = save_hook;
        current() = nullptr;
    }
    FileDialogStandIn(const FileDialogStandIn &) = delete;
    FileDialogStandIn &operator=(const FileDialogStandIn &) = delete;

    struct Asked {
        bool folder;
        std::vector<std::string> types;  // each code's four characters, blanks kept
        std::string patterns;
        std::string proposed;  // the save dialog's proposed name
        int16_t proposed_path = 0;  // and the folder it opens in (0: its own choice)
    };
    std::string chosen;       // the full name handed back; empty: cancel
    std::vector<Asked> asked; // in order
    t_fourcc chosen_type = 0; // the save dialog's chosen type; 0: the first offered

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
    static std::vector<std::string> codes(const t_fourcc *types, int16_t count)
    {
        std::vector<std::string> all;
        for (int16_t i = 0; i < count; ++i) {
            const char code[] = {static_cast<char>(types[i] >> 24),
                                 static_cast<char>(types[i] >> 16),
                                 static_cast<char>(types[i] >> 8), static_cast<char>(types[i])};
            all.emplace_back(code, 4);
        }
        return all;
    }
    static int32_t open(const t_fourcc *types, int16_t count, const char *patterns,
                        char *fullname, size_t size)
    {
        current()->asked.push_back(Asked{false, codes(types, count), patterns, ""});
        return answer(fullname, size);
    }
    // The chosen full name comes back as a folder and a name in it.
    static int16_t save(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                        int16_t count)
    {
        FileDialogStandIn *self = current();
        self->asked.push_back(Asked{false, codes(types, count), "", name, *path});
        char full[ZOL_PATH_MAX];
        if (answer(full, sizeof full) != 0) return 1;
        if (path_frompotentialpathname(full, path, name) != 0) return 1;
        *type = self->chosen_type ? self->chosen_type : (count > 0 ? types[0] : 0);
        return 0;
    }
    static int32_t folder(char *fullname, size_t size)
    {
        current()->asked.push_back(Asked{true, {}, "", ""});
        return answer(fullname, size);
    }
    decltype(dialog_hooks.opendialog_choose) open_hook;
    decltype(dialog_hooks.folderdialog_choose) folder_hook;
    decltype(dialog_hooks.saveasdialog) save_hook;
};
