// SPDX-License-Identifier: GPL-3.0-or-later
/* The "obfile" object (class "obfile" in "nobox"): one file opened by name and read or written
   in typed pieces through methods that take and answer atoms, for code that only speaks
   messages (scripts see it as their File class). The first "open" finds the file along the
   collective being loaded, the project or the search path; later ones reuse the folder found,
   so a closed obfile reopens the same file. Reads and writes on a closed obfile answer nothing
   or 0; lookup and open errors are only the result of "open". The byte work lives in
   obfile_data.cpp. Main thread, like the scripts that use it. */
#include "kernel/files/io/obfile_internal.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "kernel/files/io/obfile_data_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_string.h"

enum { OBFILE_TYPES = 128 };
constexpr t_atom_long OBFILE_LINE = 512;  // longest line read without a maximum

typedef struct obfile {
    t_object ob;
    t_symbol *filename;                  /* may hold a folder part until an open splits it */
    int16_t path;                        /* folder of the file; 0 until an open succeeds */
    int32_t typecount;                   /* entries of typelist in use */
    t_symbol *typelist[OBFILE_TYPES];    /* file types to look for */
    t_symbol *filetype;                  /* four-character type */
    t_symbol *byteorder;                 /* "native", "big" or "little" */
    t_symbol *linebreak;                 /* "native", "dos", "mac" or "unix" */
    t_symbol *access;                    /* "read", "write", else reading and writing */
    int32_t isopen;
    t_sysfile *file;                     /* the open record, or null */
} t_obfile;

namespace {

t_class *obfile_class = nullptr;

struct Names {
    t_symbol *empty, *read, *write, *readwrite, *native, *big, *little, *dos, *mac, *unix_;
};
Names names;  // interned once with the class

void intern_names()
{
    names = {gensym(""),       gensym("read"),   gensym("write"), gensym("readwrite"),
             gensym("native"), gensym("big"),    gensym("little"), gensym("dos"),
             gensym("mac"),    gensym("unix")};
    obfile_bytesymbol(0);  // the table of one-character symbols
}

/* A type code from its name: the first four characters padded with blanks; "TEXT" for none. */
t_fourcc type_code(t_symbol *s)
{
    if (!s || !s->s_name[0]) return ZOL_FOURCC('T', 'E', 'X', 'T');
    return fileformat_symboltotype(s);
}

/* The four characters of a code as a symbol. */
t_symbol *type_symbol(t_fourcc code)
{
    const char text[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                          static_cast<char>(code >> 8), static_cast<char>(code), '\0'};
    return gensym(text);
}

t_symbol *symbol_argument(int32_t ac, const t_atom *av)
{
    return ac > 0 && av && av->a_type == atomtype_sym && av->a_w.w_sym ? av->a_w.w_sym
                                                                       : names.empty;
}

/* A type of the constructor's list: a symbol, the text of a string object, else empty. */
t_symbol *type_argument(const t_atom &a)
{
    if (a.a_type == atomtype_sym && a.a_w.w_sym) return a.a_w.w_sym;
    if (atomisstring(&a)) {
        const char *text = string_getptr(static_cast<t_string *>(atom_getobj(&a)));
        return gensym(text ? text : "");
    }
    return names.empty;
}

void close_file(t_obfile *x)
{
    if (x->file) sysfile_close(x->file);
    x->file = nullptr;
    x->isopen = 0;
}

/* Access 1 reads, 2 writes, 3 (anything but "read" and "write") both. */
int16_t access_code(t_symbol *access)
{
    if (access == names.read) return 1;
    return access == names.write ? 2 : 3;
}

/* Splits a folder part (up to its last '/', ':' or '\\') off name into *path. 0; or the error
   of a folder part that names no folder, which would otherwise put the file elsewhere. */
int16_t split_folder(char *name, int16_t *path)
{
    char *last = nullptr;
    for (char *c = name; *c; ++c) {
        if (*c == '/' || *c == ':' || *c == '\\') last = c;
    }
    if (!last) return 0;
    char folder[ZOL_PATH_MAX];
    const size_t length = static_cast<size_t>(last - name) + 1;
    std::memcpy(folder, name, length);
    folder[length] = '\0';
    if (int16_t failed = path_frompathname(folder, path, nullptr)) return failed;
    std::memmove(name, last + 1, std::strlen(last + 1) + 1);
    return 0;
}

t_zol_err open_file(t_obfile *x)
{
    t_fourcc code = type_code(x->filetype);
    close_file(x);
    if (!x->filename || !x->filename->s_name[0]) return ZOL_ERR_NONE;
    t_fourcc types[OBFILE_TYPES];
    const int16_t count = static_cast<int16_t>(x->typecount);
    for (int16_t i = 0; i < count; ++i) types[i] = type_code(x->typelist[i]);
    char given[ZOL_PATH_MAX];
    std::strncpy(given, x->filename->s_name, ZOL_PATH_MAX - 1);
    given[ZOL_PATH_MAX - 1] = '\0';  // longer names are cut
    char name[ZOL_PATH_MAX];
    std::strcpy(name, given);

    int16_t path = x->path;
    int16_t lookup = 0;
    if (path == 0) {
        t_fourcc found = 0;
        lookup = locatefile_extended(name, &path, &found, count ? types : nullptr, count);
        if (lookup == 0) code = found;
    }
    const int16_t access = access_code(x->access);
    t_sysfile *f = nullptr;
    int16_t failed = 0;
    if (access == 1) {
        failed = lookup ? lookup : path_opensysfile(name, path, &f, 1);
    } else if (lookup == 0) {
        failed = path_opensysfile(name, path, &f, access);
        // A known folder is not searched, so its file may be gone: made again as below.
        if (failed && x->path != 0 && !std::strpbrk(name, "/:\\"))
            failed = path_createsysfile(name, path, code, &f);
    } else {
        std::strcpy(name, given);  // the failed lookup may have cut it to its last component
        path_normalizename(name);
        path = 0;
        failed = split_folder(name, &path);
        if (!failed) failed = path_createsysfile(name, path, code, &f);
    }
    if (failed) return failed;
    x->file = f;
    x->isopen = 1;
    x->filetype = type_symbol(code);
    x->filename = gensym(name);
    x->path = path;
    return ZOL_ERR_NONE;
}

/* Attributes */

t_zol_err one_long(int32_t *ac, t_atom **av, t_atom_long value)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setlong(*av, value);
    return ZOL_ERR_NONE;
}

