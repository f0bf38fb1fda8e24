// SPDX-License-Identifier: GPL-3.0-or-later
/* Full names of items: from a (folder, item) pair to one absolute name and back, and the Unicode
   normal form of file names. A full name is the folder's name, '/', then the item's; an item is
   looked up by its exact name first and then ignoring ASCII case, and the name handed back is
   the one stored on disk, so what is opened is what exists. */
#include "kernel/files/path_internal.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utf8proc.h>

#include "platform/file_os.h"

namespace {

int16_t copy_text(const char *text, char *out, size_t size)
{
    size_t length = std::strlen(text);
    if (length >= size) return -1;
    std::memcpy(out, text, length + 1);
    return 0;
}

// folder + '/' + item into out (ZOL_PATH_MAX bytes); the root needs no second '/'.
int16_t join(const char *folder, const char *item, char *out)
{
    size_t folder_length = std::strlen(folder);
    bool slash = folder_length == 0 || folder[folder_length - 1] != '/';
    size_t total = folder_length + (slash ? 1 : 0) + std::strlen(item);
    if (total >= ZOL_PATH_MAX) return -1;
    std::memcpy(out, folder, folder_length);
    if (slash) out[folder_length++] = '/';
    std::strcpy(out + folder_length, item);
    return 0;
}

bool all_ascii(const char *name)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p) {
        if (*p >= 0x80) return false;
    }
    return true;
}

struct FreeUtf8 {
    void operator()(utf8proc_uint8_t *text) const { std::free(text); }
};

}  // namespace

int16_t path_topotentialname(int16_t path, const char *name, char *out, int16_t check) noexcept
{
    if (!out) return -1;
    out[0] = '\0';
    const t_pathrecord *folder = path_indexlookup(path);
    if (!folder) return -1;
    if (!name || !*name) return copy_text(folder->name, out, ZOL_PATH_MAX);
    if (!check) return join(folder->name, name, out);

    if (std::strchr(name, '/')) {  // an item further down: only its exact name is tried
        if (join(folder->name, name, out) != 0) return -1;
        if (os_file_kind(out) != OS_FILE_NONE) return 0;
        out[0] = '\0';
        return -1;
    }
    char stored[ZOL_PATH_MAX];
    if (os_folder_findname(folder->name, name, stored, sizeof stored) != 0) return -1;
    return join(folder->name, stored, out);
}

int16_t path_topathname(int16_t path, const char *name, char *out) noexcept
{
    return path_topotentialname(path, name, out, 1);
}

int16_t path_frompathname(const char *fullname, int16_t *out_path, char *out_name) noexcept
{
    if (!fullname || fullname[0] != '/') return -1;
    char name[ZOL_PATH_MAX];
    if (copy_text(fullname, name, sizeof name) != 0) return -1;
    size_t length = std::strlen(name);
    while (length > 1 && name[length - 1] == '/') name[--length] = '\0';

    int32_t kind = os_file_kind(name);
    if (kind == OS_FILE_NONE) return -1;
    const char *item = "";
    char folder_name[ZOL_PATH_MAX];
    if (kind == OS_FILE_FOLDER) {
        std::strcpy(folder_name, name);
    } else {
        char *last = std::strrchr(name, '/');
        item = last + 1;
        size_t folder_length = last == name ? 1 : static_cast<size_t>(last - name);
        std::memcpy(folder_name, name, folder_length);  // the root keeps its '/'
        folder_name[folder_length] = '\0';
    }
    t_pathrecord record;
    if (pathrecord_fromsystemname(&record, folder_name) != 0) return -1;
    int16_t id = pathtable_getid(&record);
    if (!id) return -1;
    if (out_path) *out_path = id;
    if (out_name) std::strcpy(out_name, item);  // shorter than the full name, which fit
    return 0;
}

void path_normalizename(char *name) noexcept
{
    if (!name || all_ascii(name)) return;
    // Null for text that is not UTF-8: such a name is left as it is.
    std::unique_ptr<utf8proc_uint8_t, FreeUtf8> normal(
        utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t *>(name)));
    if (!normal) return;
    copy_text(reinterpret_cast<const char *>(normal.get()), name, ZOL_PATH_MAX);
}
