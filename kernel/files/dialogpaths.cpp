// SPDX-License-Identifier: GPL-3.0-or-later
/* Remembered dialog folders, in list order, which is the order of "zoldialogpaths.txt". A key
   is written as its four characters up to the first blank, so a key with an inner blank comes
   back shortened. A folder deleted meanwhile is still written and is dropped when the file is
   read at the next start, since its line then names no folder. Records are never removed.
   Main thread. */
#include "kernel/files/dialogpaths_internal.h"

#include <vector>

#include "kernel/files/specialfolders_internal.h"
#include "kernel/object/kernel_hooks.h"
#include "zol_binbuf.h"
#include "zol_path.h"
#include "zol_prefs.h"

namespace {

const char *const file_name = "zoldialogpaths.txt";

struct Record {
    t_fourcc key;
    int16_t path;
};

std::vector<Record> records;

t_fourcc key_of(const char *text)
{
    t_fourcc key = 0;
    bool ended = false;
    for (int i = 0; i < 4; ++i) {
        ended = ended || !text[i];
        key = (key << 8) | static_cast<unsigned char>(ended ? ' ' : text[i]);
    }
    return key;
}

// The key's characters up to its first blank.
void key_text(t_fourcc key, char out[5])
{
    int n = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((key >> shift) & 0xFF);
        if (c == ' ' || !c) break;
        out[n++] = c;
    }
    out[n] = '\0';
}

}  // namespace

void dialog_initpaths(void) noexcept
{
    kernel_hooks.textpreferences_read(file_name, 0, 0);
}

int32_t dialog_savepaths(void) noexcept
{
    int16_t folder = 0;
    if (preferences_path("", 1, &folder) != 0) return -1;
    t_binbuf *lines = binbuf_new();
    if (!lines) return -1;
    char fullname[ZOL_PATH_MAX];
    for (const Record &record : records) {
        if (path_topathname(record.path, "", fullname) != 0) continue;
        char key[5];
        key_text(record.key, key);
        t_atom message[5];
        atom_setsym(&message[0], gensym("zol"));
        atom_setsym(&message[1], gensym("setdialogpath"));
        atom_setsym(&message[2], gensym(key));
        atom_setsym(&message[3], gensym(fullname));
        message[4].a_type = atomtype_semi;
        message[4].a_w.w_long = 0;
        binbuf_append(lines, nullptr, 5, message);
    }
    int32_t result = binbuf_write(lines, file_name, folder, 0) == 0 ? 0 : -1;
    object_free(lines);
    return result;
}

void dialog_setfolderfortype(t_symbol *type, t_symbol *fullname) noexcept
{
    if (!type || !fullname) return;
    int16_t path = path_folderid(fullname->s_name, 0);
    if (!path) return;
    t_fourcc key = key_of(type->s_name);
    for (Record &record : records) {
        if (record.key == key) {
            record.path = path;
            return;
        }
    }
    try {
        records.push_back({key, path});
    } catch (...) {
        // Out of memory: the folder is not remembered, the dialog still works.
    }
}

int16_t dialog_getfolderfortype(t_fourcc key) noexcept
{
    for (const Record &record : records) {
        if (record.key == key) return record.path;
    }
    return 0;
}

void dialog_forgetpaths(void) noexcept
{
    records.clear();
}
