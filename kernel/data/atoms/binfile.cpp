// SPDX-License-Identifier: GPL-3.0-or-later
/* The binary atom file reader and writer as process-wide state, over tool files: one file is
   read and one written at a time, on the main thread. The writer always writes a new temporary
   file beside the target and renames it over the target only when every byte reached the disk,
   so a failed save never touches the old file. Documents are read whole before anything is
   evaluated, so a message that loads another document finds the reader free. */
#include "kernel/data/atoms/binfile_internal.h"

#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kernel/data/atoms/binbuf_internal.h"
#include "kernel/files/io/path_sysfile_internal.h"
#include "kernel/files/io/sysfile_internal.h"
#include "kernel/files/io/toolfile_internal.h"
#include "kernel/object/console/post_internal.h"
#include "zol_charset.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

enum { DOCUMENT_ATOMS_FIRST = 1024, DOCUMENT_ATOMS_STEP = 2048 };

struct ReaderState {
    t_toolfile *file = nullptr;
    std::unique_ptr<AtomFileReader> decoder;
    int32_t mode = 0;
    e_atomfile_read last = ATOMFILE_END;
    t_handle memory = nullptr;     /* made by toolfile_readall: freed after the file */
};

struct WriterState {
    t_toolfile *file = nullptr;
    t_sysfile *sysfile = nullptr;  /* owned by file; kept to sync before the rename */
    std::unique_ptr<AtomFileWriter> encoder;
    std::string target;            /* the name asked for */
    std::string temporary;         /* the name actually written */
    int16_t path = 0;
    bool failed = false;           /* an atom could not be encoded for lack of memory */
};

ReaderState reader;      // main thread only
WriterState writer;      // main thread only
int32_t alternate_header = 0;

/* A file error code worth printing: the thread's last one, else EIO. */
int32_t binfile_file_error()
{
    int32_t code = sysfile_lasterror();
    return code ? code : EIO;
}

void end_writer()
{
    if (writer.file) object_free(writer.file);
    writer = WriterState();
}

/* Installs t as the current reader without reading anything. Throws std::bad_alloc, leaving
   t the caller's. */
void install_reader(t_toolfile *t, int32_t mode)
{
    auto decoder = std::make_unique<AtomFileReader>(t);
    binfile_endread();
    reader.file = t;
    reader.decoder = std::move(decoder);
    reader.mode = mode;
    reader.last = ATOMFILE_ATOM;
}

bool is_symbolic(const t_atom &a)
{
    return a.a_type == atomtype_sym || a.a_type == atomtype_dollsym;
}

/* Reads every atom of the current reader; false when the data ends inside an atom. */
bool read_all(std::vector<t_atom> &atoms, bool macroman)
{
    atoms.reserve(DOCUMENT_ATOMS_FIRST);
    t_atom a;
    while (binfile_readatom(&a) == 0) {
        if (macroman && is_symbolic(a)) a.a_w.w_sym = charset_symbol_frommacroman(a.a_w.w_sym);
        if (atoms.size() == atoms.capacity()) atoms.reserve(atoms.size() + DOCUMENT_ATOMS_STEP);
        atoms.push_back(a);
    }
    return reader.last != ATOMFILE_TRUNCATED;
}

/* An older table document: "table" and integers, which nothing here evaluates. */
bool is_table(const std::vector<t_atom> &atoms)
{
    if (atoms.empty() || atoms[0].a_type != atomtype_sym || atoms[0].a_w.w_sym != gensym("table"))
        return false;
    for (size_t i = 1; i < atoms.size(); i++) {
        if (atoms[i].a_type != atomtype_long) {
            post_warning_formatted("extra baggage after %s", atoms[0].a_w.w_sym->s_name);
            break;
        }
    }
    return true;
}

}  // namespace

/* Reading */

e_atomfile_read binfile_readstate(void) noexcept
{
    return reader.last;
}

