// SPDX-License-Identifier: GPL-3.0-or-later
/* Full names of items: from a (folder, item) pair to one absolute name and back (also in UTF-16
   and as a "file://" address), the Unicode normal form of file names, and the small name
   utilities: styles and separators, splitting, last components, entities and blanks. A full
   name is the folder's name, '/', then the item's; an item is looked up by its exact name first
   and then ignoring ASCII case, and the name handed back is the one stored on disk, so what is
   opened is what exists. Every output buffer is ZOL_PATH_MAX bytes unless a call says
   otherwise, and text that would not fit is cut, never written past it. */
#include "kernel/files/paths/path_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utf8proc.h>

#include "platform/file_os.h"
#include "zol_charset.h"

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

namespace {

bool separator_char(char c)
{
    return c == '/' || c == ':' || c == '\\';
}

/* Copies at most count bytes of text into out (ZOL_PATH_MAX bytes), cut at 2047. */
void copy_cut(const char *text, size_t count, char *out)
{
    if (count > ZOL_PATH_MAX - 1) count = ZOL_PATH_MAX - 1;
    std::memmove(out, text, count);
    out[count] = '\0';
}

}  // namespace

int16_t path_toabsolutesystempath(int16_t path, const char *name, char *out) noexcept
{
    if (!out) return -1;
    char full[ZOL_PATH_MAX];
    int16_t result = path_topotentialname(path, name, full, 0);
    if (result != 0) {
        out[0] = '\0';
        return result;
    }
    size_t length = std::strlen(full);
    if (length > 511) length = 511;  // callers hand in buffers of 512 bytes
    std::memcpy(out, full, length);
    out[length] = '\0';
    return 0;
}

int16_t path_frompotentialpathname(const char *fullname, int16_t *out_path,
                                   char *out_name) noexcept
{
    if (path_frompathname(fullname, out_path, out_name) == 0) return 0;
    if (!fullname) return -1;
    char folder[ZOL_PATH_MAX];
    char file[ZOL_PATH_MAX];
    if (path_splitnames(fullname, folder, file) != 0 || !folder[0]) return -1;
    if (os_file_kind(folder) != OS_FILE_FOLDER) return -1;
    int16_t id = 0;
    if (path_frompathname(folder, &id, nullptr) != 0) return -1;
    if (out_path) *out_path = id;
    if (out_name) std::strcpy(out_name, file);  // shorter than the full name
    return 0;
}

int16_t path_topotentialunicodename(int16_t path, const char *name, char16_t **out,
                                    int32_t *length) noexcept
{
    if (!out) return -1;
    *out = nullptr;
    if (length) *length = 0;
    char full[ZOL_PATH_MAX];
    if (path_topotentialname(path, name, full, 1) != 0) return -1;
    char native[ZOL_PATH_MAX];
    if (path_nameconform(full, native, 1, 5) != 0) return -1;
    int32_t units = 0;
    char16_t *wide = charset_utf8tounicode(native, &units);
    if (!wide) return -1;
    *out = wide;
    if (length) *length = units;
    return 0;
}

int16_t path_fromunicodepathname(const char16_t *name, int16_t *out_path, char *out_name,
                                 int32_t exists) noexcept
{
    if (!name) return -1;
    char *text = charset_unicodetoutf8(name, 0, nullptr);
    if (!text) return -1;
    int16_t result = exists ? path_frompathname(text, out_path, out_name)
                            : path_frompotentialpathname(text, out_path, out_name);
    sysmem_freeptr(text);
    return result;
}

int32_t path_getstyle(const char *name) noexcept
{
    if (!name) return -1;
    for (const char *p = name; *p; p++) {
        if (*p == ':') return p[1] == '/' ? 3 : p[1] == '\\' ? 4 : 2;
        if (*p == '\\') return 4;
        if (*p == '/') return 3;
    }
    return -1;
}

char path_getseparator(const char *name) noexcept
{
    if (!name) return 0;
    for (const char *p = name; *p; p++) {
        if (*p == ':') return p[1] == '/' ? '/' : p[1] == '\\' ? '\\' : ':';
        if (*p == '\\' || *p == '/') return *p;
    }
    return 0;
}

int32_t path_nameisrelative(const char *name, int32_t *kind) noexcept
{
    int32_t found = 0;
    if (name && name[0] == ':') found = 1;
    else if (name && name[0] == '.' && (name[1] == '/' || name[1] == '\\')) found = 2;
    if (kind) *kind = found;
    return found != 0;
}

