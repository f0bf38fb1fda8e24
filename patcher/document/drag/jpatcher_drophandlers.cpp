// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's drop handlers for what is not a file: attributes and messages from the
   inspector and browsers, classes from the object lists, prototypes, named dictionaries,
   colours, patchers to open or paste, and addresses. Each makes its box through the drag (one
   undoable step per box) or its edit through the edit controller, and answers the box it made,
   so a box that asked for a message box can connect it. An item without an owner works with an
   empty name; the attribute handlers then make nothing. Main thread. */
#include <string>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/drag/jdrag.h"
#include "patcher/document/drag/jpatcher_drop_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

t_object *drophandlers_controller_of(t_object *patcher)
{
    t_jpatcher *p = jpatcher_record(patcher);
    return p ? p->controller : nullptr;
}

std::string drophandlers_plain(t_object *drag, t_ptr_int index)
{
    return jdrag_getitemstring(drag, index, 0, 0);
}

t_object *box_from(t_object *drag, t_object *view, t_ptr_int index, t_dictionary *d)
{
    if (!d) return nullptr;
    t_object *box = jdrag_createobject(drag, view, d, index);
    object_free(d);
    return box;
}

// The view takes the text to type as a C string.
void tell_view(t_object *view, const char *selector, t_object *box, const char *text = nullptr)
{
    t_symbol *s = gensym(selector);
    if (!view || !zgetfn(view, s)) {
        object_warn(nullptr, "method %s called on invalid object", selector);
        return;
    }
    object_method(view, s, box, text);
}

// Atoms an owner answers into (count, sysmem block); empty when it does not answer.
std::vector<t_atom> owner_atoms(t_object *owner, const char *selector, size_t most)
{
    std::vector<t_atom> out;
    t_symbol *s = gensym(selector);
    if (!owner || !zgetfn(owner, s)) return out;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    object_method(owner, s, &ac, &av);
    for (t_atom_long i = 0; av && i < ac && size_t(i) < most; ++i) out.push_back(av[i]);
    if (av) sysmem_freeptr(av);
    return out;
}

t_symbol *owner_symbol(t_object *owner, const char *selector)
{
    t_symbol *s = gensym(selector), *out = nullptr;
    if (owner && zgetfn(owner, s)) object_method(owner, s, &out);
    return out ? out : gensym("");
}

bool sends_to_box(t_object *owner)
{
    t_symbol *s = gensym("sendboxattr");
    return owner && zgetfn(owner, s) && object_method(owner, s);
}

// A message box of selector and atoms; "sendbox" with the name first for a box's own attribute.
t_object *owner_message(t_object *drag, t_object *view, t_ptr_int index, t_object *owner,
                        t_symbol *name, std::vector<t_atom> atoms)
{
    if (sends_to_box(owner)) {
        t_atom first;
        atom_setsym(&first, name);
        atoms.insert(atoms.begin(), first);
        name = gensym("sendbox");
    }
    return jdrag_createmessage(drag, view, name, t_atom_long(atoms.size()), atoms.data(), index);
}

void *drag_attr_attrui(t_object *patcher, t_object *drag, t_ptr_int index, t_object *view,
                       t_symbol *) noexcept
{
    t_object *owner = jdrag_getobject(drag, index);
    t_object *controller = drophandlers_controller_of(patcher);
    if (!owner || !controller) return nullptr;
    t_symbol *name = gensym(drophandlers_plain(drag, index).c_str());
    jpatchercontroller_begintransaction_key(controller, "insertobject");
    t_object *box = box_from(drag, view, index, dictionary_strformat("@zolclass newobj @text attrui"));
    if (box) {
        t_atom which, value;
        atom_setobj(&which, box);
        atom_setsym(&value, name);
        jpatchercontroller_setattr(controller, 1, &which, gensym("attr"), 0, 1, &value);
    }
    jpatchercontroller_endtransaction(controller);
    return box;
}

