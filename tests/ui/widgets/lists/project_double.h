// SPDX-License-Identifier: GPL-3.0-or-later
/* A stand-in project object for the project tree, until the project's view messages land: it
   answers rows, header names, item lists, menus and drag descriptions from fields the test
   sets, and writes every message it hears into a log as one line of text ("-" for a null
   symbol). A stand-in view box takes "setname" and "dragrole" as a drag source. */
#pragma once

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace project_double {

// Messages sent to the object reach the p_ handlers, which read these fields and reply through out
// parameters, a returned pointer or both. Handlers for clicks, menus, drops and drag tests also
// add a line to the log, while the lookups for rows, header names, items, paths and drag
// descriptions leave no trace there. project_class() binds the handlers to their message names,
// and the test fills in the fields before sending anything. ViewBox is separate and shares no
// state with the project.
struct Project {
    // Must stay the first member, because a Max object is addressed through its t_object header.
    t_object ob;
    // Held by plain pointer and used without a null check, as are items and menu, so all three
    // vectors must be set before a message that uses them and must outlive it.
    std::vector<std::string> *log;
    const char *text;               // the row's name text; null: none
    t_symbol *kind;                 // its file kind
    t_atom_long flags;
    t_atom_long viewmode;
    std::vector<std::string> *items;  // of every category
    std::vector<std::string> *menu;   // the contextual menu
    bool failItems;                 // "getitemsforcategory" answers an error
    bool yes;                       // answer to drops, drag descriptions and tests
    t_symbol *flagged;              // when set, only this row has the flags; the others 4
};

// The result is a copy, so callers can join it with + without touching the symbol's own text.
inline std::string name_of(t_symbol *s)
{
    return s ? s->s_name : "-";
}

inline void note(Project *x, std::string line)
{
    x->log->push_back(std::move(line));
}

// Non-null means yes here. p_items uses the same value 1 for an error, so a returned 1 has to be
// read according to the message sent.
inline void *yes_of(Project *x)
{
    return x->yes ? reinterpret_cast<void *>(1) : nullptr;
}

// Symbols are interned, so comparing pointers is enough to find the flagged row. With flagged set
// to "a" and flags 1, row "a" answers 1 and row "b" answers 4. In that mode the text is the row's
// own name, so name must not be null; otherwise each row gets the same text and flags.
inline void *p_row(Project *x, t_symbol *, t_symbol *name, const char **text, t_symbol **kind,
                   t_atom_long *flags) noexcept
{
    *text = x->flagged ? name->s_name : x->text;
    *kind = x->kind;
    *flags = !x->flagged || x->flagged == name ? x->flags : 4;
    return nullptr;
}

// Category "media" gives "Header media"; a null category gives a null text, still with a null
// return.
inline void *p_header(Project *, t_symbol *category, t_symbol **text) noexcept
{
    *text = category ? gensym((std::string("Header ") + category->s_name).c_str()) : nullptr;
    return nullptr;
}

// The category is ignored. The atoms are newly allocated on each call and no pointer is kept here,
// so the caller has to free them with sysmem_freeptr.
inline void *p_items(Project *x, t_symbol *, int32_t *count, t_atom **atoms) noexcept
{
    // Leaves before count and atoms are written, so on an error the caller's variables keep
    // whatever they held.
    if (x->failItems) return reinterpret_cast<void *>(1);
    *count = static_cast<int32_t>(x->items->size());
    *atoms = *count ? reinterpret_cast<t_atom *>(sysmem_newptrclear(sizeof(t_atom) * *count)) : nullptr;
    // An empty list skips this loop and answers count 0 with a null array, so there is nothing to
    // free.
    for (int32_t i = 0; i < *count; ++i) atom_setsym(*atoms + i, gensym((*x->items)[i].c_str()));
    return nullptr;
}

// Logs the request, then hands over a fresh array as p_items does. The count is a t_atom_long here
// but an int32_t there, so a caller must pass a variable of the matching width.
inline void *p_menu(Project *x, t_symbol *category, t_symbol *name, t_atom_long *count,
                    t_atom **texts) noexcept
{
    note(x, "getcontextualmenu " + name_of(category) + " " + name_of(name));
    *count = static_cast<t_atom_long>(x->menu->size());
    *texts = *count ? reinterpret_cast<t_atom *>(sysmem_newptrclear(sizeof(t_atom) * *count)) : nullptr;
    for (t_atom_long i = 0; i < *count; ++i) atom_setsym(*texts + i, gensym((*x->menu)[i].c_str()));
    return nullptr;
}

inline void *p_headermenu(Project *x, t_symbol *category, t_atom_long *count, t_atom **texts) noexcept
{
    note(x, "getheadercontextualmenu " + name_of(category));
    *count = static_cast<t_atom_long>(x->menu->size());
    *texts = *count ? reinterpret_cast<t_atom *>(sysmem_newptrclear(sizeof(t_atom) * *count)) : nullptr;
    for (t_atom_long i = 0; i < *count; ++i) atom_setsym(*texts + i, gensym((*x->menu)[i].c_str()));
    return nullptr;
}

inline void *p_headermenuresult(Project *x, t_symbol *category, t_ptr_int index) noexcept
{
    note(x, "headercontextualmenuresult " + name_of(category) + " " + std::to_string(index));
    return nullptr;
}

// Shared body of the one-line handlers below. The message text is passed in because a handler
// isn't told which name it was called by, so each literal has to match the name registered in
// project_class().
inline void *p_two(Project *x, t_symbol *category, t_symbol *name, const char *message)
{
    note(x, std::string(message) + " " + name_of(category) + " " + name_of(name));
    return nullptr;
}

inline void *p_clicked(Project *x, t_symbol *c, t_symbol *n) noexcept { return p_two(x, c, n, "categoryitemclicked"); }
inline void *p_selected(Project *x, t_symbol *c, t_symbol *n) noexcept { return p_two(x, c, n, "categoryitemselected"); }
inline void *p_delete(Project *x, t_symbol *c, t_symbol *n) noexcept { return p_two(x, c, n, "deleteitem"); }
inline void *p_cache(Project *x, t_symbol *c, t_symbol *n) noexcept { return p_two(x, c, n, "regenerate_cacheselection"); }
inline void *p_doubleclicked(Project *x, t_symbol *c, t_symbol *n) noexcept { return p_two(x, c, n, "categoryitemdoubleclicked"); }
inline void *p_headerclicked(Project *x, t_symbol *c, t_symbol *n) noexcept { return p_two(x, c, n, "headeritemclicked"); }

inline void *p_restore(Project *x) noexcept
{
    note(x, "regenerate_restoreselection");
    return nullptr;
}

inline void *p_menuresult(Project *x, t_symbol *category, t_symbol *name, t_ptr_int index) noexcept
{
    note(x, "contextualmenuresult " + name_of(category) + " " + name_of(name) + " " + std::to_string(index));
    return nullptr;
}

// As a patcher view: the menu it is asked to pop up.
inline void *p_popup(Project *x, void *menu, t_ptr_int sx, t_ptr_int sy) noexcept
{
    // Only the presence of a menu is logged, since its address would differ between runs: a menu
    // at 10, 20 gives "popupmenu menu 10 20".
    note(x, std::string("popupmenu ") + (menu ? "menu " : "none ") + std::to_string(sx) + " " + std::to_string(sy));
    return nullptr;
}

// Two files dropped on category "audio" with no row give "dropfiles audio - 2 a.wav b.wav". The
// line is logged whether the answer is yes or no.
inline void *p_drop(Project *x, t_symbol *category, t_symbol *name, t_ptr_int count, t_atom *atoms) noexcept
{
    std::string line = "dropfiles " + name_of(category) + " " + name_of(name) + " " + std::to_string(count);
    for (t_ptr_int i = 0; i < count; ++i) line += " " + name_of(atom_getsym(atoms + i));
    note(x, line);
    return yes_of(x);
}

// Logs the number of files but not their names, unlike p_drop.
inline void *p_candrop(Project *x, t_symbol *category, t_symbol *name, t_ptr_int count, t_atom *) noexcept
{
    note(x, "candropfiles " + name_of(category) + " " + name_of(name) + " " + std::to_string(count));
    return yes_of(x);
}

inline void *p_accepts(Project *x, t_symbol *category, t_symbol *name, t_object *) noexcept
{
    note(x, "item_acceptsdrag " + name_of(category) + " " + name_of(name));
    return yes_of(x);
}

// The return is null in both cases, so a refusal shows only as a null path. With yes set, name
// must not be null: "a.wav" becomes "/songs/a.wav".
inline void *p_path(Project *x, t_symbol *, t_symbol *name, t_symbol **path) noexcept
{
    *path = x->yes ? gensym((std::string("/songs/") + name->s_name).c_str()) : nullptr;
    return nullptr;
}

inline void *p_dragdrop(Project *x, t_symbol *category, t_symbol *name, t_object *) noexcept
{
    note(x, "item_dragdrop " + name_of(category) + " " + name_of(name));
    return yes_of(x);
}

// Both outputs are filled even when the answer is no, so the returned pointer alone tells whether
// the description counts.
inline void *p_describe(Project *x, t_symbol *, t_symbol *name, t_symbol **dragname, t_symbol **role) noexcept
{
    *dragname = name;
    *role = gensym("projectitem");
    return yes_of(x);
}

// The class is built on the first call and kept in a function static, so later calls, from other
// source files too, get the same class.
inline t_class *project_class()
{
    static t_class *c = test_class_new("zl_project_double", sizeof(Project), [](t_class *k) {
        class_addcodemethod(k, as_method(p_row), "getitemincategory");
        class_addcodemethod(k, as_method(p_header), "getcategoryheadername");
        class_addcodemethod(k, as_method(p_items), "getitemsforcategory");
        class_addcodemethod(k, as_method(p_menu), "getcontextualmenu");
        class_addcodemethod(k, as_method(p_menuresult), "contextualmenuresult");
        class_addcodemethod(k, as_method(p_clicked), "categoryitemclicked");
        class_addcodemethod(k, as_method(p_selected), "categoryitemselected");
        class_addcodemethod(k, as_method(p_delete), "deleteitem");
        class_addcodemethod(k, as_method(p_cache), "regenerate_cacheselection");
        class_addcodemethod(k, as_method(p_restore), "regenerate_restoreselection");
        class_addcodemethod(k, as_method(p_headerclicked), "headeritemclicked");
        class_addcodemethod(k, as_method(p_drop), "dropfiles");
        class_addcodemethod(k, as_method(p_popup), "popupmenu");
        class_addcodemethod(k, as_method(p_headermenu), "getheadercontextualmenu");
        class_addcodemethod(k, as_method(p_headermenuresult), "headercontextualmenuresult");
        class_addcodemethod(k, as_method(p_doubleclicked), "categoryitemdoubleclicked");
        class_addcodemethod(k, as_method(p_candrop), "candropfiles");
        class_addcodemethod(k, as_method(p_accepts), "item_acceptsdrag");
        class_addcodemethod(k, as_method(p_path), "getitempathname");
        class_addcodemethod(k, as_method(p_dragdrop), "item_dragdrop");
        class_addcodemethod(k, as_method(p_describe), "getdragdescription");
        // Reads and writes the field directly by its offset, so viewmode can be set as an
        // attribute. None of the handlers here consult it.
        class_addattr(k, attr_offset_new("viewmode", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(Project, viewmode)));
    });
    return c;
}

// Its header comes first for the same reason as in Project. It has no log, so a test checks the
// fields themselves.
struct ViewBox {
    t_object ob;
    t_symbol *dragrole;
    t_symbol *name;
};

// Keeps the symbol pointer as given, null included, replacing the earlier name.
inline void *box_setname(ViewBox *x, t_symbol *name) noexcept
{
    x->name = name;
    return nullptr;
}

inline t_class *box_class()
{
    static t_class *c = test_class_new("zl_projectview_double", sizeof(ViewBox), [](t_class *k) {
        class_addcodemethod(k, as_method(box_setname), "setname");
        // The role has no handler of its own: setting the attribute stores straight into the
        // field, whereas the name arrives through the "setname" message.
        class_addattr(k, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(ViewBox, dragrole)));
    });
    return c;
}

}  // namespace project_double
