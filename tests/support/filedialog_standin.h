// SPDX-License-Identifier: GPL-3.0-or-later
/* Answers the kernel's open-file, save and folder dialogs in place of a person while it lives:
   every dialog asked is recorded (its types, type menu, starting row, folder, title and proposed
   name, or "folder"), and answered with the full name the test chose (the full names, for the
   dialog of several items), or as cancelled, or as failed. The hooks the library installed
   are put back after. Main thread. */
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kernel/files/hooks/dialog_hooks.h"
#include "zol_path.h"
#include "zol_sysmem.h"

class FileDialogStandIn {
public:
    FileDialogStandIn()
        : file_hook(dialog_hooks.filedialog_run), folder_hook(dialog_hooks.folderdialog_choose),
          many_hook(dialog_hooks.filedialog_choosemany)
    {
        current() = this;
        dialog_hooks.filedialog_run = &FileDialogStandIn::file;
        dialog_hooks.folderdialog_choose = &FileDialogStandIn::folder;
        dialog_hooks.filedialog_choosemany = &FileDialogStandIn::many;
    }
    ~FileDialogStandIn()
    {
        dialog_hooks.filedialog_run = file_hook;
        dialog_hooks.folderdialog_choose = folder_hook;
        dialog_hooks.filedialog_choosemany = many_hook;
        current() = nullptr;
    }
    FileDialogStandIn(const FileDialogStandIn &) = delete;
    FileDialogStandIn &operator=(const FileDialogStandIn &) = delete;

    struct Asked {
        bool folder = false;
        std::vector<std::string> types;  // each code's four characters, blanks kept
        std::string patterns;  // every row's pattern but the first (all files), joined by ";"
        std::string proposed;  // the save dialog's proposed name
        int16_t proposed_path = 0;  // and the folder it opens in (0: its own choice)
        bool save = false;
        std::vector<std::pair<std::string, std::string>> rows;  // description, pattern
        int32_t row = 0;            // the starting row, from 1
        std::string title;          // empty: none
        std::string start;          // the starting folder's full name
        std::string extension;      // the save dialog's default extension
        bool several = false;       // the dialog of several items allowed more than one
    };
    std::string chosen;       // the full name handed back; empty: cancel
    std::vector<std::string> chosen_many;  // the dialog of several items' answer; empty: cancel
    bool fail = false;        // the dialog fails rather than answering
    std::vector<Asked> asked; // in order
    // The type a person leaves shown in the save dialog; 0: the every-file row.
    t_fourcc chosen_type = 0;

private:
    static FileDialogStandIn *&current()
    {
        static FileDialogStandIn *one = nullptr;
        return one;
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
    static int32_t file(const t_filedialog_request *request, char *fullname, size_t size)
    {
        FileDialogStandIn *self = current();
        Asked asked;
        asked.folder = false;
        asked.types = codes(request->types, request->count);
        asked.proposed = request->name;
        asked.save = request->save != 0;
        for (int32_t i = 1; request->filter && i <= request->filter->rows; ++i) {
            const char *description = nullptr;
            const char *pattern = nullptr;
            dialogfilter_row(request->filter, i, &description, &pattern);
            asked.rows.emplace_back(description, pattern);
            if (i == 1) continue;
            if (!asked.patterns.empty()) asked.patterns += ';';
            asked.patterns += pattern;
        }
        asked.row = request->filter ? request->filter->selected : 0;
        asked.title = request->title ? request->title : "";
        asked.start = request->folder;
        asked.extension = request->extension;
        if (*request->folder) path_frompathname(request->folder, &asked.proposed_path, nullptr);
        self->asked.push_back(asked);
        if (self->fail) return -1;
        if (self->chosen.empty()) return 1;
        std::string answer = self->chosen;
        if (request->save && self->chosen_type && request->chosen_row)
            *request->chosen_row = row_of(request, self->chosen_type);
        std::snprintf(fullname, size, "%s", answer.c_str());
        return 0;
    }
    // The save dialog's row for type: the rows after the every-file row follow the listed
    // types that have suffixes.
    static int32_t row_of(const t_filedialog_request *request, t_fourcc type)
    {
        int32_t row = 1;
        for (int16_t i = 0; i < request->count; ++i) {
            t_symbol *first = nullptr;
            fileformat_firstsuffix(request->types[i], &first);
            if (!first || !*first->s_name) continue;
            ++row;
            if (request->types[i] == type) return row;
        }
        return 1;
    }
    static int32_t folder(char *fullname, size_t size)
    {
        FileDialogStandIn *self = current();
        Asked asked;
        asked.folder = true;
        self->asked.push_back(asked);
        if (self->chosen.empty()) return 1;
        std::snprintf(fullname, size, "%s", self->chosen.c_str());
        return 0;
    }
    static int32_t many(int32_t folder, int32_t several, char **names)
    {
        FileDialogStandIn *self = current();
        Asked asked;
        asked.folder = folder != 0;
        asked.several = several != 0;
        self->asked.push_back(asked);
        if (self->fail) return -1;
        if (self->chosen_many.empty()) return 1;
        std::string joined;
        for (const std::string &name : self->chosen_many) joined.append(name).push_back('\0');
        joined.push_back('\0');
        *names = sysmem_newptr(static_cast<t_ptr_size>(joined.size()));
        if (!*names) return -1;
        std::memcpy(*names, joined.data(), joined.size());
        return 0;
    }
    decltype(dialog_hooks.filedialog_run) file_hook;
    decltype(dialog_hooks.folderdialog_choose) folder_hook;
    decltype(dialog_hooks.filedialog_choosemany) many_hook;
};