void *drag_attr_values(t_object *, t_object *drag, t_ptr_int index, t_object *view,
                       t_symbol *) noexcept
{
    t_object *owner = jdrag_getobject(drag, index);
    if (!owner) return nullptr;
    std::vector<t_atom> values = owner_atoms(owner, "getcurrentvalue", size_t(-1));
    if (values.empty()) return nullptr;
    return owner_message(drag, view, index, owner, gensym(drophandlers_plain(drag, index).c_str()),
                         std::move(values));
}

void *drag_attr_dollarargs(t_object *, t_object *drag, t_ptr_int index, t_object *view,
                           t_symbol *) noexcept
{
    t_object *owner = jdrag_getobject(drag, index);
    if (!owner) return nullptr;
    return owner_message(drag, view, index, owner, owner_symbol(owner, "getmsgname"),
                         owner_atoms(owner, "getformat", 16));
}

void *drag_attr_noargs(t_object *, t_object *drag, t_ptr_int index, t_object *view,
                       t_symbol *) noexcept
{
    t_object *owner = jdrag_getobject(drag, index);
    if (!owner) return nullptr;
    return owner_message(drag, view, index, owner, owner_symbol(owner, "getmsgname"), {});
}

void *drag_message(t_object *, t_object *drag, t_ptr_int index, t_object *view,
                   t_symbol *) noexcept
{
    const std::string name = drophandlers_plain(drag, index);
    t_dictionary *d = nullptr;
    if (name == "int") {
        d = dictionary_strformat("@zolclass number");
    } else if (name == "float") {
        d = dictionary_strformat("@zolclass flonum");
    } else if (name == "bang") {
        d = dictionary_strformat("@zolclass button");
    } else if ((d = dictionary_new())) {
        dictionary_appendsym(d, gensym("zolclass"), gensym("message"));
        const bool open = name == "list" || name == "anything";
        dictionary_appendstring(d, gensym("text"), open ? "$1 $2" : name.c_str());
    }
    return box_from(drag, view, index, d);
}

t_symbol *namespace_of(t_object *patcher)
{
    t_jpatcher *p = jpatcher_record(patcher);
    t_symbol *ns = p ? p->classnamespace : nullptr;
    return ns && ns != gensym("") ? ns : gensym("box");
}

void *drag_object_new(t_object *patcher, t_object *drag, t_ptr_int index, t_object *view,
                      t_symbol *) noexcept
{
    const std::string name = drophandlers_plain(drag, index);
    t_class *c = name.empty() ? nullptr : class_findbyname(namespace_of(patcher), gensym(name.c_str()));
    const bool ui = c && (c->c_flags & ZOL_CLASS_FLAG_UI);
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    dictionary_appendsym(d, gensym("zolclass"), gensym(ui ? name.c_str() : "newobj"));
    t_object *box = box_from(drag, view, index, d);
    if (!box) return nullptr;
    if (!ui)
        tell_view(view, "insertboxtext", box, name.c_str());
    else if (name == "newobj" || name == "message" || name == "comment")
        tell_view(view, "begineditbox", box);
    return box;
}

// The first box of the prototype the item names by its short name (its file name less a
// document suffix), named after it; null when anything is missing.
t_dictionary *prototype_box(t_object *drag, t_ptr_int index)
{
    t_symbol *name = jdrag_getitemname(drag, index);
    if (!name || !name->s_name[0]) return nullptr;
    t_dictionary *d = nullptr;
    if (jpatcher_proto_read(nullptr, name, &d) != ZOL_ERR_NONE || !d) {
        if (d) object_free(d);
        return nullptr;
    }
    t_dictionary *out = nullptr;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, gensym("boxes"), &ac, &av) == ZOL_ERR_NONE && ac > 0 && av &&
        atom_gettype(av) == atomtype_obj) {
        auto *entry = static_cast<t_object *>(atom_getobj(av));
        t_object *box = nullptr;
        if (entry && object_classname(entry) == gensym("dictionary") &&
            dictionary_getdictionary(reinterpret_cast<t_dictionary *>(entry), gensym("box"),
                                     &box) == ZOL_ERR_NONE &&
            box) {
            out = dictionary_clone(reinterpret_cast<t_dictionary *>(box));
            if (out) {
                dictionary_deleteentry(out, gensym("prototypename"));
                dictionary_appendsym(out, gensym("prototypename"), name);
            }
        }
    }
    object_free(d);
    return out;
}