t_zol_err one_symbol(int32_t *ac, t_atom **av, t_symbol *value)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setsym(*av, value);
    return ZOL_ERR_NONE;
}

t_zol_err foldername_get(t_obfile *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char folder[ZOL_PATH_MAX];
    bool named = x->path != 0 && path_topathname(x->path, "", folder) == 0;
    return one_symbol(ac, av, named ? gensym(folder) : names.empty);
}

/* Read-only attributes: code that sets them anyway is refused. */
t_zol_err refuse_set(t_obfile *, t_object *, int32_t, t_atom *) noexcept
{
    return ZOL_ERR_GENERIC;
}

t_zol_err position_get(t_obfile *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_ptr_size position = 0;
    if (x->file) sysfile_getpos(x->file, &position);
    return one_long(ac, av, static_cast<t_atom_long>(position));
}

// A memory file or range clamps the move itself; a disk file goes where it is told.
t_zol_err position_set(t_obfile *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!x->file || ac < 1 || !av) return ZOL_ERR_NONE;
    return sysfile_setpos(x->file, ZOL_SYSFILE_FROMSTART, atom_getlong(av));
}

t_zol_err eof_get(t_obfile *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_ptr_size size = 0;
    if (x->file) sysfile_geteof(x->file, &size);
    return one_long(ac, av, static_cast<t_atom_long>(size));
}

t_zol_err eof_set(t_obfile *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!x->file || ac < 1 || !av) return ZOL_ERR_NONE;
    t_atom_long size = atom_getlong(av);
    if (size < 0) return ZOL_ERR_NONE;
    return sysfile_seteof(x->file, static_cast<t_ptr_size>(size));
}

