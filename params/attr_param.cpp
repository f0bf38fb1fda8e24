// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter settings as attributes. The class "attr_param" holds one declaration per
   setting; an object's "valueof" attribute gets a copy of each as its own attribute, with the
   owner kept in the attribute's table, so that reading or writing a setting of "valueof"
   reaches the owner's parameter record, and the box saves the settings as the saved attributes
   of "valueof". The inspector attributes of a box class ("_" and the setting's name) forward to
   the same settings. Main thread. */
#include "params/attr_param_internal.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "params/param_object_internal.h"
#include "params/param_object_rules.h"
#include "params/param_symbols_internal.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_linklist.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// The symbol record is dereferenced without a test, so param_symbols() has to yield one before any
// function here runs. The names in it are compared by pointer with those ap_name returns.
const t_param_symbols &APS()
{
    return *param_symbols();
}

// Null until attr_param_initclass has declared and registered the class. class_parameter_addproxy
// refuses while it is null, and attr_param_new gives null if the class could not be made.
t_class *attr_param_class = nullptr;

// The marks a setting's declaration carries.
enum : uint32_t {
    // The marks are separate bits and are or-ed together in the table. ap_declare turns them into
    // attributes of the setting's attribute, and later code reads those attributes, not the bits.
    AP_SAVE = 1u << 0,
    AP_BASIC = 1u << 1,
    AP_INVISIBLE = 1u << 2,
    AP_INSPECTOR = 1u << 3,
    // AP_BLOB and AP_FILE become "showforblob" and "showforfile", which object_parameter_showattrs
    // consults when the parameter's type is blob or file. A plain number or enum type needs
    // neither.
    AP_BLOB = 1u << 4,
    AP_FILE = 1u << 5,
    AP_STAGE = 1u << 6,
    AP_DISABLED = 1u << 7,
    // AP_ONOFF and AP_ENUMINDEX both write the "style" text, so a setting carries at most one of
    // them.
    AP_ONOFF = 1u << 8,
    AP_ENUMINDEX = 1u << 9,
    AP_NO_DISABLED = 1u << 10, /* labelled, yet without the "disabled" 0 mark */
    // Writes "inspector" as 0 where AP_INSPECTOR writes 1, so the two exclude each other.
    AP_INSPECTOR_OFF = 1u << 11
};

// Chooses how ap_declare builds the "default" atom. AP_NONE declares no default at all, while
// AP_EMPTY declares the symbol of ap_empty().
enum ap_default_kind { AP_NONE, AP_LONG, AP_FLOAT, AP_EMPTY };

// One row of the table that drives everything below: the class declaration, the copies made for
// each "valueof", the box class proxies and the showing of those proxies. A new setting needs a
// row here, and also a case in ap_get or ap_set unless the record has an attribute of the same
// name that can take the call as it stands.
struct ap_setting {
    // Also the name used on the record when a call is forwarded, and with "_" in front the name of
    // the proxy on the box class.
    const char *name;
    const char *type;
    int32_t size; /* most atoms for a list, 0 for one value */
    const char *label;
    int32_t order; /* -1 for none */
    uint32_t marks;
    // Parsed into atoms by ap_declare, so an entry of several words needs its own quotes: "Time
    // (ms)" in quotes is one choice, without them it would be two.
    const char *enumvals;
    ap_default_kind kind;
    // Read for AP_LONG, where it is cast to an integer, and for AP_FLOAT; the other kinds ignore
    // it.
    double value;
};

// The place in this list is the stored value, counted from 0: Int is 0, Custom is 9 and "Native
// (Type)" is 10, which is the default of parameter_unitstyle. Inserting or reordering entries
// would change the meaning of saved values.
constexpr const char *ap_unitstyles =
    "Int Float \"Time (ms)\" \"Frequency (Hz)\" \"Loudness (dB)\" \"Percent (%)\" Pan Semitone "
    "\"Midi Note\" Custom \"Native (Type)\"";

// In declaration order.
constexpr ap_setting ap_settings[] = {
    {"parameter_order", "long", 0, "Order", 15, AP_SAVE | AP_BLOB | AP_FILE, nullptr, AP_LONG, 0},
    {"parameter_linknames", "char", 0, "Link to Scripting Name", 20, AP_SAVE | AP_ONOFF, nullptr,
     AP_LONG, 0},
    {"parameter_longname", "symbol", 0, "Long Name", 25, AP_SAVE | AP_BLOB | AP_FILE | AP_BASIC,
     nullptr, AP_NONE, 0},
    {"parameter_shortname", "symbol", 0, "Short Name", 30, AP_SAVE | AP_BLOB | AP_BASIC, nullptr,
     AP_NONE, 0},
    {"parameter_index", "long", 0, nullptr, -1, 0, nullptr, AP_NONE, 0},
    {"parameter_path", "symbol", 0, nullptr, -1, 0, nullptr, AP_NONE, 0},
    {"parameter_type", "long", 0, "Type", 35,
     AP_SAVE | AP_BASIC | AP_ENUMINDEX | AP_NO_DISABLED, "Float Int Enum", AP_NONE, 0},
    {"parameter_type_enable", "char", 0, nullptr, -1, AP_INVISIBLE, nullptr, AP_LONG, 1},
    {"parameter_mmin", "float64", 0, "Min", 40, AP_SAVE | AP_INVISIBLE, nullptr, AP_FLOAT, 0},
    {"parameter_mmax", "float64", 0, "Max", 45, AP_SAVE | AP_INVISIBLE, nullptr, AP_FLOAT, 127},
    {"parameter_maxval", "atom", 256, nullptr, -1, 0, nullptr, AP_NONE, 0},
    {"parameter_enum", "atom", 256, "Enumeration Values", -1,
     AP_SAVE | AP_INVISIBLE | AP_NO_DISABLED, nullptr, AP_NONE, 0},
    {"parameter_range", "atom", 256, "Range/Enum", 50, AP_INSPECTOR | AP_BASIC, nullptr, AP_NONE,
     0},
    {"parameter_enum_icons", "atom", 256, "Enumeration Icons", 55, AP_SAVE | AP_DISABLED, nullptr,
     AP_NONE, 0},
    {"parameter_lmin", "float64", 0, nullptr, -1, 0, nullptr, AP_NONE, 0},
    {"parameter_lmax", "float64", 0, nullptr, -1, 0, nullptr, AP_NONE, 0},
    {"parameter_liveval", "float64", 0, nullptr, -1, 0, nullptr, AP_NONE, 0},
    {"parameter_modmode", "long", 0, "Modulation Mode", 60, AP_SAVE | AP_ENUMINDEX,
     "None Unipolar Bipolar Additive Absolute", AP_LONG, 0},
    {"parameter_modmin", "float64", 0, "Modulation Min", 65, AP_SAVE | AP_INVISIBLE, nullptr,
     AP_FLOAT, 0},
    {"parameter_modmax", "float64", 0, "Modulation Max", 70, AP_SAVE | AP_INVISIBLE, nullptr,
     AP_FLOAT, 127},
    {"parameter_modrange", "atom", 2, "Modulation Range", 75, AP_INSPECTOR | AP_DISABLED, nullptr,
     AP_NONE, 0},
    {"parameter_initial_enable", "char", 0, "Initial Enable", 80,
     AP_SAVE | AP_ONOFF | AP_BLOB | AP_FILE | AP_BASIC, nullptr, AP_LONG, 0},
    {"parameter_initial", "atom", 256, "Initial Value", 85,
     AP_SAVE | AP_BLOB | AP_FILE | AP_INSPECTOR | AP_BASIC | AP_NO_DISABLED, nullptr, AP_NONE, 0},
    {"parameter_initial_editable", "char", 0, nullptr, -1, AP_INSPECTOR_OFF, nullptr, AP_LONG, 1},
    {"parameter_unitstyle", "long", 0, "Unit Style", 90, AP_SAVE | AP_BASIC | AP_ENUMINDEX,
     ap_unitstyles, AP_LONG, 10},
    {"parameter_units", "symbol", 0, "Custom Units", 95, AP_SAVE, nullptr, AP_EMPTY, 0},
    {"parameter_exponent", "float64", 0, "Exponent", 100, AP_SAVE, nullptr, AP_FLOAT, 1},
    {"parameter_steps", "long", 0, "Steps", 105, AP_SAVE, nullptr, AP_LONG, 0},
    {"parameter_ratelimit", "float64", 0, "Update Limit (ms)", 110, AP_SAVE, nullptr, AP_FLOAT, 1},
    {"parameter_defer", "char", 0, "Defer Automation Output", 115, AP_SAVE | AP_ONOFF, nullptr,
     AP_LONG, 0},
    {"parameter_info", "symbol", 0, "Info View Text", 120, AP_SAVE | AP_INVISIBLE, nullptr,
     AP_EMPTY, 0},
    {"parameter_invisible", "char", 0, "Parameter Visibility", 125,
     AP_SAVE | AP_ENUMINDEX | AP_BLOB, "\"Automated and Stored\" \"Stored Only\" \"Hidden\"",
     AP_LONG, 0},
    {"parameter_mapping_index", "long", 0, "Automapping Index", 130, AP_SAVE | AP_STAGE, nullptr,
     AP_LONG, 0},
    {"parameter_annotation_name", "symbol", 0, "Info View Title", 0, AP_SAVE | AP_INVISIBLE,
     nullptr, AP_EMPTY, 0},
    {"parameter_scriptname", "symbol", 0, nullptr, -1, AP_INVISIBLE, nullptr, AP_NONE, 0},
};

// Labels a translation may leave unset when it gives them no text.
bool ap_label_always_set(const char *label)
{
    // These labels fall back to their untranslated text when the translation is empty. With an
    // empty translation "Min" is still labelled "Min", while "Steps" gets no label. The whole
    // label must match, so "Modulation Min" is not covered by "Min".
    for (const char *always : {"Type", "Min", "Max", "Enumeration Values", "Range/Enum",
                               "Enumeration Icons", "Modulation Range", "Initial Value"})
        if (std::strcmp(label, always) == 0) return true;
    return false;
}

// ---- where a setting's value lives ----

t_symbol *ap_owner_key()
{
    // Looked up once and kept; attr_param_new stores the owner under this same symbol, so both
    // sides must use this function.
    static t_symbol *const key = gensym("attr_param_owner");
    return key;
}

// Gives null for a null attribute or one with no owner entry. ap_record takes a null owner, so the
// two calls can be chained without a test in between.
t_object *ap_owner(t_object *valueof)
{
    t_object *owner = nullptr;
    if (!valueof || object_obex_lookup(valueof, ap_owner_key(), &owner) != ZOL_ERR_NONE)
        return nullptr;
    return owner;
}

// The record is found through the owner's own table, not stored with "valueof", so a setting
// follows whatever record the owner holds at the time of the call.
t_param_object *ap_record(t_object *owner)
{
    t_object *found = nullptr;
    if (!owner || object_obex_lookup(owner, APS().ui_parameter, &found) != ZOL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_param_object *>(found);
}

// One getter and one setter serve all settings, so the attribute's name is what tells them which
// setting is meant.
t_symbol *ap_name(t_object *attribute)
{
    return static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
}

// Null for an owner without a box; callers that build names or paths have to allow for that.
t_object *ap_box(t_object *owner)
{
    t_object *box = nullptr;
    if (!owner || object_obex_lookup(owner, gensym("#B"), &box) != ZOL_ERR_NONE) return nullptr;
    return box;
}

// gensym gives one pointer for one text, so callers compare with this result by == rather than by
// characters.
t_symbol *ap_empty()
{
    return gensym("");
}

// ---- the settings that do more than forward ----

t_symbol *ap_box_id(t_object *box)
{
    t_symbol *id = box ? object_attr_getsym(box, gensym("id")) : nullptr;
    return id ? id : ap_empty();
}

// The owner's path from the top patcher: the boxes' ids outward, "::" between them.
t_symbol *ap_path(t_object *owner)
{
    // Two limits end the walk outward: 256 levels and a length of 2047 characters. The length is
    // tested before a step is added, so one step may overshoot, and the resize at the end cuts
    // that off.
    constexpr size_t most = 2047;
    std::string path = ap_box_id(ap_box(owner))->s_name;
    t_object *patcher = nullptr;
    object_obex_lookup(owner, gensym("#P"), &patcher);
    for (int32_t depth = 0; patcher && depth < 256 && path.size() < most; ++depth) {
        // A patcher with no box of its own may still be held by another object, so that object is
        // asked for and its box stands in. When neither exists the walk has reached the top and
        // ends.
        t_object *box = jpatcher_get_box(patcher);
        t_object *assoc = nullptr;
        if (!box) {
            assoc = static_cast<t_object *>(object_method(patcher, gensym("getassoc")));
            box = assoc ? ap_box(assoc) : nullptr;
        }
        if (!box) break;
        t_symbol *id = ap_box_id(box);
        // A box without an id cannot be named in the path. The error is posted on the owner and
        // the part built so far is still returned.
        if (id == ap_empty()) {
            object_error(owner, "error constructing path for parameter object");
            break;
        }
        // Stays 0 for a patcher that has its own box. Only a holding object with a "getindex"
        // method can number its patchers, and an index of 1 or more is added after a dot.
        t_atom_long index = 0;
        if (assoc && zgetfn(assoc, gensym("getindex")))
            index = reinterpret_cast<t_atom_long>(
                object_method(assoc, gensym("getindex"), patcher));
        std::string step = id->s_name;
        if (index >= 1) step += "." + std::to_string(index);
        // Each outer step goes in front. An owner with id a, in a patcher whose box is b, gives
        // "b::a"; if that patcher is number 2 of its holder, the result is "b.2::a".
        path = step + "::" + path;
        patcher = jpatcher_get_parentpatcher(patcher);
    }
    if (path.size() > most) path.resize(most);
    return gensym(path.c_str());
}

// Read from the box on each call; the record keeps no copy that could fall behind a renamed box.
t_symbol *ap_scriptname(t_object *owner)
{
    t_object *box = ap_box(owner);
    t_symbol *name = box ? jbox_get_varname(box) : nullptr;
    return name ? name : ap_empty();
}

// Declared ahead because the two setters call each other.
t_zol_err ap_linknames_set(t_object *valueof, t_param_object *p, int32_t ac, t_atom *av);

// With a value, the box gets that scripting name and nothing else happens here. Without one, a box
// that has no name is given a unique one, and a linked long name is then brought in line. Fails
// only when the owner has no box.
t_zol_err ap_scriptname_set(t_object *valueof, t_param_object *p, int32_t ac, t_atom *av)
{
    t_object *owner = p->owner;
    t_object *box = ap_box(owner);
    if (!box) return ZOL_ERR_GENERIC;
    t_symbol *current = jbox_get_varname(box);
    if (ac >= 1 && av) {
        t_symbol *name = atom_getsym(av);
        // An unchanged name is not written again, so the box sees no rename.
        if (name == current) return ZOL_ERR_NONE;
        jbox_set_varname(box, name);
        return ZOL_ERR_NONE;
    }
    if (!current || current == ap_empty()) {
        t_symbol *base = object_classname(box);
        char help[256] = "";
        // A "newobj" box has the same class name whatever object it holds, so the name is built
        // from the object instead: its help name if it supplies one, else its class name.
        if (base == gensym("newobj")) {
            if (zgetfn(owner, gensym("helpname"))) object_method(owner, gensym("helpname"), help);
            base = help[0] ? gensym(help) : object_classname(owner);
        }
        t_object *patcher = jbox_get_patcher(box);
        t_symbol *unique = patcher ? jpatcher_uniqueboxname(patcher, base) : base;
        if (unique) jbox_set_varname(box, unique);
    }
    // Calling the link setter with 1 copies the box's scripting name into the long name. If the
    // box still has no name, that setter calls back here with one atom, which takes the early
    // branch above, so the two cannot loop.
    if (p->parameter_linknames) {
        t_atom one;
        atom_setlong(&one, 1);
        ap_linknames_set(valueof, p, 1, &one);
    }
    return ZOL_ERR_NONE;
}

t_zol_err ap_linknames_set(t_object *valueof, t_param_object *p, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // The flag is stored and announced before any name is copied. Turning the link off ends there
    // and leaves both names as they are.
    p->parameter_linknames = atom_getlong(av) != 0;
    object_attr_touch(p, APS().parameter_linknames);
    if (!p->parameter_linknames) return ZOL_ERR_NONE;
    // The scripting name wins when there is one: box "gain" with long name "Volume" ends with long
    // name "gain". Only an unnamed box takes its name from the long name, here "Volume".
    t_symbol *script = ap_scriptname(p->owner);
    t_atom a;
    if (script != ap_empty()) {
        atom_setsym(&a, script);
        return object_attr_setvalueof(p, APS().parameter_longname, 1, &a);
    }
    atom_setsym(&a, p->parameter_longname ? p->parameter_longname : ap_empty());
    return ap_scriptname_set(valueof, p, 1, &a);
}

// An attribute of the attribute itself, as a class attribute's "label" or "save".
void ap_mark(t_object *attribute, const char *name, t_atom_long value)
{
    // Changes the attribute if it is already there and adds it otherwise, so that marking a cloned
    // attribute twice does not add a second one of the same name.
    if (object_attr_get(attribute, gensym(name))) {
        object_attr_setlong(attribute, gensym(name), value);
        return;
    }
    t_atom a;
    atom_setlong(&a, value);
    object_addattr_atoms(attribute, name, gensym("long"), 0, 1, &a);
}

// The owner's own copy of its class's inspector attribute name, so that what is changed on it
// (shown, disabled, its values) is the owner's alone; null when the owner has none.
t_object *ap_local(t_object *owner, t_symbol *name)
{
    if (!owner || !object_attr_get(owner, name)) return nullptr;
    object_attr_enforcelocal(owner, name);
    return object_attr_get(owner, name);
}

// The four states of parameter_type_enable: 0 neither editable nor blob, 1 editable among Float,
// Int and Enum, 2 editable with Blob as well, 3 blob but not editable. ap_has_blob gives the other
// half of this table.
bool ap_editable(int32_t state)
{
    return state == 1 || state == 2;
}

bool ap_has_blob(int32_t state)
{
    return state == 2 || state == 3;
}

t_zol_err ap_type_enable_set(t_param_object *p, t_atom *av)
{
    // Clamped to the known states, so -1 is stored as 0 and 9 as 3.
    t_atom_long state = atom_getlong(av);
    if (state < 0) state = 0;
    if (state > 3) state = 3;
    const auto now = static_cast<int32_t>(state);
    const int32_t was = p->parameter_type_enable;
    t_object *owner = p->owner;
    t_symbol *inspector = APS().ui_parameter_type;
    if (ap_local(owner, inspector)) {
        // Leaving the editable states hides the inspector attribute; going back to them does not
        // show it again here.
        if (!ap_editable(now)) object_attr_setinvisible(owner, inspector, 1);
        t_atom names[4];
        int32_t n = 0;
        for (const char *type : {"Float", "Int", "Enum"}) atom_setsym(&names[n++], gensym(type));
        if (ap_has_blob(now)) atom_setsym(&names[n++], gensym("Blob"));
        object_attr_attr_setvalueof(owner, inspector, gensym("enumvals"), n, names);
        // The disabled mark is written only when one of the two properties changes. From 1 to 2
        // the blob choice appears and 0 is written; setting 2 again leaves the mark alone.
        if (ap_editable(was) != ap_editable(now) || ap_has_blob(was) != ap_has_blob(now))
            object_attr_setdisabled(owner, inspector, ap_editable(now) ? 0 : 1);
    }
    // Stored last, since the tests above compare the old state with the new one.
    p->parameter_type_enable = static_cast<char>(now);
    object_attr_touch(p, APS().parameter_type_enable);
    return ZOL_ERR_NONE;
}

t_zol_err ap_type_set(t_param_object *p, t_atom *av)
{
    const int32_t state = p->parameter_type_enable;
    const t_atom_long type = atom_getlong(av);
    // A refused type is ignored and still answers no error. In state 1 a blob type is dropped
    // while Float, Int and Enum pass; in states 0 and 3 every write through this setting is
    // dropped.
    if (!ap_editable(state) || (type >= PARAM_TYPE_BLOB && state != 2)) return ZOL_ERR_NONE;
    t_atom a;
    atom_setlong(&a, type);
    return object_attr_setvalueof(p, APS().parameter_type, 1, &a);
}

void ap_set_initial_enable(t_param_object *p, bool on)
{
    // Compared as true or false, so any nonzero value counts as on and listeners are not told
    // about a change that did not happen.
    if ((p->parameter_initial_enable != 0) == on) return;
    p->parameter_initial_enable = on ? 1 : 0;
    object_attr_touch(p, APS().parameter_initial_enable);
}

t_zol_err ap_initial_set(t_param_object *p, int32_t ac, t_atom *av)
{
    const t_zol_err result = object_attr_setvalueof(p, APS().parameter_initial, ac, av);
    // The enable flag follows the value: a list turns it on and an empty write turns it off. If
    // the record refuses the value, the flag stays as it was.
    if (result == ZOL_ERR_NONE) ap_set_initial_enable(p, ac > 0 && av);
    return result;
}

// The answer lives in the "inspector" mark of this object's own copy of parameter_initial, not in
// the record. Without that copy or mark it counts as editable.
t_atom_long ap_initial_editable(t_object *valueof)
{
    t_object *initial = object_attr_get(valueof, APS().parameter_initial);
    if (!initial || !object_attr_get(initial, gensym("inspector"))) return 1;
    return object_attr_getlong(initial, gensym("inspector"));
}

t_zol_err ap_initial_editable_set(t_object *valueof, t_param_object *p, int32_t ac, t_atom *av)
{
    if (!p->owner || ac < 1 || !av) return ZOL_ERR_NONE;
    const t_atom_long v = atom_getlong(av);
    // This mark is what ap_initial_editable reads back. The code after it only keeps the owner's
    // inspector attribute in step, and is skipped when the owner has no such attribute.
    if (t_object *initial = object_attr_get(valueof, APS().parameter_initial))
        ap_mark(initial, "inspector", v);
    t_object *owner = p->owner;
    t_symbol *inspector = APS().ui_parameter_initial;
    if (!ap_local(owner, inspector)) return ZOL_ERR_NONE;
    const bool hidden = object_attr_attr_getlong(owner, inspector, gensym("invisible")) != 0;
    // Visibility is written only when it differs from what is wanted: an editable value that is
    // hidden gets shown, a locked one that is visible gets hidden.
    if (v && hidden) object_attr_setinvisible(owner, inspector, 0);
    else if (!v && !hidden) object_attr_setinvisible(owner, inspector, 1);
    return ZOL_ERR_NONE;
}

t_zol_err ap_liveval_set(t_object *valueof, t_param_object *p, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    object_attr_setvalueof(p, APS().parameter_liveval, 1, av);  // object_parameter_setliveval
    // The record sends these notices itself, passing the attributes of "valueof". parameter_maxval
    // is included because ap_get answers it from the owner's value and not from the record.
    object_notify(p, gensym("attr_modified"), object_attr_get(valueof, APS().parameter_liveval));
    if (t_object *maxval = object_attr_get(valueof, gensym("parameter_maxval")))
        object_notify(p, gensym("attr_modified"), maxval);
    return ZOL_ERR_NONE;
}

// The settings taken as one number or symbol: the record's attribute gets that one atom.
enum ap_single { AP_LIST, AP_AS_LONG, AP_AS_FLOAT, AP_AS_SYM };

// Names not listed here, parameter_mmin for one, give AP_LIST, and ap_set hands their atoms on as
// they came.
ap_single ap_single_of(t_symbol *name)
{
    const t_param_symbols &k = APS();
    for (t_symbol *s : {k.parameter_order, k.parameter_index, k.parameter_initial_enable,
                        k.parameter_unitstyle, k.parameter_steps, k.parameter_defer,
                        k.parameter_invisible, k.parameter_mapping_index})
        if (s == name) return AP_AS_LONG;
    for (t_symbol *s : {k.parameter_lmin, k.parameter_lmax, k.parameter_modmin,
                        k.parameter_modmax, k.parameter_exponent, k.parameter_ratelimit})
        if (s == name) return AP_AS_FLOAT;
    if (name == k.parameter_info || name == k.parameter_annotation_name) return AP_AS_SYM;
    return AP_LIST;
}

// The getter behind each copied setting. A few are computed or read from elsewhere; the rest are
// answered by the record's attribute of the same name.
t_zol_err ap_get(t_object *valueof, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    t_object *owner = ap_owner(valueof);
    t_param_object *p = ap_record(owner);
    t_symbol *name = ap_name(attribute);
    const t_param_symbols &k = APS();
    if (!p || !name) {  // nothing to read: not reported as a value
        *ac = 0;
        return ZOL_ERR_GENERIC;
    }
    char alloc = 0;
    // Neither is kept in the record: both are worked out from the patcher and the box when asked
    // for.
    if (name == k.parameter_path || name == k.parameter_scriptname) {
        if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
        atom_setsym(*av, name == k.parameter_path ? ap_path(owner) : ap_scriptname(owner));
        *ac = 1;
        return ZOL_ERR_NONE;
    }
    if (name == k.parameter_initial_editable)
        return param_answer_long(ac, av, ap_initial_editable(valueof));
    if (name == k.parameter_liveval) return param_answer_float(ac, av, p->parameter_liveval);
    if (name == k.parameter_type_enable) return param_answer_long(ac, av, p->parameter_type_enable);
    // parameter_maxval stands for the owner's own value, so the read goes to the owner; ap_set
    // sends a write the same way.
    if (name == gensym("parameter_maxval")) return object_attr_getvalueof(owner, k.valueof, ac, av);
    return object_attr_getvalueof(p, name, ac, av);
}

t_zol_err ap_set(t_object *valueof, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    t_param_object *p = ap_record(ap_owner(valueof));
    t_symbol *name = ap_name(attribute);
    const t_param_symbols &k = APS();
    if (!p || !name) return ZOL_ERR_NONE;
    // These two come before the test for empty input because an empty write means something to
    // them: it clears the initial value's enable flag, or makes up a scripting name. The others
    // ignore it.
    if (name == k.parameter_initial) return ap_initial_set(p, ac, av);
    if (name == k.parameter_scriptname) return ap_scriptname_set(valueof, p, ac, av);
    // parameter_path is derived from the patchers, so a write to it is dropped without an error.
    if (ac < 1 || !av || name == k.parameter_path) return ZOL_ERR_NONE;
    if (name == k.parameter_linknames) return ap_linknames_set(valueof, p, ac, av);
    if (name == k.parameter_type) return ap_type_set(p, av);
    if (name == k.parameter_type_enable) return ap_type_enable_set(p, av);
    if (name == k.parameter_initial_editable) return ap_initial_editable_set(valueof, p, ac, av);
    if (name == k.parameter_liveval) return ap_liveval_set(valueof, p, ac, av);
    if (name == gensym("parameter_maxval")) {
        if (!p->owner) return ZOL_ERR_NONE;
        return object_attr_setvalueof(p->owner, k.valueof, ac, av);
    }
    t_atom one;
    // Converts the first atom and drops the rest: writing 4 5 to parameter_steps reaches the
    // record as the single long 4.
    switch (ap_single_of(name)) {
    case AP_AS_LONG: atom_setlong(&one, atom_getlong(av)); break;
    case AP_AS_FLOAT: atom_setfloat(&one, atom_getfloat(av)); break;
    case AP_AS_SYM: atom_setsym(&one, atom_getsym(av)); break;
    case AP_LIST: return object_attr_setvalueof(p, name, ac, av);
    }
    return object_attr_setvalueof(p, name, 1, &one);
}

// ---- declaring ----

void ap_declare(t_class *c, const ap_setting &s)
{
    t_symbol *type = gensym(s.type);
    // A size above 0 makes a list attribute of at most that many atoms. The offsets are 0 because
    // ap_get and ap_set supply the value, not a field of the object.
    t_object *attribute = s.size > 0
                              ? attr_offset_array_new(s.name, type, s.size, 0,
                                                      reinterpret_cast<method>(ap_get),
                                                      reinterpret_cast<method>(ap_set), 0, 0)
                              : attribute_new(s.name, type, 0, reinterpret_cast<method>(ap_get),
                                              reinterpret_cast<method>(ap_set));
    if (!attribute) return;
    // The class owns the attribute only once it has been added; until then it has to be freed
    // here.
    if (class_addattr(c, attribute) != ZOL_ERR_NONE) {
        object_free(attribute);
        return;
    }
    if (s.label) {
        t_symbol *label = symbol_tr(gensym(s.label));
        if (label != ap_empty() || ap_label_always_set(s.label))
            attr_param_classtext(c, s.name, "label",
                                 label != ap_empty() ? label : gensym(s.label));
        // Depends on the table giving a label, not on the translation yielding one, so a setting
        // whose label was left out still gets this mark.
        if (!(s.marks & AP_NO_DISABLED)) attr_param_classmark(c, s.name, "disabled", 0);
    }
    if (s.order >= 0) attr_param_classmark(c, s.name, "order", s.order);
    const struct {
        uint32_t mark;
        const char *name;
        t_atom_long value;
    } marks[] = {{AP_SAVE, "save", 1},          {AP_BASIC, "basic", 1},
                 {AP_INVISIBLE, "invisible", 1}, {AP_INSPECTOR, "inspector", 1},
                 {AP_BLOB, "showforblob", 1},    {AP_FILE, "showforfile", 1},
                 {AP_STAGE, "showonlyinStage9", 1}, {AP_DISABLED, "disabled", 1},
                 {AP_INSPECTOR_OFF, "inspector", 0}};
    // A mark that is not set writes nothing, so the attribute is absent rather than 0.
    for (const auto &m : marks)
        if (s.marks & m.mark) attr_param_classmark(c, s.name, m.name, m.value);
    if (s.marks & AP_ONOFF) attr_param_classtext(c, s.name, "style", gensym("onoff"));
    if (s.marks & AP_ENUMINDEX) attr_param_classtext(c, s.name, "style", gensym("enumindex"));
    if (s.enumvals) {
        t_atom *av = nullptr;
        int32_t ac = 0;
        if (atom_setparse(&ac, &av, s.enumvals) == ZOL_ERR_NONE && ac > 0)
            class_attr_addattr_atoms(c, s.name, "enumvals", gensym("atom"), 0, ac, av);
        // atom_setparse allocates the array, so it is released here whether or not it held any
        // atoms.
        if (av) sysmem_freeptr(av);
    }
    t_atom d;
    switch (s.kind) {
    case AP_NONE: return;
    case AP_LONG: atom_setlong(&d, static_cast<t_atom_long>(s.value)); break;
    case AP_FLOAT: atom_setfloat(&d, s.value); break;
    case AP_EMPTY: atom_setsym(&d, ap_empty()); break;
    }
    // The default carries the setting's own type, so parameter_exponent gets a "float64" 1.
    class_attr_addattr_atoms(c, s.name, "default", gensym(s.kind == AP_EMPTY ? "symbol" : s.type),
                             0, 1, &d);
}

// ---- the inspector attributes of a box class ----

bool ap_is_proxy(t_symbol *name)
{
    // Tests the 11 characters "_parameter_". The forwarding code relies on this when it skips the
    // first character.
    return name && std::strncmp(name->s_name, "_parameter_", 11) == 0;
}

t_object *ap_valueof_of(t_object *x)
{
    return x ? object_attr_get(x, APS().valueof) : nullptr;
}

t_zol_err param_proxy_get(t_object *x, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    t_symbol *name = ap_name(attribute);
    t_object *valueof = ap_valueof_of(x);
    if (!valueof || !ap_is_proxy(name)) return ZOL_ERR_GENERIC;
    // Dropping the "_" gives the setting's name: "_parameter_steps" on the box object reads
    // "parameter_steps" on its "valueof", which in turn calls ap_get.
    return object_attr_getvalueof(valueof, gensym(name->s_name + 1), ac, av);
}

t_zol_err param_proxy_set(t_object *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    t_symbol *name = ap_name(attribute);
    t_object *valueof = ap_valueof_of(x);
    if (!valueof || !ap_is_proxy(name)) return ZOL_ERR_GENERIC;
    t_param_object *p = ap_record(x);
    // Only a change made outside loading, on a parameter that has an index, marks the record
    // dirty; otherwise opening a patcher would count as an edit.
    if (p && !eventcontext_isloading() && p->parameter_index >= 0) p->parameter_dirty = 1;
    return object_attr_setvalueof(valueof, gensym(name->s_name + 1), ac, av);
}

t_zol_err param_annotation_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // An owner without a record still answers, with the symbol of ap_empty(), so reading the
    // attribute works before the record exists.
    const t_param_object *p = ap_record(x);
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setsym(*av, p && p->parameter_annotation_name ? p->parameter_annotation_name : ap_empty());
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err param_annotation_set(t_object *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_param_object *p = ap_record(x);
    if (!p) return ZOL_ERR_NONE;
    // Straight into the record: the record's own setter writes the owner's attribute back.
    p->parameter_annotation_name = ac >= 1 && av ? atom_getsym(av) : ap_empty();
    object_attr_touch(p, APS().parameter_annotation_name);
    return ZOL_ERR_NONE;
}

// The box class's "annotation_name", made when it has none, and the labels of both notes.
void ap_addannotation(t_class *c)
{
    t_symbol *name = gensym("annotation_name");
    // A class that already declares this attribute keeps its own getter and setter; only the label
    // and the "basic" mark below are put on it.
    if (!class_attr_get(c, name)) {
        t_object *attribute = attribute_new("annotation_name", gensym("symbol"), 0,
                                            reinterpret_cast<method>(param_annotation_get),
                                            reinterpret_cast<method>(param_annotation_set));
        if (attribute && class_addattr(c, attribute) != ZOL_ERR_NONE) {
            object_free(attribute);
            // Cleared after the free so that the marks are not put on an attribute the class did
            // not take.
            attribute = nullptr;
        }
        if (attribute) {
            attr_param_classtext(c, "annotation_name", "category", symbol_tr(gensym("Description")));
            attr_param_classtext(c, "annotation_name", "default", ap_empty());
            attr_param_classmark(c, "annotation_name", "save", 1);
            attr_param_classmark(c, "annotation_name", "invisible", 1);
        }
    }
    if (class_attr_get(c, name)) {
        attr_param_classtext(c, "annotation_name", "label", symbol_tr(gensym("Info View Title")));
        attr_param_classmark(c, "annotation_name", "basic", 1);
    }
    if (class_attr_get(c, gensym("annotation"))) {
        attr_param_classtext(c, "annotation", "label", symbol_tr(gensym("Info View Text")));
        attr_param_classmark(c, "annotation", "basic", 1);
    }
}

}  // namespace

void attr_param_initclass(void) noexcept
{
    // Later calls do nothing, so each entry point that needs the class can call this first. The
    // pointer is set last, and a failed class_new leaves it null for the next call to try again.
    if (attr_param_class) return;
    t_class *c = class_new("attr_param", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    if (!c) return;
    attr_param_declare(c);
    class_register(gensym("nobox"), c);
    attr_param_class = c;
}

void attr_param_declare(t_class *c) noexcept
{
    if (c)
        for (const ap_setting &s : ap_settings) ap_declare(c, s);
}

t_object *attr_param_new(t_object *owner, method getter, method setter) noexcept
{
    // The settings are cloned from the class, so it has to exist before the loop below.
    attr_param_initclass();
    if (!owner || !attr_param_class) return nullptr;
    t_object *valueof = attribute_new("valueof", gensym("float64"), 0, getter, setter);
    if (!valueof) return nullptr;
    // The getters and setters of all the copies start from this entry to find the record; without
    // it ap_get fails and ap_set ignores the write.
    object_obex_storeflags(valueof, ap_owner_key(), owner, ZOL_OBJ_FLAG_REF);
    // What the class itself carries: neither shown nor saved as the owner's attribute, but
    // its settings are saved as the attribute's own.
    ap_mark(valueof, "invisible", 1);
    ap_mark(valueof, "save", 0);
    ap_mark(valueof, "attr_attr_save", 1);
    t_atom a;
    atom_setsym(&a, gensym("Parameter Value"));
    object_addattr_atoms(valueof, "label", gensym("symbol"), 0, 1, &a);
    atom_setsym(&a, symbol_tr(gensym("Parameter")));
    object_addattr_atoms(valueof, "category", gensym("symbol"), 0, 1, &a);
    atom_setlong(&a, 0);
    object_addattr_atoms(valueof, "default", gensym("atom"), 0, 1, &a);
    for (const ap_setting &s : ap_settings) {
        t_object *declared = class_attr_get(attr_param_class, gensym(s.name));
        // Each object gets its own clones, so marks changed on one "valueof", such as "inspector"
        // on parameter_initial, do not reach other objects. A setting that cannot be cloned or
        // added is left out and the rest go on.
        auto *copy = declared ? static_cast<t_object *>(object_clone(declared)) : nullptr;
        if (copy && object_addattr(valueof, copy) != ZOL_ERR_NONE) object_free(copy);
    }
    return valueof;
}

// Requires the class to exist already; class_parameter_addproxies sees to that. A setting that is
// not meant for the inspector answers no error and gets no proxy.
t_zol_err class_parameter_addproxy(t_class *c, t_symbol *name) noexcept
{
    if (!c || !name || !attr_param_class) return ZOL_ERR_GENERIC;
    t_object *setting = class_attr_get(attr_param_class, name);
    if (!setting) return ZOL_ERR_GENERIC;
    const t_atom_long save = object_attr_getlong(setting, gensym("save"));
    const t_atom_long invisible = object_attr_getlong(setting, gensym("invisible"));
    const t_atom_long inspector = object_attr_getlong(setting, gensym("inspector"));
    // parameter_steps is saved and visible, so it passes. parameter_mmin is saved but invisible
    // and does not; parameter_range is not saved, yet passes through its "inspector" mark.
    if (!((save && !invisible) || inspector)) return ZOL_ERR_NONE;
    auto *proxy = static_cast<t_object *>(object_clone(setting));
    if (!proxy) return ZOL_ERR_GENERIC;
    char proxyname[256];
    std::snprintf(proxyname, sizeof proxyname, "_%s", name->s_name);
    t_symbol *proxysym = gensym(proxyname);
    // The clone still has the setting's name and accessors. Both must be replaced, since ap_get
    // and ap_set look for the owner entry of a "valueof", while the proxy is called with the box
    // class's object.
    object_method(proxy, gensym("setname"), proxysym);
    object_method(proxy, gensym("setmethod"), gensym("get"),
                  reinterpret_cast<method>(param_proxy_get));
    object_method(proxy, gensym("setmethod"), gensym("set"),
                  reinterpret_cast<method>(param_proxy_set));
    // The value is saved with the settings of "valueof"; the proxy only forwards and must not
    // carry a second saved value or default.
    object_deleteattr(proxy, gensym("save"));
    object_deleteattr(proxy, gensym("default"));
    if (class_addattr(c, proxy) != ZOL_ERR_NONE) {
        object_free(proxy);
        return ZOL_ERR_GENERIC;
    }
    // Proxies start hidden on the class. object_parameter_showattrs reveals them for one object at
    // a time.
    for (const char *mark : {"invisible", "hidefromquickref", "nofreeze", "dragdisabled"})
        attr_param_classmark(c, proxyname, mark, 1);
    attr_param_classtext(c, proxyname, "category", symbol_tr(gensym("Parameter")));
    return ZOL_ERR_NONE;
}

t_zol_err class_parameter_addproxies(t_class *c) noexcept
{
    attr_param_initclass();
    if (!c || !attr_param_class) return ZOL_ERR_GENERIC;
    for (const ap_setting &s : ap_settings) {
        // parameter_mapping_index is saved and visible, so the test in class_parameter_addproxy
        // would let it through; it has to be excluded by name.
        if (std::strncmp(s.name, "parameter_", 10) != 0 ||
            std::strcmp(s.name, "parameter_mapping_index") == 0)
            continue;
        class_parameter_addproxy(c, gensym(s.name));  // a proxy that fails is skipped
    }
    ap_addannotation(c);
    return ZOL_ERR_NONE;
}

void object_parameter_showattrs(t_object *x) noexcept
{
    t_object *valueof = ap_valueof_of(x);
    t_param_object *p = ap_record(x);
    if (!valueof || !p) return;
    const t_param_symbols &k = APS();
    for (const ap_setting &s : ap_settings) {
        t_symbol *name = gensym(s.name);
        // This loop leaves the type and the initial value as they are; their setters above handle
        // inspector visibility separately.
        if (name == k.parameter_type || name == k.parameter_initial) continue;
        char proxyname[256];
        std::snprintf(proxyname, sizeof proxyname, "_%s", s.name);
        t_symbol *proxy = gensym(proxyname);
        if (!object_attr_get(x, proxy)) continue;
        const int32_t type = p->parameter_type;
        const bool blob = object_attr_attr_getlong(valueof, name, k.showforblob) != 0;
        const bool file = object_attr_attr_getlong(valueof, name, k.showforfile) != 0;
        // Number and enum types show every proxy. A blob shows all when parameter_type_enable is
        // nonzero, else only those marked for blobs. A file shows only those marked for files:
        // parameter_longname appears, parameter_shortname does not.
        bool show = type < PARAM_TYPE_BLOB ||
                    (type == PARAM_TYPE_BLOB && (p->parameter_type_enable != 0 || blob)) ||
                    (type == PARAM_TYPE_FILE && file);
        if (show && object_attr_attr_getlong(valueof, name, k.showonlyinStage9))
            show = object_parameter_is_in_Stage(x) != 0;
        // A proxy that fails the test is left as it is, not hidden, so switching to a narrower
        // type needs object_parameter_hideattrs first.
        if (show && ap_local(x, proxy)) object_attr_setinvisible(x, proxy, 0);
    }
    if (ap_local(x, gensym("annotation_name"))) object_attr_setinvisible(x, gensym("annotation_name"), 0);
}

void object_parameter_hideattrs(t_object *x) noexcept
{
    if (!x) return;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (object_attr_getnames(x, &count, &names) != ZOL_ERR_NONE || !names) return;
    for (t_atom_long i = 0; i < count; ++i)
        if (ap_is_proxy(names[i]) &&
            !object_attr_attr_getlong(x, names[i], gensym("invisible")) && ap_local(x, names[i]))
            object_attr_setinvisible(x, names[i], 1);
    // The array of names was allocated for this call and is released here; the symbols in it are
    // not.
    sysmem_freeptr(names);
    if (ap_local(x, gensym("annotation_name"))) object_attr_setinvisible(x, gensym("annotation_name"), 1);
}

// Works on the class's attribute and so affects all objects of the class; ap_mark is the
// counterpart for a single attribute object.
void attr_param_classmark(t_class *c, const char *attribute, const char *name,
                          t_atom_long value) noexcept
{
    t_atom a;
    atom_setlong(&a, value);
    class_attr_addattr_atoms(c, attribute, name, gensym("long"), 0, 1, &a);
}

void attr_param_classtext(t_class *c, const char *attribute, const char *name,
                          t_symbol *value) noexcept
{
    t_atom a;
    atom_setsym(&a, value);
    class_attr_addattr_atoms(c, attribute, name, gensym("symbol"), 0, 1, &a);
}
