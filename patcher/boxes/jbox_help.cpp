// SPDX-License-Identifier: GPL-3.0-or-later
/* The "help" and "reference" messages every box answers: both look up the documents of the
   class the box stands for (its object's class; a user-interface box's own). Help runs in an
   event context of its own that names the box, so what it opens knows who asked. The names
   the view's help command shows come from here too. Main thread. */
#include "patcher/boxes/jbox_internal.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace {

constexpr int32_t help_event_kind = 12;
constexpr size_t refpage_room = 1024;
constexpr size_t helpname_room = 256;  // what an object's "helpname" may write, terminator in
constexpr size_t first_word_max = 512;

t_object *documented(t_object *box)
{
    t_object *object = jbox_get_object(box);
    return object ? object : box;
}

void *box_help(t_object *box) noexcept
{
    t_symbol *name = object_classname(documented(box));
    if (!name || !*name->s_name) return nullptr;
    const bool begun =
        eventcontext_begin(help_event_kind, ZOL_EVENT_VARIANT_NONE, 0, box) != nullptr;
    classname_openhelp(name->s_name);
    if (begun) eventcontext_end();
    return nullptr;
}

void *box_reference(t_object *box) noexcept
{
    t_object *target = documented(box);
    static t_symbol *const refpagename = gensym("refpagename");
    if (zgetfn(target, refpagename)) {
        char page[refpage_room] = {};
        object_method(target, refpagename, page);
    }
    t_symbol *name = object_classname(target);
    if (name && *name->s_name) classname_openrefpage(name->s_name);
    return nullptr;
}

// The object's answer to a "helpname"-like message, or null when it has no such method.
t_symbol *asked_name(t_object *object, t_symbol *selector)
{
    if (!jbox_answers(object, selector)) return nullptr;
    char name[helpname_room] = {};
    object_method(object, selector, name);
    name[helpname_room - 1] = '\0';
    return gensym(name);
}

// The box's text up to its first blank, or null when the box has no text field.
t_symbol *help_first_word(t_object *box)
{
    t_jbox *b = jbox_record(box);
    t_object *field = b ? jbox_textfield(b) : nullptr;
    if (!field) return nullptr;
    char *text = nullptr;
    t_ptr_size size = 0;
    object_method(field, gensym("gettextptr"), &text, &size);
    if (!text) return gensym("");
    std::string word(text, std::min(std::strcspn(text, " "), first_word_max));
    return gensym(word.c_str());
}

}  // namespace

void jbox_gethelpnames(t_object *box, t_symbol *kind, t_symbol **name,
                       t_symbol **displayname) noexcept
{
    static t_symbol *const empty = gensym("");
    t_symbol *found = empty, *shown = empty;
    t_object *target = box ? documented(box) : nullptr;
    try {
        if (!target) {
            // nothing to name
        } else if (kind == gensym("box")) {
            t_symbol *helpname = asked_name(target, gensym("helpname"));
            if (object_classname(target) != gensym("jpatcher")) {
                if (t_symbol *display = asked_name(target, gensym("helpdisplayname")))
                    shown = display;
                if (!helpname) helpname = object_attr_getsym(box, gensym("description"));
            }
            if (helpname) found = helpname;
        } else if (t_symbol *word = help_first_word(box)) {
            found = word;
        } else if (t_symbol *classname = object_classname(target)) {
            found = classname;
        }
    } catch (...) {
        found = shown = empty;
    }
    if (name) *name = found;
    if (displayname) *displayname = shown;
}

void jbox_help_addmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(box_help), "help", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_reference), "reference", ZOL_ARG_CANT, 0);
}