/* The choice attributes keep only their known values (compared exactly), else the first. */
t_symbol *one_of(t_symbol *s, std::initializer_list<t_symbol *> kept, t_symbol *otherwise)
{
    for (t_symbol *k : kept) {
        if (s == k) return s;
    }
    return otherwise;
}

t_zol_err access_set(t_obfile *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    x->access = one_of(symbol_argument(ac, av), {names.write, names.readwrite}, names.read);
    return ZOL_ERR_NONE;
}

t_zol_err byteorder_set(t_obfile *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    x->byteorder = one_of(symbol_argument(ac, av), {names.big, names.little}, names.native);
    return ZOL_ERR_NONE;
}

t_zol_err linebreak_set(t_obfile *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    x->linebreak =
        one_of(symbol_argument(ac, av), {names.dos, names.mac, names.unix_}, names.native);
    return ZOL_ERR_NONE;
}

/* Methods */

t_atom_long count_argument(int32_t ac, const t_atom *av)
{
    return ac > 0 && av ? atom_getlong(av) : 0;
}

bool big(const t_obfile *x)
{
    return x->byteorder == names.big;
}

t_zol_err obfile_open(t_obfile *x, t_symbol *, int32_t, t_atom *, t_atom *) noexcept
{
    return open_file(x);
}

t_zol_err obfile_close(t_obfile *x, t_symbol *, int32_t, t_atom *, t_atom *) noexcept
{
    close_file(x);
    return ZOL_ERR_NONE;
}

/* A write's count, 0 when the file is closed. */
t_zol_err written(t_atom *rv, t_atom_long count)
{
    if (rv) atom_setlong(rv, count);
    return ZOL_ERR_NONE;
}

template <int32_t kind>
t_zol_err write_values(t_obfile *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    return written(rv, x->file ? obfile_writevalues(x->file, kind, big(x), ac, av) : 0);
}

template <int32_t kind>
t_zol_err read_values(t_obfile *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (x->file) obfile_readvalues(x->file, kind, big(x), count_argument(ac, av), rv);
    return ZOL_ERR_NONE;
}

template <int32_t chars>
t_zol_err write_bytes(t_obfile *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    return written(rv, x->file ? obfile_writebytes(x->file, chars, ac, av) : 0);
}

template <int32_t chars>
t_zol_err read_bytes(t_obfile *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (x->file) obfile_readbytes(x->file, chars, count_argument(ac, av), rv);
    return ZOL_ERR_NONE;
}

t_zol_err write_string(t_obfile *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    t_symbol *text = symbol_argument(ac, av);
    return written(rv, x->file ? obfile_writetext(x->file, text->s_name, "") : 0);
}

t_zol_err read_string(t_obfile *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (x->file) obfile_readstring(x->file, count_argument(ac, av), rv);
    return ZOL_ERR_NONE;
}

const char *break_text(t_symbol *linebreak)
{
    if (linebreak == names.mac) return "\r";
    if (linebreak == names.unix_) return "\n";
    return "\r\n";  // "dos" and "native"
}

t_zol_err write_line(t_obfile *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    t_atom_long count = 0;
    if (x->file && ac > 0 && av) {
        const char *text = nullptr;
        if (av->a_type == atomtype_sym && av->a_w.w_sym) {
            text = av->a_w.w_sym->s_name;
        } else if (atomisstring(av)) {
            text = string_getptr(static_cast<t_string *>(atom_getobj(av)));
        }
        if (text) count = obfile_writetext(x->file, text, break_text(x->linebreak));
    }
    return written(rv, count);
}

t_zol_err read_line(t_obfile *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (x->file) obfile_readline(x->file, ac > 0 && av ? atom_getlong(av) : OBFILE_LINE, rv);
    return ZOL_ERR_NONE;
}

t_zol_err read_text(t_obfile *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    auto flags = ac > 0 && av ? static_cast<int32_t>(atom_getlong(av)) : ZOL_TEXT_BREAK_NATIVE;
    if (x->file) obfile_readtext(x->file, flags, rv);
    return ZOL_ERR_NONE;
}

