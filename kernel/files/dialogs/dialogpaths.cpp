// SPDX-License-Identifier: GPL-3.0-or-later
/* Remembered dialog folders, in list order, which is the order of "zoldialogpaths.txt". A key
   is written as its four characters up to the first blank, so a key with an inner blank comes
   back shortened. A folder deleted meanwhile is still written and is dropped when the file is
   read at the next start, since its line then names no folder. Records are never removed. A save
   that would write the file's own bytes again leaves the file alone. Main thread. */
#include "kernel/files/dialogs/dialogpaths_internal.h"

#include <string>
#include <vector>

#include "kernel/files/hooks/prefs_hooks.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "platform/file_os.h"
#include "zol_binbuf.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_sysfile.h"
#include "zol_sysmem.h"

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

// The file holds what writing lines would put there: their text, every line break written as
// the native CR LF. Then saving would change nothing but the file's date, and costs a flush to
// disk at every quit.
bool file_holds(t_binbuf *lines, int16_t folder)
{
    char fullname[ZOL_PATH_MAX];
    if (path_topathname(folder, file_name, fullname) != 0) return false;
    t_handle text = sysmem_newhandle(0);
    if (!text) return false;
    t_ptr_size size = 0;
    bool same = false;
    if (binbuf_totext(lines, text, &size) == 0) {
        try {
            std::string bytes;
            for (t_ptr_size i = 0; i < size; ++i) {
                char c = (*text)[i];
                if (c == '\r' && i + 1 < size && (*text)[i + 1] == '\n') continue;
                if (c == '\r' || c == '\n') bytes += "\r\n";
                else bytes += c;
            }
            same = os_file_holds(fullname, bytes.data(), bytes.size()) != 0;
        } catch (...) {
            same = false;  // out of memory: the file is written as usual
        }
    }
    sysmem_freehandle(text);
    return same;
}

}  // namespace

void dialog_initpaths(void) noexcept
{
    // Found by name by code that cannot link to it.
    gensym("dialog_setkey")->s_thing =
        reinterpret_cast<t_object *>(reinterpret_cast<void *>(&dialog_setkey));
    prefs_hooks.textpreferences_read(file_name, 0, 0);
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
    int32_t result = 0;
    if (!file_holds(lines, folder))
        result = binbuf_write(lines, file_name, folder, 0) == 0 ? 0 : -1;
    object_free(lines);
    return result;
}

void dialog_setfolderfortype(t_symbol *type, t_symbol *fullname) noexcept
{
    if (!type || !fullname) return;
    int16_t path = path_folderid(fullname->s_name, 0);
    if (!path) return;
    dialog_rememberfolder(key_of(type->s_name), path);
}

void dialog_rememberfolder(t_fourcc key, int16_t path) noexcept
{
    if (!path) return;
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
