// SPDX-License-Identifier: GPL-3.0-or-later
/* Writing the grid to a text file of messages and reading one back. */
#include "textfiles.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "common/module_method.h"
#include "functionblock.h"
#include "gridatoms.h"
#include "savedstate.h"
#include "tablegrid.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"

namespace {

constexpr size_t name_room = 512;  // a chosen name with its added extension

// Interns the name on each call, so the result can be compared by pointer with other symbols, as
// grid_line does.
t_atom symbol_atom(const char *name)
{
    t_atom a;
    atom_setsym(&a, gensym(name));
    return a;
}

/* Appends the message "#X" selector col row, then the rest with its closing ";". */
void add_line(t_binbuf *b, const char *selector, int32_t col, int32_t row,
              std::vector<t_atom> rest)
{
    // The head goes in without a semicolon and the rest closes the message, so both halves form
    // one line: "set" at column 2, row 0 holding 5 becomes "#X set 2 0 5;". Closing the head
    // itself would split the location from its contents.
    t_atom head[4] = {symbol_atom("#X"), symbol_atom(selector), tablegrid_integer(col),
                      tablegrid_integer(row)};
    binbuf_append(b, nullptr, 4, head);
    binbuf_insert(b, nullptr, static_cast<int32_t>(rest.size()), rest.data());
}

// Definitions come before contents, and a later read delivers them in that same order. The caller
// owns the buffer and frees it with object_free; null means none could be made.
t_binbuf *built_text(tablegrid *x)
{
    t_binbuf *b = binbuf_new();
    if (!b) return nullptr;
    tablegrid_writedefs(x, b);
    tablegrid_writecells(x, b);
    return b;
}

// A null symbol and an empty one both count as no name, which is what turns a read or write
// message into a dialog.
bool named(t_symbol *name)
{
    return name && name->s_name[0];
}

/* The name ends exactly in ".txt" (letter case counting). */
bool text_extension(const char *name)
{
    // Only the last dot counts: "a.txt.bak" fails, and so does "A.TXT", which write_now then turns
    // into "A.TXT.txt".
    const char *dot = std::strrchr(name, '.');
    return dot && std::strcmp(dot, ".txt") == 0;
}

// Takes its orders from the record: writemode 1 asks for a file, any other mode uses the kept name
// and folder. That second path dereferences filename, so the mode may be 2 only once named() has
// accepted a name.
void write_now(tablegrid *x) noexcept
{
    if (x->writemode == 1) {
        char name[ZOL_PATH_MAX] = "Untitled.txt";
        int16_t path = 0;
        t_fourcc type = 0, types[1] = {ZOL_FILETYPE_TEXT};
        // Cancelling leaves before any field changes, so the earlier name and folder still stand.
        if (saveasdialog_extended(name, &path, &type, types, 1) != 0) return;
        // The 4 is the length of ".txt", and the strict comparison leaves room for the terminator:
        // 507 characters grow to 511 plus the zero byte. A name of 508 or more stays without the
        // extension.
        if (!text_extension(name) && std::strlen(name) + 4 < name_room)
            std::strcat(name, ".txt");
        if (t_binbuf *b = built_text(x)) {
            binbuf_write(b, name, path, 0);
            object_free(b);
        }
        x->filepath = path;
        x->filebinary = 0;
        x->filename = gensym(name);
        return;
    }
    if (t_binbuf *b = built_text(x)) {
        binbuf_write(b, x->filename->s_name, x->filepath, x->filebinary == 1 ? 2 : 0);
        object_free(b);
    }
}

/* What a read file may ask of the box: its two kinds of line. */
bool grid_line(const std::vector<t_atom> &line)
{
    // The size test must come first, since the later tests index atoms 0 and 1.
    if (line.size() < 2 || atom_gettype(&line[0]) != atomtype_sym ||
        atom_getsym(&line[0]) != gensym("#X") || atom_gettype(&line[1]) != atomtype_sym)
        return false;
    t_symbol *selector = atom_getsym(&line[1]);
    if (selector != gensym("cell") && selector != gensym("set")) return false;
    // Other atom types, such as commas or dollar arguments, disqualify the whole line. A line with
    // nothing after its selector passes, because all_of is true for an empty range.
    return std::all_of(line.begin() + 2, line.end(), [](const t_atom &a) {
        const int32_t type = atom_gettype(&a);
        return type == atomtype_long || type == atomtype_float || type == atomtype_sym;
    });
}

/* Gives the box the file's "#X cell" and "#X set" lines as its messages. A file is outside
   input: a line for any other receiver or message would reach whatever that name is bound to,
   so it is skipped, and the skipped lines are posted once. */
void deliver_lines(tablegrid *x, const char *name, t_binbuf *b)
{
    std::vector<t_atom> line;
    size_t skipped = 0;
    // Drops the receiver and selector from the arguments: "#X set 2 0 5" reaches the box as the
    // message set with 2 0 5. Empty lines are not counted as skipped, and clearing after either
    // outcome keeps atoms from leaking into the next line.
    auto deliver = [&] {
        if (line.empty()) return;
        if (grid_line(line))
            typedmess(tablegrid_object(x), atom_getsym(&line[1]),
                      static_cast<int32_t>(line.size() - 2), line.data() + 2);
        else
            ++skipped;
        line.clear();
    };
    t_atom_long typepos = 0, valuepos = 0;
    t_atom a;
    try {
        while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) {
            if (atom_gettype(&a) == atomtype_semi)
                deliver();
            else
                line.push_back(a);
        }
        // Delivers a last line that has no closing semicolon.
        deliver();
    } catch (const std::bad_alloc &) {
        // Lines already delivered stay applied. Catching here also lets the caller free its buffer
        // and keeps the exception from reaching the noexcept read_now.
        object_error(tablegrid_object(x), "error reading %s", name);
        return;
    }
    if (skipped)
        object_error(tablegrid_object(x), "%s: skipped %ld lines that are not grid cells", name,
                     static_cast<long>(skipped));
}

