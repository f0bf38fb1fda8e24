// SPDX-License-Identifier: GPL-3.0-or-later
/* Parameters by long name without the hub: the "param.api" box, which answers "getinfo" with a
   dictionary describing a parameter of its patcher, and the box functions the mapping and the
   patcher view use to find, read and set a parameter. They reach the hub of the patcher
   ("gethub") and its "api_" messages, or a box's own record. Main thread. */
#include "params/param_api_internal.h"

#include <cmath>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "params/param_hub_internal.h"
#include "params/param_object_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_dictobj.h"
#include "zol_eventcontext.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_post.h"

namespace {

// Answers questions about parameters in two ways. A long name goes from hub_of to the patcher's
// hub, which fills a t_param_info or returns a box. A box goes through record_of to the
// "_parameter" entry in its object table. The value functions join the two: named_object gets the
// object from the hub, and the read also needs that object's record. The "param.api" box is a thin
// client of the name path and needs param_api_initclass to have run before one can be made.
typedef struct param_api {
    t_object ob;
    void *outlet;
    t_symbol *name;     /* the default name, or null */
    t_object *patcher;  /* where it was made */
} t_param_api;

// Null until param_api_initclass succeeds; it also serves as that function's guard against
// registering twice.
t_class *api_class = nullptr;
bool warned = false;  // main thread

// Asks a live patcher for its hub first. When the object is no patcher, or "gethub" answers null,
// param_hub_find gets the same pointer as a second attempt.
t_object *hub_of(t_object *patcher)
{
    // The liveness test has to precede any message, since callers such as api_getinfo pass a
    // patcher pointer stored long before.
    if (!patcher || !liveobject_check(patcher)) return nullptr;
    if (jpatcher_is(patcher)) {
        auto *hub = static_cast<t_object *>(object_method(patcher, gensym("gethub")));
        if (hub) return hub;
    }
    return param_hub_find(patcher);
}

void *api_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_param_api *>(object_alloc(api_class));
    if (!x) return nullptr;
    if (!warned) {
        warned = true;
        object_warn(nullptr, "the param.api object is unsupported and subject to change.");
    }
    if (ac >= 1 && av && atom_gettype(av) == atomtype_sym) x->name = atom_getsym(av);
    // The binding of "#P" is read once, here; later "getinfo" messages use this stored pointer,
    // whatever the symbol is bound to by then.
    x->patcher = reinterpret_cast<t_object *>(gensym("#P")->s_thing);
    x->outlet = outlet_new(x, nullptr);
    return x;
}

// Builds a new dictionary that the caller owns. Both names are dereferenced unchecked, so info
// must come from a successful param_api_getinfo.
t_dictionary *info_dictionary(const t_param_info &info)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    dictionary_appendstring(d, gensym("longname"), info.longname->s_name);
    dictionary_appendstring(d, gensym("shortname"), info.shortname->s_name);
    dictionary_appendlong(d, gensym("type"), info.type);
    dictionary_appendfloat(d, gensym("min"), info.min);
    dictionary_appendfloat(d, gensym("max"), info.max);
    return d;
}

// Sends one "dictionary" message on success and stays silent on any failure. A null or empty
// argument falls back to the box's default name.
void api_getinfo(t_param_api *x, t_symbol *name) noexcept
{
    if (!name || !*name->s_name) name = x->name;
    if (!name || !*name->s_name) return;
    t_param_info info{};
    if (param_api_getinfo(x->patcher, name, &info) != ZOL_ERR_NONE) return;
    t_dictionary *d = info_dictionary(info);
    if (!d) return;
    t_symbol *registered = nullptr;
    // Registration may hand back another pointer, so d is replaced and the free at the end acts on
    // the registered dictionary.
    d = dictobj_register(d, &registered);
    if (!d || !registered) return;
    t_atom a;
    atom_setsym(&a, registered);
    // Only the registered name travels. Receivers look the dictionary up while this call runs, so
    // it must not be freed before the call returns.
    outlet_anything(static_cast<t_outlet *>(x->outlet), gensym("dictionary"), 1, &a);
    object_free(d);  // unregistered and freed here, unless a receiver retained it
}

