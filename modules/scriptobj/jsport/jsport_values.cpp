// SPDX-License-Identifier: GPL-3.0-or-later
/* Atoms to script values and back, outlet(), and the table behind object reference pairs.
   A pair is the symbol "scriptobjobject" and an integer: the integer is a handle into a table
   of rooted objects, never an address, so a message typed by hand cannot make the engine read
   memory, and the object stays alive (and findable after the collector moved it) while the
   pair travels. A handle stays valid until the box that sent it goes, since one outlet may feed
   several receivers that must each get the same object. Handles lie above 2^32; null too goes
   out under a handle of its sending box, so a typed integer no box issued stays plain atoms. */
#include <jsapi.h>

#include <js/Array.h>
#include <js/MapAndSet.h>
#include <js/PropertyAndElement.h>
#include <js/String.h>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "jsport_internal.h"
#include "zol_object.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace jsport_detail {
namespace {

constexpr t_atom_long first_handle = (t_atom_long{1} << 32) + 1;

struct t_reference {
    std::unique_ptr<JS::PersistentRootedObject> object;  // none for null
};

struct t_references {
    std::unordered_map<t_atom_long, t_reference> by_handle;
    std::unordered_map<t_jsport_instance *, std::vector<t_atom_long>> by_owner;
    t_atom_long next = first_handle;
};

t_references &references()
{
    static t_references *table = new t_references;  // lives to the end of the process
    return *table;
}

t_symbol *undefined_symbol()
{
    static t_symbol *const s = gensym("<undefined>");
    return s;
}

t_atom_long issue(JSContext *cx, JSObject *obj, t_jsport_instance *owner)
{
    t_references &table = references();
    t_atom_long h = table.next++;
    table.by_handle.emplace(h, t_reference{obj ? std::make_unique<JS::PersistentRootedObject>(cx, obj)
                                               : nullptr});
    table.by_owner[owner].push_back(h);
    return h;
}

/* The handle owner sent obj (or null) out under, issued the first time: the owner's Map finds
   the object wherever the collector moved it. 0 when short of memory. */
t_atom_long handle_for(JSContext *cx, JSObject *obj, t_jsport_instance *owner)
{
    if (!owner) return 0;  // sent by no box: a pair no box issued
    if (!obj) {
        if (!owner->null_handle) owner->null_handle = issue(cx, nullptr, owner);
        return owner->null_handle;
    }
    if (!owner->sent) {
        owner->sent = JS::NewMapObject(cx);
        if (!owner->sent) {
            JS_ClearPendingException(cx);
            return 0;
        }
    }
    JS::RootedValue key(cx, JS::ObjectValue(*obj));
    JS::RootedValue found(cx);
    if (!JS::MapGet(cx, owner->sent, key, &found)) {
        JS_ClearPendingException(cx);
        return 0;
    }
    if (found.isNumber()) return static_cast<t_atom_long>(found.toNumber());
    t_atom_long h = issue(cx, obj, owner);
    JS::RootedValue handle(cx, JS::NumberValue(static_cast<double>(h)));
    if (!JS::MapSet(cx, owner->sent, key, handle)) JS_ClearPendingException(cx);
    return h;
}

void set_pair(t_atom *av, t_atom_long handle)
{
    atom_setsym(av, jsport_reference_symbol());
    atom_setlong(av + 1, handle);
}

/* A primitive value's atom; false for undefined, null and objects. */
bool scriptobj_atomfromvalue(JSContext *cx, JS::HandleValue v, t_atom *out)
{
    if (v.isInt32()) {
        atom_setlong(out, v.toInt32());
    } else if (v.isBoolean()) {
        atom_setlong(out, v.toBoolean() ? 1 : 0);
    } else if (v.isDouble()) {
        atom_setfloat(out, v.toDouble());
    } else if (v.isString()) {
        JS::RootedString s(cx, v.toString());
        JS::UniqueChars bytes = JS_EncodeStringToUTF8(cx, s);
        if (!bytes) {
            JS_ClearPendingException(cx);
            return false;
        }
        atom_setsym(out, gensym(bytes.get()));
    } else {
        return false;
    }
    return true;
}

/* An array element by element (one level), any other object and null as one pair. The room
   is never overrun: a pair that does not fit whole is left out and ends the array. */
int32_t scriptobj_atomsfromobject(JSContext *cx, JS::HandleValue v, int32_t room, t_atom *out,
                          t_jsport_instance *owner)
{
    JSObject *obj = v.isObject() ? &v.toObject() : nullptr;
    bool array = false;
    JS::RootedObject rooted(cx, obj);
    if (obj && !JS::IsArrayObject(cx, rooted, &array)) {
        JS_ClearPendingException(cx);
        return 0;
    }
    if (!array) {
        if (room < 2) return 0;
        set_pair(out, handle_for(cx, obj, owner));
        return 2;
    }
    uint32_t length = 0;
    if (!JS::GetArrayLength(cx, rooted, &length)) {
        JS_ClearPendingException(cx);
        return 0;
    }
    int32_t n = 0;
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length && n < room; ++i) {
        if (!JS_GetElement(cx, rooted, i, &element)) {
            JS_ClearPendingException(cx);
            break;
        }
        if (element.isObject() || element.isNull()) {
            if (room - n < 2) break;
            set_pair(out + n, handle_for(cx, element.isObject() ? &element.toObject() : nullptr,
                                         owner));
            n += 2;
        } else {
            if (!scriptobj_atomfromvalue(cx, element, out + n)) atom_setsym(out + n, undefined_symbol());
            ++n;
        }
    }
    return n;
}

