// SPDX-License-Identifier: GPL-3.0-or-later
/* XML documents as files. Reading finds the file along the search path, reads it whole and
   parses it; writing renders the whole text first, writes it into a new temporary file beside
   the target and renames that over the target only once every byte reached the disk, so a
   failed save leaves the old file whole. Without a file name, reading asks the open dialog for
   any file and writing asks the save dialog, proposing "untitled.xml"; both are shown by the
   user interface through the kernel's dialog hooks, and a cancelled dialog reads or writes
   nothing. */
#include "kernel/data/xml/xmltree_internal.h"

#include <cstring>
#include <memory>

#include "kernel/files/io/file_holds.h"
#include "kernel/files/io/path_sysfile_internal.h"
#include "kernel/files/io/sysfile_internal.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// The parser takes the length of its text as an int.
constexpr t_ptr_size max_file_size = 0x7fffffff;
// Longest file name a read accepts.
constexpr size_t max_name = 2047;

t_symbol *first_symbol(t_atom_long ac, const t_atom *av)
{
    if (ac <= 0 || !av || atom_gettype(av) != atomtype_sym) return nullptr;
    return atom_getsym(av);
}

int32_t file_error()
{
    int32_t code = sysfile_lasterror();
    return code ? code : -1;
}

/* Writes the whole text into the new file f; 0 or the error code. */
int32_t write_all(t_sysfile *f, const char *bytes, t_ptr_size size)
{
    t_ptr_size count = size;
    if (sysfile_write(f, &count, bytes) != 0) return file_error();
    if (count != size) return -1;
    if (sysfile_seteof(f, size) != 0 || sysfile_sync(f) != 0) return file_error();
    return 0;
}

}  // namespace

t_zol_err xmltree_document_readfromfile(const char *name, int16_t path,
                                        t_xmltree_document **x) noexcept
{
    if (!name || !x) return ZOL_ERR_GENERIC;
    t_sysfile *opened = nullptr;
    if (path_opensysfile(name, path, &opened, 1) != 0 || !opened) return ZOL_ERR_GENERIC;
    FileHold file(opened);
    if (!*x && !(*x = xmltree_document_new())) return ZOL_ERR_GENERIC;
    t_xmltree_document *doc = *x;
    doc->filename = gensym(name);
    doc->path = path;
    xmltree_node_removeallchildren(doc);
    // The new file's own declaration decides its encoding: decoding it with the encoding of the
    // file read before would garble it.
    doc->header = 0;
    doc->encoding = xmltree_sym.utf8;
    t_ptr_size size = 0;
    t_handle read = nullptr;
    if (sysfile_geteof(file.get(), &size) != 0 || size > max_file_size ||
        sysfile_readtohandle(file.get(), &read) != 0 || !read) {
        if (read) sysmem_freehandle(read);
        error("xmltree_document: could not allocate buffer for reading file");
        return ZOL_ERR_GENERIC;
    }
    HandleHold text(read);
    char fullname[ZOL_PATH_MAX];
    if (path_topathname(path, name, fullname) != 0) {
        std::strncpy(fullname, name, sizeof fullname - 1);
        fullname[sizeof fullname - 1] = '\0';
    }
    t_zol_err rc = xmltree_document_parsenamed(doc, *text, sysmem_handlesize(text.get()),
                                               fullname);
    return rc;
}

t_zol_err xmltree_document_read(t_xmltree_document *x, t_symbol *, t_atom_long ac,
                                t_atom *av) noexcept
{
    // -1, not -2, for a null document, here and in _write: documented as 0 or -1.
    if (!x) return ZOL_ERR_GENERIC;
    t_symbol *given = first_symbol(ac, av);
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    if (!given) {
        if (open_dialog(name, &path, &type, nullptr, 0) != 0) return ZOL_ERR_GENERIC;
        return xmltree_document_readfromfile(name, path, &x);
    }
    size_t length = std::strlen(given->s_name);
    if (!length || length > max_name) return ZOL_ERR_GENERIC;
    std::memcpy(name, given->s_name, length + 1);
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0) return ZOL_ERR_GENERIC;
    return xmltree_document_readfromfile(name, path, &x);
}

t_zol_err xmltree_document_write(t_xmltree_document *x, t_symbol *, t_atom_long ac,
                                 t_atom *av) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    t_symbol *given = first_symbol(ac, av);
    char chosen[ZOL_PATH_MAX] = "untitled.xml";
    int16_t path = 0;  // a given name is in the default path
    if (!given) {
        t_fourcc types[] = {ZOL_FILETYPE_TEXT};
        t_fourcc type = ZOL_FILETYPE_TEXT;
        if (saveasdialog_extended(chosen, &path, &type, types, 1) != 0) return ZOL_ERR_NONE;
        given = gensym(chosen);
    }
    const char *name = given->s_name;
    // The whole text first: a document that cannot be rendered touches no file.
    HandleHold text(sysmem_newhandle(0));
    if (!text || xmltree_document_writetext(x, text.get()) != 0) {
        error("xmltree_document_write: could not open file %s", name);
        return ZOL_ERR_GENERIC;
    }
    char tempname[ZOL_PATH_MAX];
    t_sysfile *created = nullptr;
    if (!*name || std::strlen(name) >= ZOL_PATH_MAX ||
        path_createtempsysfile(name, path, tempname, &created) != 0 || !created) {
        error("xmltree_document_write: could not open file %s", name);
        return ZOL_ERR_GENERIC;
    }
    x->filename = given;
    x->path = path;
    FileHold file(created);
    // The text handle ends in a NUL that is not part of the document.
    t_ptr_size size = sysmem_handlesize(text.get());
    int32_t failed = write_all(file.get(), *text, size ? size - 1 : 0);
    if (!failed && sysfile_close(file.release()) != 0) failed = file_error();
    if (failed) {
        file.reset();
        error("xmltree_document_write: error %d writing file %s", static_cast<int>(failed), name);
        path_deletefile(tempname, path);
        return ZOL_ERR_GENERIC;
    }
    if (path_replacefile(name, path, tempname, ZOL_FILETYPE_TEXT) != 0) {
        path_deletefile(tempname, path);
        return ZOL_ERR_GENERIC;
    }
    return ZOL_ERR_NONE;
}