// Takes null, so a result of record_of can be passed straight in.
bool mappable(const t_param_object *p)
{
    return p && p->parameter_type <= PARAM_TYPE_ENUM && p->parameter_bogus == 0;
}

// A failed lookup, a null entry and an entry that is no longer a live object all give null, so
// callers need a single test.
t_param_object *record_of(t_object *object)
{
    t_object *found = nullptr;
    if (!object || object_obex_lookup(object, gensym("_parameter"), &found) != ZOL_ERR_NONE ||
        !found || !liveobject_check(found))
        return nullptr;
    return reinterpret_cast<t_param_object *>(found);
}

// A box with no separate object stands for itself, so a non-null box never yields null.
t_object *object_of(t_object *box)
{
    t_object *object = jbox_get_object(box);
    return object ? object : box;
}

// The named parameter's object, through the patcher's hub; null without one.
t_object *named_object(t_object *patcher, t_symbol *name)
{
    t_param_info info{};
    if (param_api_getinfo(patcher, name, &info) != ZOL_ERR_NONE) return nullptr;
    return info.object;
}

}  // namespace

// The class pointer is stored last; if class_new fails it stays null and a later call tries again.
void param_api_initclass(void) noexcept
{
    if (api_class) return;
    t_class *c = class_new("param.api", as_method(api_new), nullptr, sizeof(t_param_api),
                           nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(api_getinfo), "getinfo", ZOL_ARG_DEFSYM, 0);
    class_register(gensym("box"), c);
    api_class = c;
}

t_zol_err param_api_getinfo(t_object *patcher, t_symbol *name, t_param_info *info) noexcept
{
    t_object *hub = hub_of(patcher);
    if (!hub || !name || !info) return ZOL_ERR_GENERIC;
    // The hub message answers zero for success, so a result of 0 becomes ZOL_ERR_NONE and -1
    // becomes ZOL_ERR_GENERIC.
    return object_method(hub, gensym("api_getinfo"), name, info) ? ZOL_ERR_GENERIC
                                                                  : ZOL_ERR_NONE;
}

t_object *param_api_box_fromparamname(t_object *patcher, t_symbol *name) noexcept
{
    t_object *hub = hub_of(patcher);
    return hub ? static_cast<t_object *>(object_method(hub, gensym("api_box_fromparamname"), name))
               : nullptr;
}

// The hub's integer comes back in a pointer-sized result, hence the cast through t_ptr_int before
// narrowing. Without a hub the answer is 0.
int32_t param_api_verify_paramname(t_object *patcher, t_symbol *name) noexcept
{
    t_object *hub = hub_of(patcher);
    return hub ? static_cast<int32_t>(reinterpret_cast<t_ptr_int>(
                     object_method(hub, gensym("api_verify_paramname"), name)))
               : 0;
}

t_object *param_box_getparamobject(t_object *context, t_object *box) noexcept
{
    if (!context || !box) return nullptr;
    t_param_object *p = record_of(box);
    // The object is consulted only when the box has no record at all. A box whose own record is a
    // placeholder gives null, even if its object holds a mappable one.
    if (!p) p = record_of(object_of(box));
    return mappable(p) ? &p->ob : nullptr;
}

t_symbol *param_box_getlongname(t_object *context, t_object *box) noexcept
{
    t_object *p = param_box_getparamobject(context, box);
    return p ? reinterpret_cast<t_param_object *>(p)->parameter_longname : nullptr;
}

int32_t param_box_hasparamobject(t_object *context, t_object *box) noexcept
{
    return param_box_getparamobject(context, box) ? 1 : 0;
}

