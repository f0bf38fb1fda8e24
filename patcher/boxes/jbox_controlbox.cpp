// SPDX-License-Identifier: GPL-3.0-or-later
/* The control box the inspector asks for: a new box 30 above a box that drives one message or
   attribute of it through a cord into its inlet 0, made as one undo step; a message box (or
   attribute editor) then opens for typing with its placeholders selected. The description is
   built as dictionary entries, not as text to parse, so a name holding blanks or "@" stays a
   name. Main thread. */
#include <cmath>
#include <cstring>
#include <string>

#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/undo_internal.h"
#include "zol_attr.h"
#include "zol_patcher.h"

namespace {

struct Control {
    const char *zolclass = "message";
    t_symbol *attr = nullptr;  // the attribute editor's attribute
    std::string text;          // the prepared text, without enclosing quotes
    bool edit = true;
    bool put_text = true;      // a message box's "text" entry
};

std::string attribute_text(t_object *holder, t_symbol *name, t_symbol *shown, bool own)
{
    std::string text = own ? "sendbox " : "";
    text += shown->s_name;
    text += ' ';
    int32_t ac = 0;
    t_atom *av = nullptr;
    char *value = nullptr;
    t_atom_long size = 0;
    if (object_attr_getvalueof(holder, name, &ac, &av) == ZOL_ERR_NONE && ac > 0 && av &&
        atom_gettext_precision(ac, av, &size, &value, 0, -1) == ZOL_ERR_NONE && value &&
        *value)
        text += value;
    else
        text += "$1";
    if (value) sysmem_freeptr(value);
    if (av) sysmem_freeptr(av);
    return text;
}

int32_t argument_count(const t_messlist *m)
{
    int32_t n = 0;
    while (n < static_cast<int32_t>(sizeof m->m_type) && m->m_type[n]) ++n;
    return n;
}

Control message_control(t_object *object, t_symbol *name)
{
    Control c;
    const bool anything = std::strcmp(name->s_name, "anything") == 0;
    std::string shown = anything ? "" : name->s_name;
    const t_messlist *m = object ? object_mess(object, name) : nullptr;
    const int32_t args = m ? argument_count(m) : 1;
    if (args == 0) {
        c.text = shown;
        c.edit = false;
        return c;
    }
    static const char *const placeholders[] = {"$1", "$1 $2", "$1 $2 $3", "$1 $2 $3 $4",
                                               "$1 $2 $3 $4 $5"};
    c.text = shown + " " + placeholders[(args < 5 ? args : 5) - 1];
    return c;
}

Control choose(t_object *box, t_symbol *name)
{
    Control c;
    if (!std::strcmp(name->s_name, "bang") || !std::strcmp(name->s_name, "int") ||
        !std::strcmp(name->s_name, "float")) {
        c.zolclass = name->s_name[0] == 'b' ? "button" : name->s_name[0] == 'i' ? "number"
                                                                                : "flonum";
        c.edit = false;
        c.put_text = false;
        return c;
    }
    t_object *object = jbox_get_object(box);
    t_object *holder = object && object_attr_get(object, name) ? object
                       : object_attr_get(box, name)             ? box
                                                                : nullptr;
    if (!holder) return message_control(object, name);
    const bool own = holder == box && object != box;
    t_symbol *alias = object_attr_attr_getsym(holder, name, gensym("msgattrname"));
    t_symbol *shown = alias && *alias->s_name ? alias : name;
    c.zolclass = "attrui";
    c.attr = shown;
    c.text = attribute_text(holder, name, shown, own);
    c.put_text = false;
    return c;
}

// As "%.6f" would write it.
double six_places(double v)
{
    return std::round(v * 1e6) / 1e6;
}

t_dictionary *description(const Control &c, double x, double y)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    dictionary_appendsym(d, gensym("zolclass"), gensym(c.zolclass));
    t_atom at[2];
    atom_setfloat(&at[0], six_places(x));
    atom_setfloat(&at[1], six_places(y));
    dictionary_appendatoms(d, gensym("patching_position"), 2, at);
    if (c.attr) dictionary_appendsym(d, gensym("attr"), c.attr);
    if (c.put_text) dictionary_appendstring(d, gensym("text"), c.text.c_str());
    return d;
}

void send_view(t_object *view, const char *message, t_atom_long a, t_atom_long b, int32_t ac)
{
    t_atom av[2];
    atom_setlong(&av[0], a);
    atom_setlong(&av[1], b);
    t_atom rv;
    object_method_typed(view, gensym(message), ac, av, &rv);
}

// The caret at the end of the text; the placeholders from the first "$" after a blank to the
// end selected, else nothing at the end. The view reads the region as start and length.
void open_for_typing(t_object *view, t_object *made, const std::string &text)
{
    t_atom box;
    atom_setobj(&box, made);
    t_atom rv;
    object_method_typed(view, gensym("begineditbox"), 1, &box, &rv);
    const auto end = static_cast<t_atom_long>(text.size());
    send_view(view, "seteditboxcaretposition", end, 0, 1);
    const size_t dollar = text.find(" $");
    const t_atom_long start = dollar == std::string::npos ? end
                                                          : static_cast<t_atom_long>(dollar + 1);
    send_view(view, "seteditboxhighlightedregion", start, end - start, 2);
}

}  // namespace

void jbox_createcontrolbox(t_object *box, t_object *view, t_symbol *name) noexcept
{
    t_object *patcher = jbox_is(box) ? jbox_get_patcher(box) : nullptr;
    auto *controller =
        patcher ? static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")))
                : nullptr;
    if (!controller || !name) return;
    const bool presentation = view && object_attr_getlong(view, gensym("presentation")) != 0;
    double rect[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(box, gensym(presentation ? "presentation_rect" : "patching_rect"),
                                4, rect);
    const Control c = choose(box, name);
    t_dictionary *d = description(c, rect[0], rect[1] - 30);
    if (!d) return;
    jpatchercontroller_begintransaction_key(controller, "insertobject");
    t_object *before = jpatchercontroller_getpatcherview(controller);
    jpatchercontroller_setpatcherview(controller, view);
    t_object *made = jpatchercontroller_createobject(controller, d, c.edit ? 0x20 : 0x30);
    if (made) {
        jpatchercontroller_connectobjects(controller, made, 0, box, 0, "connect");
        if (c.edit) open_for_typing(view, made, c.text);
    }
    jpatchercontroller_endtransaction(controller);
    jpatchercontroller_setpatcherview(controller, before);
    object_free(d);
}
