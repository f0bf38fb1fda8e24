// SPDX-License-Identifier: GPL-3.0-or-later
/* The assistance text of a box's inlet or outlet and whether the inlet is hot or cold. An
   object that answers "assist" speaks for itself behind the box's description prefix, and
   "inletinfo" marks its cold inlets; for any other object the text is made from the box's
   description, its scripting name, the let's number and type and, for the leftmost inlet, the
   first messages its class understands, and every inlet counts as hot. Main thread. */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/messages/outlet_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"

namespace {

// At most this many message names are listed for the leftmost inlet before "...".
constexpr int listed_messages = 4;

const char *name_or_empty(t_symbol *s)
{
    return s && s->s_name ? s->s_name : "";
}

const char *description_of(t_object *box)
{
    return name_or_empty(object_attr_getsym(box, gensym("description")));
}

const char *varname_of(t_object *box)
{
    return name_or_empty(jbox_get_varname(box));
}

// "in1".."in9", "ft1".."ft9" and longer: the messages of numbered inlets, not of the left one.
bool numbered_inlet_message(const char *name)
{
    return (std::strncmp(name, "in", 2) == 0 || std::strncmp(name, "ft", 2) == 0) &&
           std::isdigit(static_cast<unsigned char>(name[2]));
}

// The messages of c a user can send, in the order the class added them, joined by ","; the
// list stops after the fourth with "...".
std::string message_names(t_class *c)
{
    std::string names;
    if (!c || !c->c_messlist || c->c_sym == gensym("jpatcher") || c->c_sym == gensym("patcher"))
        return names;
    int listed = 0;
    for (int32_t i = 1; i < c->c_messcount - 1; ++i) {
        const t_messlist &entry = c->c_messlist[i];
        if (!entry.m_sym || !entry.m_sym->s_name) break;
        const char *name = entry.m_sym->s_name;
        if (entry.m_type[0] == ZOL_ARG_CANT || std::strcmp(name, "preset") == 0 ||
            numbered_inlet_message(name))
            continue;
        if (listed == listed_messages) {
            names += "...";
            break;
        }
        if (listed++) names += ",";
        names += name;
    }
    return names;
}

// The type name element n of the box's inlet (or outlet) chain was made with, else null.
t_symbol *let_type(t_object *box, int32_t n, bool outlet)
{
    if (n < 0) return nullptr;
    if (outlet) return outlet_gettype(static_cast<t_outlet *>(jbox_getoutlet(
                    reinterpret_cast<t_jbox *>(box), n)));
    t_inlet *in = reinterpret_cast<t_inlet *>(box->o_inlet);
    for (; in && n > 0; --n) in = inlet_next(in);
    return in ? inlet_gettype(in) : nullptr;
}

std::string type_part(t_symbol *type)
{
    return type ? std::string("(") + name_or_empty(type) + ")" : std::string();
}

void default_text(t_object *box, int32_t kind, int32_t index, t_object *object, char *text)
{
    const char *description = description_of(box);
    const std::string varname = varname_of(box);
    const std::string named = varname.empty() ? std::string() : "(" + varname + ") ";
    const long number = long(index) + 1;
    if (kind == ZOL_ASSIST_OUTLET) {
        if (!*description) return;
        const std::string type = type_part(let_type(box, index, true));
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s %soutlet %ld %s", description, named.c_str(),
                      number, type.c_str());
    } else if (index > 0) {
        const std::string type = type_part(let_type(box, index - 1, false));
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s %sinlet %ld %s", description, named.c_str(),
                      number, type.c_str());
    } else {
        const std::string names = message_names(object_class(object ? object : box));
        if (names.empty())
            std::snprintf(text, ZOL_ASSIST_SIZE, "%s %sinlet 1", description, named.c_str());
        else
            std::snprintf(text, ZOL_ASSIST_SIZE, "%s %sinlet 1 (%s)", description, named.c_str(),
                          names.c_str());
    }
}

// Puts "description (varname): " or "description: " in front of text; nothing without a
// description.
void prefix_description(t_object *box, char *text)
{
    const char *description = description_of(box);
    if (!*description) return;
    const char *varname = varname_of(box);
    char prefix[ZOL_ASSIST_SIZE];
    if (*varname)
        std::snprintf(prefix, sizeof prefix, "%s (%s): ", description, varname);
    else
        std::snprintf(prefix, sizeof prefix, "%s: ", description);
    const std::string joined = std::string(prefix) + text;
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s", joined.c_str());
}

bool shows_prefix(t_object *object, const char *text)
{
    if (!*text) return true;
    if (object_classname(object) != gensym("jpatcher")) return true;
    return object_attr_getchar(object, gensym("assistshowspatchername")) != 0;
}

}  // namespace

t_zol_err jbox_assist(t_object *box, int32_t kind, int32_t index, char *text, char *cold,
                      t_object *object) noexcept
{
    if (text) text[0] = 0;
    if (cold) *cold = 0;
    if (!box || !jbox_is(box) || !text || index < 0 ||
        (kind != ZOL_ASSIST_INLET && kind != ZOL_ASSIST_OUTLET))
        return ZOL_ERR_INVALID_PTR;
    try {
        if (!object || !zgetfn(object, gensym("assist"))) {
            default_text(box, kind, index, object, text);
            return ZOL_ERR_NONE;
        }
        object_method(object, gensym("assist"), box, reinterpret_cast<void *>(t_ptr_int(kind)),
                      reinterpret_cast<void *>(t_ptr_int(index)), text);
        text[ZOL_ASSIST_SIZE - 1] = 0;
        if (shows_prefix(object, text)) prefix_description(box, text);
        if (cold && kind == ZOL_ASSIST_INLET && zgetfn(object, gensym("inletinfo"))) {
            // The object sets only the flag byte it is handed; a scratch byte keeps the answer
            // to 0 or 1 whatever it writes.
            char answer = 0;
            object_method(object, gensym("inletinfo"), box,
                          reinterpret_cast<void *>(t_ptr_int(index)), &answer);
            *cold = answer != 0;
        }
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return ZOL_ERR_NONE;
}
