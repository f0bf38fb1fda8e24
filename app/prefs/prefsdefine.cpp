// SPDX-License-Identifier: GPL-3.0-or-later
/* Defining preferences and reaching them by name. A preference is an attribute of the
   application class carrying its presentation as attributes of its own ("category", "label",
   "style", "optionpointer", "notifier", "invisible", "save"). A definition for a name that
   exists already (defined before, or kept from the preferences file) keeps the attribute and
   hands its value to the new setter, so a value read before its owner loaded reaches the owner.
   Option preferences keep their value in a byte of their owner's; the option accessors find
   it, and the function to call after a set, in the attribute's own "optionpointer" and
   "notifier". Definitions are made on the main thread; values may be read from any thread. */
#include "app/prefs/preferences_internal.h"

#include "app/prefs/translation/translation_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

t_class *application_class = nullptr;  // the class while it is built, before it is registered

t_class *preferences_class()
{
    if (application_class) return application_class;
    t_object *app = zol_receiver();
    return app ? object_class(app) : nullptr;
}

const char *translated(const char *text)
{
    return translation_on() ? symbol_tr(gensym(text))->s_name : text;
}

void attach_long(t_class *c, const char *name, const char *key, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    class_attr_addattr_atoms(c, name, key, gensym("long"), 0, 1, &a);
}

void attach_pointer(t_class *c, const char *name, const char *key, void *pointer)
{
    t_atom a;
    atom_setobj(&a, pointer);
    class_attr_addattr_atoms(c, name, key, gensym("pointer"), 0, 1, &a);
}

// An empty text is one empty symbol; parsing it would give no atom at all.
void attach_text(t_class *c, const char *name, const char *key, const char *text)
{
    if (*text) {
        class_attr_addattr_parse(c, name, key, gensym("symbol"), 0, text);
        return;
    }
    t_atom a;
    atom_setsym(&a, gensym(""));
    class_attr_addattr_atoms(c, name, key, gensym("symbol"), 0, 1, &a);
}

char *option_byte(t_object *attribute)
{
    return static_cast<char *>(object_attr_getobj(attribute, gensym("optionpointer")));
}

t_zol_err option_get(void *, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    if (!attribute || !ac || !av) return ZOL_ERR_INVALID_PTR;
    char *byte = option_byte(attribute);
    if (!byte) return ZOL_ERR_GENERIC;
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, static_cast<signed char>(*byte));
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err option_set(void *, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    if (!attribute || ac < 1 || !av) return ZOL_ERR_INVALID_PTR;
    char *byte = option_byte(attribute);
    if (!byte) return ZOL_ERR_GENERIC;
    *byte = static_cast<char>(atom_getlong(av));
    auto notifier = reinterpret_cast<t_prefs_notifier>(
        object_attr_getobj(attribute, gensym("notifier")));
    if (notifier) notifier(attribute, static_cast<signed char>(*byte));
    return ZOL_ERR_NONE;
}

t_object *make_option(t_class *c, const char *name, char *option)
{
    method getter = option ? as_method(option_get) : nullptr;
    method setter = option ? as_method(option_set) : nullptr;
    t_object *attribute = attribute_new(name, gensym("char"), 0, getter, setter);
    if (!attribute) return nullptr;
    if (class_addattr(c, attribute) != ZOL_ERR_NONE) {
        object_free(attribute);
        return nullptr;
    }
    return attribute;
}

// The current value, pushed once through a new setter, so the owner gets what was kept.
void hand_over(t_class *c, t_symbol *name, t_object *attribute, method setter)
{
    t_object *app = zol_receiver();
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (app && object_class(app) == c) {
        object_attr_getvalueof(app, name, &count, &atoms);
    } else {
        auto getter = reinterpret_cast<t_attr_getter>(object_method(
            attribute, gensym("getmethod"), gensym("get")));
        if (getter) getter(nullptr, attribute, &count, &atoms);
    }
    if (count > 0 && atoms) reinterpret_cast<t_attr_setter>(setter)(app, attribute, count, atoms);
    sysmem_freeptr(atoms);
}

t_object *application()
{
    return zol_receiver();
}

}  // namespace

void preferences_setclass(t_class *c) noexcept
{
    application_class = c;
}

void preferences_attr_setinfo(t_class *c, const char *name, const char *label,
                              const char *category, const char *style, char *option,
                              t_prefs_notifier notifier, int32_t flags) noexcept
{
    if (!c || !name || !class_attr_get(c, gensym(name))) return;
    if (category) attach_text(c, name, "category", translated(category));
    if (label) attach_text(c, name, "label", mayquote(translated(label)));
    if (style) {
        t_atom a;
        atom_setsym(&a, gensym(style));
        class_attr_addattr_atoms(c, name, "style", gensym("symbol"), 0, 1, &a);
    }
    if (option) attach_pointer(c, name, "optionpointer", option);
    if (notifier) attach_pointer(c, name, "notifier", reinterpret_cast<void *>(notifier));
    if (flags & ZOL_PREFS_INVISIBLE) {
        attach_long(c, name, "invisible", 1);
    } else if (class_attr_attr_get(c, gensym(name), gensym("invisible"))) {
        attach_long(c, name, "invisible", 0);  // a definition lists a kept key again
    }
    if (!(flags & ZOL_PREFS_NOTSAVED)) attach_long(c, name, "save", 1);
}