void *drag_prototype(t_object *, t_object *drag, t_ptr_int index, t_object *view,
                     t_symbol *) noexcept
{
    return box_from(drag, view, index, prototype_box(drag, index));
}

void *drag_patcher_dictionary(t_object *patcher, t_object *drag, t_ptr_int index,
                              t_object *view, t_symbol *) noexcept
{
    t_object *controller = drophandlers_controller_of(patcher);
    if (!controller) return nullptr;
    double x = 0, y = 0;
    jdrag_getlocation(drag, view, &x, &y);
    jpatchercontroller_pastenameddictionary(controller,
                                            gensym(drophandlers_plain(drag, index).c_str()), x, y);
    return nullptr;
}

void *drag_color(t_object *patcher, t_object *drag, const char *attribute)
{
    t_object *controller = drophandlers_controller_of(patcher);
    t_object *first = jdrag_getobject(drag, 0);
    if (!controller || !first) return nullptr;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(first, gensym("color"), &ac, &av) == ZOL_ERR_NONE && ac > 0 && av)
        jpatchercontroller_setpatcherattr_values(controller, gensym(attribute), ac, av);
    if (av) sysmem_freeptr(av);
    return nullptr;
}

void *drag_color_bg(t_object *patcher, t_object *drag, t_ptr_int, t_object *, t_symbol *) noexcept
{
    return drag_color(patcher, drag, "locked_bgcolor");
}

void *drag_color_editingbg(t_object *patcher, t_object *drag, t_ptr_int, t_object *,
                           t_symbol *) noexcept
{
    return drag_color(patcher, drag, "editing_bgcolor");
}

void *drag_open(t_object *, t_object *drag, t_ptr_int index, t_object *, t_symbol *) noexcept
{
    t_object *zol = static_cast<t_object *>(gensym("zol")->s_thing);
    if (!zol || !zgetfn(zol, gensym("openfile"))) {
        object_warn(nullptr, "method %s called on invalid object", "openfile");
        return nullptr;
    }
    t_atom av[2];
    atom_setsym(&av[0], symbol_unique());
    atom_setsym(&av[1], gensym(drophandlers_plain(drag, index).c_str()));
    t_atom rv;
    object_method_typed(zol, gensym("openfile"), 2, av, &rv);
    return nullptr;
}

void *drag_url(t_object *patcher, t_object *drag, t_ptr_int index, t_object *view,
               t_symbol *) noexcept
{
    const t_jdrag_snippethooks *hooks = jdrag_getsnippethooks();
    if (hooks->url) hooks->url(patcher, drag, index, view);
    return nullptr;
}

}  // namespace

void jpatcher_drophandlers_addmethods(t_class *c) noexcept
{
    const struct {
        const char *name;
        t_jpatcher_drophandler handler;
    } handlers[] = {
        {"drag_attr_attrui", drag_attr_attrui},
        {"drag_attr_values", drag_attr_values},
        {"drag_attr_dollarargs", drag_attr_dollarargs},
        {"drag_attr_noargs", drag_attr_noargs},
        {"drag_message", drag_message},
        {"drag_object_new", drag_object_new},
        {"drag_prototype", drag_prototype},
        {"drag_patcher_dictionary", drag_patcher_dictionary},
        {"drag_color_bg", drag_color_bg},
        {"drag_color_editingbg", drag_color_editingbg},
        {"drag_patcher_open", drag_open},
        {"drag_clipping_open", drag_open},
        {"drag_url", drag_url},
    };
    for (const auto &h : handlers) class_addcodemethod(c, as_method(h.handler), h.name);
}
