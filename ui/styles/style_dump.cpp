// SPDX-License-Identifier: GPL-3.0-or-later
/* The two console dumps every styled class answers: "dumpstyle" names the object's style and
   its parent; "dumpcolors" lists, for every box of the receiving box's patcher, the box's
   colour attributes by name and by label, to the console or, given a file name, into that file
   in the default folder (a bare name: one that would reach another folder is refused). Texts
   from boxes only ever fill a "%s". Main thread. */
#include "ui/styles/style_sheet.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "patcher/document/jpatcher_services.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysfile.h"
#include "zol_style.h"
#include "zol_sysmem.h"

// Named: the unity build joins this file with others of the folder.
namespace style_dump_local {

constexpr size_t max_colours = 100;   // per box
constexpr size_t max_line = 1006;     // characters

// The names of x's attributes whose inspector editor is "rgba", sorted.
std::vector<t_symbol *> colour_attributes(t_object *x)
{
    std::vector<t_symbol *> out;
    t_atom_long n = 0;
    t_symbol **names = nullptr;
    if (object_attr_getnames(x, &n, &names) != ZOL_ERR_NONE) return out;
    static t_symbol *const style = gensym("style"), *const rgba = gensym("rgba");
    for (t_atom_long i = 0; i < n; ++i) {
        if (object_attr_attr_get(x, names[i], style) &&
            object_attr_attr_getsym(x, names[i], style) == rgba)
            out.push_back(names[i]);
    }
    sysmem_freeptr(names);
    std::sort(out.begin(), out.end(), [](t_symbol *a, t_symbol *b) {
        return std::string(a->s_name) < std::string(b->s_name);
    });
    if (out.size() > max_colours) out.resize(max_colours);
    return out;
}

// The class name and, after a comma each, the attributes' names (labels: their "label").
std::string colour_line(t_object *box, const std::vector<t_symbol *> &colours, bool labels)
{
    std::string line = object_classname(box)->s_name;
    static t_symbol *const label = gensym("label");
    for (t_symbol *name : colours) {
        t_symbol *text = name;
        if (labels) {
            text = object_attr_attr_get(box, name, label)
                       ? object_attr_attr_getsym(box, name, label)
                       : nullptr;
        }
        line += ",";
        line += text ? text->s_name : "";
    }
    if (line.size() > max_line) line.resize(max_line);
    return line;
}

void write_line(t_sysfile *file, const std::string &line)
{
    if (!file) {
        post("%s", line.c_str());
        return;
    }
    const std::string text = line + "\n";
    t_ptr_size count = text.size();
    sysfile_write(file, &count, text.data());
}

}  // namespace style_dump_local

void *style_dumpstyle(t_object *x) noexcept
{
    t_symbol *name = object_attr_getsym(x, gensym("style"));
    t_object *style = name && *name->s_name ? style_find(x, name) : nullptr;
    if (!style) return nullptr;
    post("style object %s:\n", style_getname(style)->s_name);
    t_symbol *parent = object_attr_getsym(style, gensym("parentstyle"));
    if (parent && *parent->s_name) post(" parent style %s\n", parent->s_name);
    return nullptr;
}

void *style_dumpcolors(t_object *x, t_symbol *filename) noexcept
{
    t_object *patcher = jbox_get_patcher(x);
    if (!patcher) return nullptr;
    t_sysfile *file = nullptr;
    if (filename && *filename->s_name) {
        // A bare name only: the file goes into the default folder and nowhere else.
        if (std::strchr(filename->s_name, '/') || std::strstr(filename->s_name, "..")) {
            object_error(x, "dumpcolors: %s is not a bare file name; nothing written",
                         filename->s_name);
            return nullptr;
        }
        if (path_createsysfile(filename->s_name, path_getdefault(), 0, &file) != 0 || !file)
            return nullptr;
        sysfile_seteof(file, 0);
    }
    try {
        t_atom_long n = 0;
        t_atom *boxes = nullptr;
        if (jpatcher_getboxarray(patcher, &n, &boxes) == ZOL_ERR_NONE) {
            for (t_atom_long i = 0; i < n; ++i) {
                auto *box = static_cast<t_object *>(atom_getobj(boxes + i));
                using namespace style_dump_local;
                const std::vector<t_symbol *> colours = colour_attributes(box);
                write_line(file, colour_line(box, colours, false));
                write_line(file, colour_line(box, colours, true));
            }
            sysmem_freeptr(boxes);
        }
    } catch (...) {
        // out of memory: what was written stays
    }
    if (file) sysfile_close(file);
    return nullptr;
}
