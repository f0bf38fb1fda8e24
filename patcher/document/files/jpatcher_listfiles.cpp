// SPDX-License-Identifier: GPL-3.0-or-later
/* "listfiles": the abstractions and the module objects a patcher uses, with the file each came
   from, one line each in a new text window. An abstraction used twice, or a module class used
   by several objects, gives one line. Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_patcher.h"
#include "zol_translation.h"

namespace {

// Bounds the title and heading buffer, and one inserted line together with its terminating zero.
constexpr size_t line_bytes = 2048;

// Kind and name together identify an entry; path and label are only shown.
struct Listed {
    bool patcher;      /* else a module object */
    std::string name;  /* display name, or class name */
    std::string path;  /* full file path, or the module's folder */
    std::string label; /* kind label of a module object */
};

struct Collected {
    std::vector<Listed> entries;
};

std::string text_of(t_symbol *s)
{
    return s ? s->s_name : "";
}

// The file name wins, then the title, then the imported file name; the result is empty when a
// patcher has none of them. add_patcher only asks about patchers with a file name, so the later
// choices serve the window's heading.
std::string display_name(t_jpatcher *p)
{
    if (p->filename && *p->filename->s_name) return p->filename->s_name;
    if (p->title && *p->title->s_name) return p->title->s_name;
    return text_of(p->importedfilename);
}

// The path is not compared: the first entry of a kind and name stays, while an abstraction and a
// module class of the same name get a line each.
bool listed(const Collected &c, bool patcher, const std::string &name)
{
    return std::any_of(c.entries.begin(), c.entries.end(), [&](const Listed &l) {
        return l.patcher == patcher && l.name == name;
    });
}

// A patcher with no folder id or no file name is passed over, as is one whose full path cannot be
// made.
void add_patcher(Collected &c, t_object *patcher)
{
    t_jpatcher *p = jpatcher_record(patcher);
    if (!p || p->pathid == 0 || !p->filename || !*p->filename->s_name) return;
    std::string name = display_name(p);
    if (name.empty() || listed(c, true, name)) return;
    char full[ZOL_PATH_MAX] = {0};
    if (path_toabsolutesystempath(static_cast<int16_t>(p->pathid), p->filename->s_name, full) != 0)
        return;
    c.entries.push_back({true, name, full, ""});
}

// "dsp64" is asked first, so a class with both messages is labelled as 64-bit. The untranslated
// labels are padded to 15 characters, which the column sum in list_into counts on.
std::string module_label(t_object *object)
{
    t_class *c = object_class(object);
    const char *label = class_findmess(c, gensym("dsp64"))  ? "Vek64 Object   "
                        : class_findmess(c, gensym("dsp")) ? "Vek32 Object   "
                                                           : "Zol Object     ";
    return str_tr(label);
}

// A class with folder 0 gives no line. The path is made with an empty file name, so it shows the
// folder alone.
void add_module_object(Collected &c, t_object *object)
{
    t_class *cls = object_class(object);
    int16_t folder = cls ? class_getpath(cls) : 0;
    if (folder == 0) return;
    std::string name = text_of(object_classname(object));
    if (listed(c, false, name)) return;
    char full[ZOL_PATH_MAX] = {0};
    path_topathname(folder, "", full);
    c.entries.push_back({false, name, full, module_label(object)});
}

// data is the Collected that list_into passes to the walk.
t_atom_long collect(void *data, t_object *object)
{
    auto &c = *static_cast<Collected *>(data);
    if (jpatcher_record(object)) add_patcher(c, object);
    else add_module_object(c, object);
    // Patchers held inside a module object are found here too; an object that names itself was
    // already dealt with above.
    if (zgetfn(object, gensym("subpatcher"))) {
        int32_t index = 0;
        while (t_object *sub = object_subpatcher(object, &index, nullptr))
            if (sub != object) add_patcher(c, sub);
    }
    return 0;
}

std::string padded(std::string text, size_t width)
{
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

void list_into(t_object *editor, t_jpatcher *x)
{
    Collected c;
    jpatcher_boxwalk(&x->ob, collect, &c, JPATCHER_WALK_DESCEND | JPATCHER_WALK_SKIPEMPTY);
    // Abstractions come first, then module objects, both in byte order, so "Zeta" stands before
    // "alpha".
    std::stable_sort(c.entries.begin(), c.entries.end(), [](const Listed &a, const Listed &b) {
        if (a.patcher != b.patcher) return a.patcher;
        return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    // The widest name is needed before the first line is written; the 6 is the length of ".zxt64".
    size_t width = 0;
    for (const Listed &l : c.entries)
        width = std::max(width, l.patcher ? l.name.size() : l.name.size() + 6);
    t_symbol *utf8 = gensym("utf-8");
    for (const Listed &l : c.entries) {
        std::string head = l.patcher ? std::string(str_tr("Abstraction    ")) + l.name
                                     : l.label + l.name + ".zxt64";
        // 19 is a 15-character label and a gap of 4: with "foo.zxt64" as the longest name, width
        // is 9 and the paths start after 28 characters.
        std::string line = padded(head, width + 19) + l.path + "\n";
        // A line of 3000 bytes keeps its first 2046 and gets its newline back, 2047 in all.
        if (line.size() >= line_bytes) line = line.substr(0, line_bytes - 2) + "\n";
        object_method(editor, gensym("inserttext"), line.c_str(), utf8);
    }
}

}  // namespace

void jpatcher_listfiles(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !view_hooks.jed_new) return;
    t_object *editor = view_hooks.jed_new(nullptr, 0);
    if (!editor) return;
    std::string name = display_name(x);
    if (name.empty()) name = text_of(x->name);
    char text[line_bytes];
    strnformat_tr(text, sizeof text, "File List (%s)", name.c_str());
    object_attr_setsym(editor, gensym("title"), gensym(text));
    strnformat_tr(text, sizeof text, "Externals and subpatcher files for %s:\n", name.c_str());
    object_method(editor, gensym("inserttext"), text, gensym("utf-8"));
    // This function is noexcept, so an exception leaving it would end the program.
    try {
        list_into(editor, x);
    } catch (...) {
        // out of memory: the window keeps the lines inserted so far
    }
    // Comes after the insertions, so that the listing does not count as an unsaved edit.
    object_attr_setlong(editor, gensym("dirty"), 0);
}