/* What scriptobj_atomsfromvalues may give for these values, at most the most one list gives. */
int32_t scriptobj_countatoms(JSContext *cx, const JS::CallArgs &args, unsigned first)
{
    int64_t n = 0;
    JS::RootedObject obj(cx);
    JS::RootedValue element(cx);
    for (unsigned i = first; i < args.length() && n < jsport_most_atoms; ++i) {
        JS::HandleValue v = args[i];
        if (!v.isObject()) {
            n += v.isNull() ? 2 : 1;
            continue;
        }
        obj = &v.toObject();
        bool array = false;
        uint32_t length = 0;
        if (!JS::IsArrayObject(cx, obj, &array) || !array ||
            !JS::GetArrayLength(cx, obj, &length)) {
            JS_ClearPendingException(cx);
            n += 2;
            continue;
        }
        for (uint32_t k = 0; k < length && n < jsport_most_atoms; ++k) {
            if (!JS_GetElement(cx, obj, k, &element)) {
                JS_ClearPendingException(cx);
                break;
            }
            n += element.isObject() || element.isNull() ? 2 : 1;
        }
    }
    return n < jsport_most_atoms ? static_cast<int32_t>(n) : jsport_most_atoms;
}

int32_t scriptobj_atomsfromvalues(JSContext *cx, const JS::CallArgs &args, unsigned first, int32_t room,
                          t_atom *out, t_jsport_instance *owner)
{
    int32_t n = 0;
    for (unsigned i = first; i < args.length() && n < room; ++i) {
        JS::HandleValue v = args[i];
        if (v.isObject() || v.isNull())
            n += scriptobj_atomsfromobject(cx, v, room - n, out + n, owner);
        else if (scriptobj_atomfromvalue(cx, v, out + n))
            ++n;
    }
    return n;
}

/* The fixed buffer of the outlet path: up to this many atoms it allocates nothing. */
constexpr int32_t outlet_fixed_atoms = 260;

/* Hands use the atoms of the values from args[first] on: up to the fixed buffer's size on the
   stack, more in a block of their own. */
template <class Use>
void with_atoms(JSContext *cx, const JS::CallArgs &args, unsigned first, t_jsport_instance *owner,
                Use use)
{
    int32_t wanted = scriptobj_countatoms(cx, args, first);
    t_atom fixed[outlet_fixed_atoms];
    t_atom *out = wanted <= outlet_fixed_atoms
                      ? fixed
                      : reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * wanted));
    if (!out) return;
    use(scriptobj_atomsfromvalues(cx, args, first, wanted, out, owner), out);
    if (out != fixed) sysmem_freeptr(out);
}

}  // namespace

int scriptobj_valuefromatom(JSContext *cx, int32_t ac, const t_atom *av, JS::MutableHandleValue out)
{
    switch (atom_gettype(av)) {
    case atomtype_long: {
        t_atom_long n = atom_getlong(av);
        if (n >= INT32_MIN && n <= INT32_MAX)
            out.setInt32(static_cast<int32_t>(n));
        else
            out.setDouble(static_cast<double>(n));
        return 1;
    }
    case atomtype_float:
        out.setDouble(atom_getfloat(av));
        return 1;
    case atomtype_sym: {
        t_symbol *s = atom_getsym(av);
        if (s == jsport_reference_symbol() && ac >= 2 && atom_gettype(av + 1) == atomtype_long) {
            auto found = references().by_handle.find(atom_getlong(av + 1));
            if (found != references().by_handle.end()) {
                if (found->second.object)
                    out.setObject(*found->second.object->get());
                else
                    out.setNull();
                return 2;
            }
        }
        JSString *str = JS_NewStringCopyUTF8Z(cx, JS::ConstUTF8CharsZ(s->s_name,
                                                                       std::strlen(s->s_name)));
        if (str) {
            out.setString(str);
        } else {
            JS_ClearPendingException(cx);
            out.setInt32(0);
        }
        return 1;
    }
    case atomtype_obj: {
        void *o = atom_getobj(av);
        if (o && object_classname(o) == gensym("string")) {
            const char *text = string_getptr(static_cast<t_string *>(o));
            if (!text) text = "";
            JSString *str = JS_NewStringCopyUTF8Z(cx, JS::ConstUTF8CharsZ(text, std::strlen(text)));
            if (str) {
                out.setString(str);
                return 1;
            }
            JS_ClearPendingException(cx);
        }
        out.setInt32(0);
        return 1;
    }
    default:
        out.setInt32(0);
        return 1;
    }
}