int32_t param_box_mappingkind(t_object *context, t_object *box) noexcept
{
    if (!context || !box) return 0;
    t_object *object = object_of(box);
    // This is the attribute object, not its value; its own "invisible" attribute is read below.
    t_object *enable = object_attr_get(object, gensym("parameter_enable"));
    // A mappable record decides first. With no "parameter_enable" attribute, or a visible one, the
    // kind is 3; an invisible one makes it 1. Kind 2 is reached only without such a record.
    if (param_box_getparamobject(context, box)) {
        const bool invisible =
            enable && object_attr_getlong(enable, gensym("invisible")) != 0;
        return invisible ? 1 : 3;
    }
    if (enable && object_attr_getlong(object, gensym("##parameter_hasminmax##"))) return 2;
    return 0;
}

int32_t param_box_ismappable(t_object *context, t_object *box, int32_t include_unenabled) noexcept
{
    if (!box) return 0;
    t_object *object = object_of(box);
    if (!object) object = box;
    t_object *mappable = nullptr;
    // A key that is present with a null value is a veto, and it is tested before the record so
    // that it wins over one. A missing key is no veto.
    if (object_obex_lookup(object, gensym("parameter_mappable"), &mappable) == ZOL_ERR_NONE &&
        !mappable)
        return 0;
    if (param_box_getparamobject(context, box)) return 1;
    // Presence is tested separately so that a class without the attribute is not taken for one
    // whose parameter mode is off.
    if (!include_unenabled || !object_attr_get(object, gensym("parameter_enable"))) return 0;
    return object_attr_getlong(object, gensym("parameter_enable")) == 0 &&
                   object_attr_getlong(object, gensym("##parameter_hasminmax##")) != 0
               ? 1
               : 0;
}

t_zol_err param_box_getvalue(t_object *patcher, t_symbol *name, int32_t *ac, t_atom **av,
                             int32_t normalised) noexcept
{
    t_object *object = named_object(patcher, name);
    if (!object || !ac || !av) return ZOL_ERR_GENERIC;
    double value = 0, normal = 0;
    t_param_object *p = record_of(object);
    if (p && object_attr_get(object, gensym("valueof"))) {
        const int32_t kind = param_object_changekind(p);
        // This return comes before either branch below opens an event context, so there is none to
        // end.
        if (kind == 3) return ZOL_ERR_GENERIC;
        // Kind -1 opens the event context directly after "begingesture"; the other kinds leave it
        // to param_object_begincontext. Both branches share the eventcontext_end below, so a
        // return added in between would leave the context open.
        if (kind == -1) {
            object_method(p, gensym("begingesture"));
            eventcontext_begin(9, 0x900 | (1 << 28), 0, &p->ob);
        } else {
            param_object_begincontext(p, kind, 1);
        }
        p->set_by_user = 0;
        value = object_attr_getfloat(object, gensym("valueof"));
        // Types past Enum are not normalised and report 0 as their normalised value.
        normal = p->parameter_type <= PARAM_TYPE_ENUM ? param_object_normalize(p, value) : 0;
        eventcontext_end();
    }
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    atom_setfloat(*av, normalised ? normal : value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err param_box_getvalue_normalized(t_object *patcher, t_symbol *name, int32_t *ac,
                                        t_atom **av) noexcept
{
    return param_box_getvalue(patcher, name, ac, av, 1);
}

t_zol_err param_box_getvalue_units(t_object *patcher, t_symbol *name, int32_t *ac,
                                   t_atom **av) noexcept
{
    return param_box_getvalue(patcher, name, ac, av, 0);
}

// Uses the first atom and ignores the rest. NaN and infinities are refused before the object is
// touched. For example, 2.99999995 is 5e-8 from 3, under the limit of about 1.19e-7, and is sent
// as 3; 2.9999 is sent unchanged.
t_zol_err param_box_setvalue(t_object *patcher, t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    t_object *object = named_object(patcher, name);
    if (!object || ac < 1 || !av) return ZOL_ERR_GENERIC;
    double x = atom_getfloat(av);
    if (!std::isfinite(x)) return ZOL_ERR_GENERIC;
    // Within 2^-23 of a whole number is the whole number: what a 32-bit float host sends.
    if (std::fabs(std::round(x) - x) < 1.1920928955078125e-7) x = std::round(x);
    double normal = 0;
    object_parameter_value_set(object, 1, &normal, &x, 0);
    return ZOL_ERR_NONE;
}