void read_and_deliver(tablegrid *x, const char *name, int16_t path, bool binary)
{
    t_binbuf *b = binbuf_new();
    if (!b) return;
    if (binbuf_read(b, name, path, binary ? 1 : 0) != 0)
        object_error(tablegrid_object(x), "error reading %s", name);
    else
        deliver_lines(x, name, b);
    object_free(b);
}

// Type 0 counts as binary here, which is why read_named tests for it first.
bool binary_type(t_fourcc type)
{
    return type != ZOL_FILETYPE_TEXT;
}

void read_chosen(tablegrid *x)
{
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    if (open_dialog(name, &path, &type, nullptr, 0) != 0) return;
    read_and_deliver(x, name, path, binary_type(type));
    x->filename = gensym(name);
    x->filebinary = binary_type(type) ? 1 : 0;
    x->filepath = path;
    x->filetype = type;
}

void read_named(tablegrid *x)
{
    char name[ZOL_PATH_MAX];
    // The lookup may rewrite the name, so it works on a copy and not on the symbol's shared text.
    // strncpy adds no terminator when the source fills the space, hence the next line.
    std::strncpy(name, x->filename->s_name, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    int16_t path = x->filepath;
    t_fourcc type = x->filetype;
    // Folder 0 means not yet located. The second search, limited to two types, runs only when the
    // unrestricted one fails.
    if (path == 0) {
        t_fourcc types[2] = {ZOL_FILETYPE_TEXT, ZOL_FILETYPE_BINARY_PATCHER};
        if (locatefile_extended(name, &path, &type, nullptr, 0) != 0 &&
            locatefile_extended(name, &path, &type, types, 2) != 0) {
            object_error(tablegrid_object(x), "can't find file %s", name);
            x->filename = gensym("");
            x->filetype = 0;
            x->filepath = 0;
            return;
        }
    }
    // A type the lookup or a dialog gave decides; a kept name of no known type is text.
    read_and_deliver(x, name, path, type != 0 && binary_type(type));
    x->filename = gensym(name);
    x->filepath = path;
    x->filetype = type;
}

void read_now(tablegrid *x) noexcept
{
    if (x->readmode == 1)
        read_chosen(x);
    else
        read_named(x);
}

// Zeroing the folder makes read_named search again, and zeroing the type stops an earlier file's
// type from deciding how the new one is read.
void forget_folder(tablegrid *x, t_symbol *name)
{
    x->filename = name;
    x->filetype = 0;
    x->filepath = 0;
}

}  // namespace

void tablegrid_writedefs(tablegrid *x, t_binbuf *b) noexcept
{
    functionblock *fb = x->celldefs;
    if (x->referenced || !fb) return;
    for (void *h = fb->operations.first(fb); h; h = fb->operations.next(fb, h)) {
        int32_t col = tablegrid_cellcol(fb, h), row = tablegrid_cellrow(fb, h);
        if (fb->operations.getcount(fb, col, row) == 0) continue;
        // The extra slot holds "layout"; savecell fills the rest, giving "#X cell col row layout
        // ...".
        std::vector<t_atom> rest(1 + FB_DEFINITION_ATOMS);
        rest[0] = symbol_atom("layout");
        fb->operations.savecell(fb, col, row, rest.data() + 1);
        add_line(b, "cell", col, row, rest);
    }
}

void tablegrid_writecells(tablegrid *x, t_binbuf *b) noexcept
{
    if (x->referenced && x->cells)  // a source shown from outside says why it is not written
        x->cells->operations.savecell(x->cells, 0, 0, nullptr);
    // Runs even after the notice above, so own cells set aside are still written while something
    // else is shown.
    functionblock *fb = tablegrid_savedcells(x);  // the own cells, also kept aside under a meter
    if (!fb) return;
    for (void *h = fb->operations.first(fb); h; h = fb->operations.next(fb, h)) {
        int32_t col = tablegrid_cellcol(fb, h), row = tablegrid_cellrow(fb, h);
        if (fb->operations.getcount(fb, col, row) == 0) continue;
        t_atombuf *atoms = fb->operations.getatoms(fb, col, row);
        if (!atoms) continue;
        const t_atom *av = atombuf_atoms(atoms);
        add_line(b, "set", col, row, std::vector<t_atom>(av, av + atombuf_count(atoms)));
    }
}

void tablegrid_write_message(tablegrid *x, t_symbol *name) noexcept
{
    if (named(name)) {
        x->writemode = 2;
        forget_folder(x, name);
    } else {
        x->writemode = 1;
    }
    // Mode and name must be in the record before this call, because write_now receives no
    // arguments.
    defer(x, module_method(write_now), nullptr, 0, nullptr);
    x->lastfileop = 2;
}

void tablegrid_writeagain_message(tablegrid *x) noexcept
{
    // Tests lastfileop before it is updated below: after a read it is 1, so a kept name alone is
    // not enough and the dialog opens.
    x->writemode = named(x->filename) && x->lastfileop == 2 ? 2 : 1;
    defer(x, module_method(write_now), nullptr, 0, nullptr);
    x->lastfileop = 2;
}

void tablegrid_read_message(tablegrid *x, t_symbol *name) noexcept
{
    if (named(name)) {
        x->readmode = 2;
        forget_folder(x, name);
    } else {
        x->readmode = 1;
    }
    defer(x, module_method(read_now), nullptr, 0, nullptr);
    x->lastfileop = 1;
}