t_toolfile *binfile_open(const char *name, int16_t path, int32_t *binary) noexcept
{
    if (!name) return nullptr;
    t_toolfile *t = toolfile_new(name, path, 0);
    if (!t) {
        error("%s: error %d opening file", name, binfile_file_error());
        return nullptr;
    }
    unsigned char head[ATOMFILE_HEADER_SIZE];
    sysfile_setlasterror(0);  // a short file is no system error: it then reads as EIO
    if (toolfile_fread(t, head, ATOMFILE_HEADER_SIZE) != ATOMFILE_HEADER_SIZE) {
        error("%s: error %d reading file", name, binfile_file_error());
        object_free(t);
        return nullptr;
    }
    if (binary) *binary = head[3] != 1;
    toolfile_rewind(t);
    return t;
}

int32_t binfile_checkheader(const char *name, int16_t path, int32_t *binary) noexcept
{
    t_toolfile *t = binfile_open(name, path, binary);
    if (!t) return 1;
    object_free(t);
    return 0;
}

int32_t binfile_beginread(t_toolfile *t, int32_t mode) noexcept
{
    if (!t) return 1;
    try {
        AtomFileReader header_reader(t);
        int32_t header = 0;
        if (!header_reader.header(&header) || (header != 2 && header != 3)) return 1;
        install_reader(t, mode);
        toolfile_setformat(t, header);
        return 0;
    } catch (const std::bad_alloc &) {
        return 1;
    }
}

int32_t binfile_readatom(t_atom *a) noexcept
{
    if (!a) return -1;
    a->a_type = atomtype_nothing;
    a->a_w.w_long = 0;
    if (!reader.decoder) {
        post_bug_formatted("no text yet");
        return -1;
    }
    try {
        reader.last = reader.decoder->next(a);
    } catch (const std::bad_alloc &) {
        reader.last = ATOMFILE_TRUNCATED;
    }
    return reader.last == ATOMFILE_ATOM ? 0 : -1;
}

void binfile_endread(void) noexcept
{
    reader.decoder.reset();
    t_handle memory = reader.memory;
    reader.memory = nullptr;
    if (reader.file) object_free(reader.file);
    sysmem_freehandle(memory);  // the tool file gave it its lock mark back when freed
    reader.file = nullptr;
    reader.mode = 0;
}

t_atom_long bf_getlong(int32_t size) noexcept
{
    if (!reader.decoder) {
        post_bug_formatted("no text yet");
        return 0;
    }
    int64_t value = 0;
    return reader.decoder->number(size, &value) ? value : 0;
}

/* Writing */

void binfile_setalternateheader(int32_t alternate) noexcept
{
    alternate_header = alternate ? 1 : 0;
}

int32_t binfile_create(const char *name, int16_t path) noexcept
{
    if (!name) return 1;
    end_writer();  // a write left unfinished is dropped with its temporary file
    char tempname[ZOL_PATH_MAX];
    t_sysfile *f = nullptr;
    if (int16_t failed = path_createtempsysfile(name, path, tempname, &f)) {
        error("%s: error %d creating file", name, failed);
        return 1;
    }
    try {
        writer.target = name;
        writer.temporary = tempname;
        writer.path = path;
        writer.sysfile = f;
        writer.file = toolfile_newfromsysfile(f, path, 1);
        if (!writer.file) throw std::bad_alloc();
        writer.encoder = std::make_unique<AtomFileWriter>(alternate_header ? 3 : 2);
    } catch (const std::bad_alloc &) {
        if (!writer.file) writer.sysfile = nullptr;  // closed by toolfile_newfromsysfile
        end_writer();
        path_deletefile(tempname, path);
        error("%s: error %d creating file", name, ENOMEM);
        return 1;
    }
    return 0;
}

