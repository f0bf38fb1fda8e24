// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading and writing a binbuf as a file: message text, or a binary atom file. A file is read
   whole into memory (bounded by the largest binbuf) and then decoded; a file is encoded whole in
   memory and saved through a new temporary file in the target's folder ("doc" is written as
   "doc1" and renamed over "doc"), so a failed save leaves the old file whole. Every message
   names the file. Main thread only. */
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/shell/post_internal.h"
#include "kernel/data/atomfile_binary_internal.h"
#include "kernel/data/binbuf_internal.h"
#include "platform/file_os.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

enum { BINARY_STORAGE_START = 4096, TEMPORARY_NAME_TRIES = 100 };

/* The full name of name in path: a name starting with "/" is taken as it is. An existing item
   is spelled as stored on disk (found ignoring ASCII case too). */
bool full_name(const char *name, int16_t path, char *out)
{
    if (name[0] == '/') {
        size_t length = std::strlen(name);
        if (length >= ZOL_PATH_MAX) return false;
        std::memcpy(out, name, length + 1);
        return true;
    }
    if (path_topathname(path, name, out) == 0) return true;
    return path_topotentialname(path, name, out, 0) == 0;
}

/* Reads the whole file (at most limit bytes) into bytes; 0 or a system error code. */
int32_t read_whole(const char *fullname, std::string &bytes, int64_t limit, bool *truncated)
{
    int64_t size = 0;
    if (int32_t failed = os_file_size(fullname, &size)) return failed;
    *truncated = size > limit;
    bytes.resize(static_cast<size_t>(*truncated ? limit : size));
    size_t got = 0;
    if (int32_t failed = os_file_readinto(fullname, bytes.data(), bytes.size(), &got))
        return failed;
    bytes.resize(got);
    return 0;
}

/* Saves bytes as fullname through a fresh temporary name beside it: the name and 1, or the
   next number when a file of that name exists already. 0 or a system error. */
int32_t save(const char *fullname, const std::string &bytes)
{
    for (int32_t attempt = 1; attempt <= TEMPORARY_NAME_TRIES; attempt++) {
        std::string temporary = fullname + std::to_string(attempt);
        if (temporary.size() >= ZOL_PATH_MAX) return ENAMETOOLONG;
        int32_t result = os_file_replacewith(fullname, temporary.c_str(), bytes.data(),
                                             bytes.size());
        if (result != EEXIST) return result;  // EEXIST: a file of that name is not ours
    }
    return EEXIST;
}

std::vector<t_atom> stored_atoms(t_binbuf *b)
{
    std::vector<t_atom> atoms;
    atoms.reserve(static_cast<size_t>(binbuf_count(b)));
    t_atom_long typepos = 0;
    t_atom_long valuepos = 0;
    t_atom a;
    while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) atoms.push_back(a);
    return atoms;
}

/* Every CR, LF or CR LF becomes CR LF. */
std::string with_crlf(const std::string &text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') i++;
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

int32_t read_text(t_binbuf *b, const char *name, const char *fullname)
{
    std::string bytes;
    bool truncated = false;
    if (int32_t failed = read_whole(fullname, bytes, INT32_MAX, &truncated)) {
        error("%s: can't load, error %d", name, failed);
        return -1;
    }
    if (truncated) post_warning_formatted("%s: too large for binbuf to handle, truncating", name);
    if (binbuf_parsetext(b, bytes.data(), static_cast<t_atom_long>(bytes.size()), 1) != 0) {
        error("%s: can't load, out of memory", name);
        return -1;
    }
    return 0;
}

int32_t read_binary(t_binbuf *b, const char *name, const char *fullname)
{
    std::string bytes;
    bool truncated = false;
    if (int32_t failed = read_whole(fullname, bytes, INT32_MAX, &truncated)) {
        error("%s: error %d opening file", name, failed);
        return 1;
    }
    if (truncated) {
        error("%s: error %d reading file", name, EFBIG);
        return 1;
    }
    if (bytes.size() < ATOMFILE_HEADER_SIZE) {
        error("%s: error %d reading file", name, EIO);
        return 1;
    }
    if (bytes[3] == 1) {
        error("%s: can't read old format files", name);
        return 1;
    }
    AtomFileReader reader(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
    int32_t header = 0;
    reader.header(&header);
    if (header != 2 && header != 3) {
        error("%s: bad magic number", name);
        return -1;
    }
    sysmem_resizehandle(b->b_storage, BINARY_STORAGE_START);
    std::vector<t_atom> batch(BINBUF_BATCH);
    e_atomfile_read state = ATOMFILE_ATOM;
    while (state == ATOMFILE_ATOM) {
        int32_t n = 0;
        while (n < BINBUF_BATCH && (state = reader.next(&batch[static_cast<size_t>(n)])) ==
                                       ATOMFILE_ATOM)
            n++;
        if (n > 0 && binbuf_addatoms(b, n, batch.data(), 1, 1) != ZOL_ERR_NONE) {
            binbuf_clear(b);
            return 1;
        }
    }
    if (state == ATOMFILE_TRUNCATED) {
        error("%s: file ends inside an atom", name);
        binbuf_clear(b);
        return 1;
    }
    return 0;  // the end, or a bad byte: the atoms before it are kept
}

int32_t write_text(t_binbuf *b, const char *name, const char *fullname)
{
    std::string text;
    try {
        std::vector<t_atom> atoms = stored_atoms(b);
        textwriter_append(text, static_cast<int32_t>(atoms.size()), atoms.data(), 0);
        text = with_crlf(text);
    } catch (const std::bad_alloc &) {
        error("%s: out of memory before writing file", name);
        return 1;
    }
    if (int32_t failed = save(fullname, text)) {
        error("%s: error %d creating file", name, failed);
        return 1;
    }
    return 0;
}

int32_t write_binary(t_binbuf *b, const char *name, const char *fullname)
{
    std::string bytes;
    try {
        AtomFileWriter writer(2);
        for (const t_atom &a : stored_atoms(b)) writer.put(a);
        bytes = writer.bytes();
    } catch (const std::bad_alloc &) {
        error("%s: error %d creating file", name, ENOMEM);
        return 1;
    }
    if (int32_t failed = save(fullname, bytes)) {
        error("%s: error %d writing file", name, failed);
        return 1;
    }
    return 0;
}

}  // namespace

int32_t binbuf_read(t_binbuf *b, const char *name, int16_t path, int32_t binary) noexcept
{
    if (!b || !b->b_storage || !name) return -1;
    binbuf_clear(b);
    char fullname[ZOL_PATH_MAX];
    if (!full_name(name, path, fullname)) {
        if (binary) error("%s: error %d opening file", name, ENOENT);
        else error("%s: can't load, error %d", name, ENOENT);
        return binary ? 1 : -1;
    }
    try {
        return binary ? read_binary(b, name, fullname) : read_text(b, name, fullname);
    } catch (const std::bad_alloc &) {
        error("%s: can't load, out of memory", name);
        binbuf_clear(b);
        return binary ? 1 : -1;
    }
}

int32_t binbuf_write(t_binbuf *b, const char *name, int16_t path, int32_t binary) noexcept
{
    if (!b || !b->b_storage || !name) return 1;
    char fullname[ZOL_PATH_MAX];
    if (!full_name(name, path, fullname)) {
        error("%s: error %d creating file", name, ENOENT);
        return 1;
    }
    try {
        return binary ? write_binary(b, name, fullname) : write_text(b, name, fullname);
    } catch (const std::bad_alloc &) {
        error("%s: out of memory before writing file", name);
        return 1;
    }
}