bool script_outlet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    t_jsport_instance *x = instance_of(cx, args.thisv());
    if (!x) {
        JS_ReportErrorASCII(cx, "outlet: not a scriptobj");
        return false;
    }
    if (args.length() < 2 || !args[0].isInt32()) return true;
    long index = args[0].toInt32();
    if (index < 0 || index >= eng().hooks.outlet_count(x->owner)) {
        eng().hooks.outlet(x->owner, index, 0, nullptr);
        return true;
    }
    with_atoms(cx, args, 1, x, [x, index](int32_t n, t_atom *out) {
        if (n > 0) eng().hooks.outlet(x->owner, index, static_cast<int16_t>(n), out);
    });
    return true;
}

bool global_cpost(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    t_jsport_instance *owner = eng().hooks.current();
    // Each atom's text and a blank, as post() shows values; one line in all.
    std::string text;
    t_atom atoms[outlet_fixed_atoms];
    for (unsigned i = 0; i < args.length(); ++i) {
        int32_t n = 0;
        if (args[i].isObject() || args[i].isNull()) {
            int32_t room = outlet_fixed_atoms - static_cast<int32_t>(i);
            if (room > 0) n = scriptobj_atomsfromobject(cx, args[i], room, atoms, owner);
        } else if (scriptobj_atomfromvalue(cx, args[i], atoms)) {
            n = 1;
        } else {
            text += "<undefined> ";
        }
        for (int32_t k = 0; k < n; ++k) {
            text += atom_string(atoms + k);
            text += ' ';
        }
    }
    cpost("%s\n", text.c_str());
    return true;
}

namespace {

/* Atoms as a message: a number alone is "int" or "float", numbers first a "list", a symbol
   first the selector. */
void send_atoms(void *to, int32_t n, t_atom *av)
{
    t_symbol *selector = nullptr;
    if (n > 0 && atom_gettype(av) == atomtype_long)
        selector = gensym(n == 1 ? "int" : "list");
    else if (n > 0 && atom_gettype(av) == atomtype_float)
        selector = gensym(n == 1 ? "float" : "list");
    else if (n > 0 && atom_gettype(av) == atomtype_sym)
        selector = atom_getsym(av);
    if (!selector) {
        object_error(nullptr, "scriptobj: illegal message selector");
        return;
    }
    if (atom_gettype(av) == atomtype_sym)
        object_method_typed(to, selector, n - 1, av + 1, nullptr);
    else
        object_method_typed(to, selector, n, av, nullptr);
}

}  // namespace

bool global_messnamed(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (args.length() < 2 || !args[0].isString()) return true;
    JS::RootedString name(cx, args[0].toString());
    JS::UniqueChars bytes = JS_EncodeStringToUTF8(cx, name);
    if (!bytes) return false;
    // Anything bound to the name that is no live object (a record, a freed object) is left be.
    void *to = gensym(bytes.get())->s_thing;
    if (!to || object_isnogood(to)) return true;
    with_atoms(cx, args, 1, eng().hooks.current(),
               [to](int32_t n, t_atom *out) { send_atoms(to, n, out); });
    return true;
}

void drop_references(t_jsport_instance *owner, bool everything) noexcept
{
    t_references &table = references();
    if (everything) {
        table.by_handle.clear();
        table.by_owner.clear();
        return;
    }
    auto sent = table.by_owner.find(owner);
    if (sent == table.by_owner.end()) return;
    for (t_atom_long h : sent->second) table.by_handle.erase(h);
    table.by_owner.erase(sent);
}

}  // namespace jsport_detail

t_symbol *jsport_reference_symbol() noexcept
{
    static t_symbol *const s = gensym("scriptobjobject");
    return s;
}