int16_t path_splitnames(const char *fullname, char *folder, char *file) noexcept
{
    if (!fullname || !folder || !file) return -1;
    size_t length = std::strlen(fullname);
    size_t at = 0;
    bool found = false;
    for (size_t i = length >= 2 ? length - 1 : 0; i-- > 0;) {  // from the second-to-last
        if (separator_char(fullname[i])) {
            at = i;
            found = true;
            break;
        }
    }
    if (!found) {
        if (length && separator_char(fullname[length - 1])) length--;
        copy_cut(fullname, length, folder);
        file[0] = '\0';
        return 0;
    }
    size_t end = length;
    if (end > at + 1 && separator_char(fullname[end - 1])) end--;
    char tail[ZOL_PATH_MAX];
    copy_cut(fullname + at + 1, end - at - 1, tail);
    copy_cut(fullname, at, folder);
    std::strcpy(file, tail);
    return 0;
}

void path_lastcomponent(const char *name, char *out) noexcept
{
    if (!out) return;
    if (!name) {
        out[0] = '\0';
        return;
    }
    size_t end = std::strlen(name);
    if (end && separator_char(name[end - 1])) end--;
    size_t start = end;
    while (start > 0 && !separator_char(name[start - 1])) start--;
    copy_cut(name + start, end - start, out);
}

void path_basename_copy(const char *name, char *out) noexcept
{
    if (!out) return;
    if (!name) {
        out[0] = '\0';
        return;
    }
    const char *start = name;
    for (const char *p = name; *p; p++) {
        if (separator_char(*p)) start = p + 1;
    }
    copy_cut(start, std::strlen(start), out);
}

void path_entityencode(const char *text, char *out) noexcept
{
    if (!out) return;
    size_t at = 0;
    for (const char *p = text ? text : ""; *p; p++) {
        const char *entity = *p == '/' ? "&#47;" : *p == ':' ? "&#58;" : *p == '\\' ? "&#92;"
                                                                                  : nullptr;
        size_t count = entity ? 5 : 1;
        if (at + count > ZOL_PATH_MAX - 1) break;  // cut, never split an entity
        if (entity) std::memcpy(out + at, entity, 5);
        else out[at] = *p;
        at += count;
    }
    out[at] = '\0';
}

void path_entitydecode(const char *text, char *out) noexcept
{
    if (!out) return;
    size_t at = 0;
    for (const char *p = text ? text : ""; *p && at < ZOL_PATH_MAX - 1; p++) {
        if (p[0] == '&' && p[1] == '#') {
            const char *digits = p + 2;
            const char *q = digits;
            int32_t code = 0;
            while (*q >= '0' && *q <= '9' && q - digits < 3) code = code * 10 + (*q++ - '0');
            if (q > digits && *q == ';' && code > 0 && code < 256) {
                out[at++] = static_cast<char>(code);
                p = q;
                continue;
            }
        }
        out[at++] = *p;
    }
    out[at] = '\0';
}

void path_urlblanks(const char *text, char *out) noexcept
{
    if (!out) return;
    size_t at = 0;
    for (const char *p = text ? text : ""; *p; p++) {
        size_t count = *p == ' ' ? 3 : 1;
        if (at + count > ZOL_PATH_MAX - 1) break;
        if (*p == ' ') std::memcpy(out + at, "%20", 3);
        else out[at] = *p;
        at += count;
    }
    out[at] = '\0';
}

int16_t path_tofileurl(const char *name, char *out) noexcept
{
    if (!out) return -1;
    out[0] = '\0';
    if (!name || !*name) return -1;
    char file[ZOL_PATH_MAX];
    copy_cut(name, std::strlen(name), file);
    // The query and fragment are kept aside and go back on unchanged; a query comes before
    // its fragment, so whichever of '?' and '#' comes first starts them.
    char *aside = file + std::strcspn(file, "#?");
    if (!*aside) aside = nullptr;
    char kept[ZOL_PATH_MAX] = "";
    if (aside) {
        std::strcpy(kept, aside);
        *aside = '\0';
    }
    // The collective being loaded, then a current project, then the search path.
    int16_t folder = 0;
    t_fourcc type = 0;
    if (locatefile_extended(file, &folder, &type, nullptr, 0) != 0) return -1;
    char full[ZOL_PATH_MAX];
    if (path_topotentialname(folder, file, full, 0) != 0) return -1;
    char absolute[ZOL_PATH_MAX];
    if (path_nameconform(full, absolute, 3, 1) != 0) return -1;
    char blanks[ZOL_PATH_MAX];
    path_urlblanks(absolute, blanks);
    // A Linux name starts with its own '/', which makes the third slash of "file:///".
    const char *slash = blanks[0] == '/' ? "" : "/";
    int length = std::snprintf(out, ZOL_PATH_MAX, "file://%s%s%s", slash, blanks, kept);
    if (length < 0 || length >= ZOL_PATH_MAX) {
        out[0] = '\0';
        return -1;
    }
    return 0;
}