t_object *preferences_define(const char *name, const char *type, const char *label,
                             const char *style, const char *category, int32_t attrflags,
                             method getter, method setter, int32_t prefflags) noexcept
{
    t_class *c = preferences_class();
    if (!c || !name || !*name) return nullptr;
    t_symbol *key = gensym(name);
    t_object *attribute = class_attr_get(c, key);
    if (!attribute) {
        attribute = attribute_new(name, type ? gensym(type) : nullptr, attrflags, getter, setter);
        if (!attribute) return nullptr;
        if (class_addattr(c, attribute) != ZOL_ERR_NONE) {
            object_free(attribute);
            return nullptr;
        }
        preferences_attr_setinfo(c, name, label, category, style, nullptr, nullptr, prefflags);
        return attribute;
    }
    preferences_attr_setinfo(c, name, label, category, style, nullptr, nullptr, prefflags);
    if (setter) {
        hand_over(c, key, attribute, setter);
        object_method(attribute, gensym("setmethod"), gensym("set"), setter);
    }
    if (getter) object_method(attribute, gensym("setmethod"), gensym("get"), getter);
    return attribute;
}

t_object *preferences_defineoption(const char *name, const char *label, const char *category,
                                   char *option, t_prefs_notifier notifier,
                                   int32_t prefflags) noexcept
{
    t_class *c = preferences_class();
    if (!c || !name || !*name) return nullptr;
    t_object *attribute = class_attr_get(c, gensym(name));
    if (attribute) {
        // Only the presentation: the byte and the function of the first definition stay.
        preferences_attr_setinfo(c, name, label, category, "onoff", nullptr, nullptr,
                                 prefflags);
        return attribute;
    }
    attribute = make_option(c, name, option);
    if (!attribute) return nullptr;
    preferences_attr_setinfo(c, name, label, category, "onoff", option, notifier, prefflags);
    return attribute;
}

// The last argument is taken as preference flags only: as attribute flags "not saved" (2)
// would also make the attribute unwritable.
t_object *preferences_class_define(t_class *c, const char *name, const char *type,
                                   const char *label, const char *style, const char *category,
                                   int32_t, method getter, method setter, int32_t flags) noexcept
{
    if (!c || !name || !*name) return nullptr;
    t_object *attribute = attribute_new(name, type ? gensym(type) : nullptr, 0, getter, setter);
    if (!attribute) return nullptr;
    if (class_addattr(c, attribute) != ZOL_ERR_NONE) {
        object_free(attribute);
        return nullptr;
    }
    preferences_attr_setinfo(c, name, label, category, style, nullptr, nullptr, flags);
    return attribute;
}

t_object *preferences_class_defineoption(t_class *c, const char *name, const char *label,
                                         const char *category, char *option,
                                         t_prefs_notifier notifier, int32_t flags) noexcept
{
    if (!c || !name || !*name) return nullptr;
    t_object *attribute = make_option(c, name, option);
    if (!attribute) return nullptr;
    preferences_attr_setinfo(c, name, label, category, "onoff", option, notifier, flags);
    return attribute;
}

t_zol_err preferences_getatoms(const char *name, int32_t *count, t_atom **atoms) noexcept
{
    t_object *app = application();
    if (!app || !name) return ZOL_ERR_GENERIC;
    return object_attr_getvalueof(app, gensym(name), count, atoms);
}

t_zol_err preferences_setatoms(const char *name, int32_t count, const t_atom *atoms) noexcept
{
    t_object *app = application();
    if (!app || !name) return ZOL_ERR_GENERIC;
    return object_attr_setvalueof(app, gensym(name), count, const_cast<t_atom *>(atoms));
}

t_atom_long preferences_getlong(const char *name) noexcept
{
    t_object *app = application();
    return app && name ? object_attr_getlong(app, gensym(name)) : 0;
}

t_zol_err preferences_setlong(const char *name, int32_t value) noexcept
{
    t_object *app = application();
    if (!app || !name) return ZOL_ERR_GENERIC;
    return object_attr_setlong(app, gensym(name), value);
}

int8_t preferences_getchar(const char *name) noexcept
{
    t_object *app = application();
    return app && name ? object_attr_getchar(app, gensym(name)) : 0;
}

t_zol_err preferences_setchar(const char *name, t_atom_long value) noexcept
{
    t_object *app = application();
    if (!app || !name) return ZOL_ERR_GENERIC;
    return object_attr_setchar(app, gensym(name), value);
}

t_symbol *preferences_getsym(const char *name) noexcept
{
    t_object *app = application();
    return app && name ? object_attr_getsym(app, gensym(name)) : nullptr;
}

t_zol_err preferences_setsym(const char *name, t_symbol *value) noexcept
{
    t_object *app = application();
    if (!app || !name) return ZOL_ERR_GENERIC;
    return object_attr_setsym(app, gensym(name), value);
}

float preferences_getfloat(const char *name) noexcept
{
    t_object *app = application();
    return app && name ? static_cast<float>(object_attr_getfloat(app, gensym(name))) : 0.0f;
}

t_zol_err preferences_setfloat(const char *name, double value) noexcept
{
    t_object *app = application();
    if (!app || !name) return ZOL_ERR_GENERIC;
    return object_attr_setfloat(app, gensym(name), value);
}