void bf_putatom(const t_atom *a) noexcept
{
    if (!a || !writer.encoder) {
        post_bug_formatted("bf_putatom");
        return;
    }
    try {
        writer.encoder->put(*a);
    } catch (const std::bad_alloc &) {
        writer.failed = true;
    }
    const std::string &bytes = writer.encoder->bytes();
    // Flushed every few kilobytes; the tool file buffers the rest.
    if (bytes.size() >= 4096) {
        auto n = static_cast<int32_t>(bytes.size());
        if (toolfile_fwrite(writer.file, bytes.data(), n) != n) writer.failed = true;
        writer.encoder->clearBytes();
    }
}

t_zol_err binfile_close(int32_t error) noexcept
{
    if (!writer.file) return ZOL_ERR_NONE;
    const std::string &rest = writer.encoder ? writer.encoder->bytes() : std::string();
    auto n = static_cast<int32_t>(rest.size());
    if (n && toolfile_fwrite(writer.file, rest.data(), n) != n) writer.failed = true;
    toolfile_flush(writer.file);
    bool good = !error && !writer.failed && toolfile_geterror(writer.file) == 0;
    int32_t result = good ? 0 : binfile_file_error();
    if (good && sysfile_sync(writer.sysfile) != 0) {
        good = false;
        result = binfile_file_error();
    }
    std::string target = writer.target;
    std::string temporary = writer.temporary;
    int16_t path = writer.path;
    end_writer();
    if (good) {
        int16_t replaced = path_replacefile(target.c_str(), path, temporary.c_str(),
                                            ZOL_FILETYPE_BINARY_PATCHER);
        if (replaced) result = replaced;
    }
    if (!good || result) path_deletefile(temporary.c_str(), path);
    return result;
}

/* Documents */

void *binfile_readobject(const char *name, int16_t path, int32_t argc, t_atom *argv) noexcept
{
    if (!name) return nullptr;
    t_sysfile *f = nullptr;
    if (int16_t failed = path_opensysfile(name, path, &f, 1)) {
        error("%s: can't open, error %d", name, failed);
        return nullptr;
    }
    t_toolfile *t = toolfile_newfromsysfile(f, path, 0);
    if (!t || toolfile_readall(t) != ZOL_ERR_NONE) {
        if (t) object_free(t);
        error("%s: can't open, error %d", name, binfile_file_error());
        return nullptr;
    }
    toolfile_rewind(t);
    t_handle memory = toolfile_gethandle(t);
    if (binfile_beginread(t, 1) != 0) {
        object_free(t);
        sysmem_freehandle(memory);
        error("%s: can't open, bad header.", name);
        return nullptr;
    }
    reader.memory = memory;
    std::vector<t_atom> atoms;
    bool whole = false;
    try {
        whole = read_all(atoms, true);
    } catch (const std::bad_alloc &) {
        binfile_endread();
        error("%s: can't read, out of memory", name);
        return nullptr;
    }
    binfile_endread();
    if (!whole) {
        error("%s: file ends inside an atom", name);
        return nullptr;
    }
    if (atoms.empty() || is_table(atoms)) return nullptr;
    return binbuf_eval_atoms(static_cast<int32_t>(atoms.size()), atoms.data(), argc, argv,
                             nullptr);
}

void *bf_singlefast(t_handle h, t_ptr_size length, int32_t argc, t_atom *argv) noexcept
{
    t_toolfile *t = toolfile_newfromhandle(h, length);
    if (!t) return nullptr;
    std::vector<t_atom> atoms;
    bool whole = false;
    try {
        install_reader(t, 1);
    } catch (const std::bad_alloc &) {
        object_free(t);
        return nullptr;
    }
    try {
        int32_t header = 0;
        reader.decoder->header(&header);  // skipped unchecked
        whole = read_all(atoms, false);
    } catch (const std::bad_alloc &) {
        binfile_endread();
        error("bf_singlefast: can't read, out of memory");
        return nullptr;
    }
    binfile_endread();
    if (!whole) {
        error("bf_singlefast: data ends inside an atom");
        return nullptr;
    }
    if (atoms.empty()) return nullptr;
    return binbuf_eval_atoms(static_cast<int32_t>(atoms.size()), atoms.data(), argc, argv,
                             nullptr);
}