void *obfile_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_obfile *>(object_alloc(obfile_class));
    if (!x) return nullptr;
    x->filename = ac > 0 ? symbol_argument(1, av) : names.empty;
    x->access = ac > 1 ? symbol_argument(1, av + 1) : names.read;  // kept as given
    x->byteorder = names.native;
    x->linebreak = names.native;
    x->filetype = names.empty;
    for (int32_t i = 2; i < ac && x->typecount < OBFILE_TYPES; ++i)
        x->typelist[x->typecount++] = type_argument(av[i]);
    if (x->typecount > 0) x->filetype = x->typelist[0];
    open_file(x);
    return x;
}

void obfile_free(t_obfile *x) noexcept
{
    close_file(x);
}

void add(t_class *c, method m, const char *name)
{
    class_addmethod(c, m, name, ZOL_ARG_GIMMEBACK, 0);
}

void add_attributes(t_class *c)
{
    t_symbol *symbol = gensym("symbol");
    const int32_t readonly = ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE;
    class_addattr(c, attr_offset_new("filename", symbol, 0, nullptr, nullptr,
                                     offsetof(t_obfile, filename)));
    class_addattr(c, attribute_new("foldername", symbol, readonly, as_method(foldername_get),
                                   as_method(refuse_set)));
    class_addattr(c, attribute_new("position", gensym("long"), 0, as_method(position_get),
                                   as_method(position_set)));
    class_addattr(c, attribute_new("eof", gensym("long"), 0, as_method(eof_get),
                                   as_method(eof_set)));
    class_addattr(c, attr_offset_new("isopen", gensym("int32"), readonly, nullptr,
                                     as_method(refuse_set), offsetof(t_obfile, isopen)));
    class_addattr(c, attr_offset_new("access", symbol, 0, nullptr, as_method(access_set),
                                     offsetof(t_obfile, access)));
    class_addattr(c, attr_offset_new("byteorder", symbol, 0, nullptr, as_method(byteorder_set),
                                     offsetof(t_obfile, byteorder)));
    class_addattr(c, attr_offset_new("linebreak", symbol, 0, nullptr, as_method(linebreak_set),
                                     offsetof(t_obfile, linebreak)));
    class_addattr(c, attr_offset_new("filetype", symbol, 0, nullptr, nullptr,
                                     offsetof(t_obfile, filetype)));
    class_addattr(c, attr_offset_array_new("typelist", symbol, OBFILE_TYPES, 0, nullptr,
                                           nullptr, offsetof(t_obfile, typecount),
                                           offsetof(t_obfile, typelist)));
}

}  // namespace

void obfile_initclass(void) noexcept
{
    if (obfile_class) return;
    intern_names();
    t_class *c = class_new("obfile", as_method(obfile_new), as_method(obfile_free),
                           sizeof(t_obfile), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    add(c, as_method(obfile_open), "open");
    add(c, as_method(obfile_close), "close");
    add(c, as_method(write_bytes<0>), "writebytes");
    add(c, as_method(read_bytes<0>), "readbytes");
    add(c, as_method(write_bytes<1>), "writechars");
    add(c, as_method(read_bytes<1>), "readchars");
    add(c, as_method(write_string), "writestring");
    add(c, as_method(read_string), "readstring");
    add(c, as_method(write_values<OBFILE_INT16>), "writeint16");
    add(c, as_method(read_values<OBFILE_INT16>), "readint16");
    add(c, as_method(write_values<OBFILE_INT32>), "writeint32");
    add(c, as_method(read_values<OBFILE_INT32>), "readint32");
    add(c, as_method(write_values<OBFILE_FLOAT32>), "writefloat32");
    add(c, as_method(read_values<OBFILE_FLOAT32>), "readfloat32");
    add(c, as_method(write_values<OBFILE_FLOAT64>), "writefloat64");
    add(c, as_method(read_values<OBFILE_FLOAT64>), "readfloat64");
    add(c, as_method(write_line), "writeline");
    add(c, as_method(read_line), "readline");
    add(c, as_method(read_text), "readtext");
    add_attributes(c);
    class_register(gensym("nobox"), c);
    obfile_class = c;
}
