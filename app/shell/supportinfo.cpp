// SPDX-License-Identifier: GPL-3.0-or-later
/* The support information. The first four keys are fixed for the process and stored once; the
   settings are stored again at every copy, so the text shows what is in force when the user
   copies it. The copy needs the "clipboard" class of the patcher layer (an instance is made
   only to see that it can be) and the clipboard service of the hosting layer; without either
   it does nothing. */
#include "app/shell/supportinfo_internal.h"

#include <cstring>

#include "app/prefs/packages/packages_internal.h"
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/system/clipboard_hooks.h"
#include "app/shell/version_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_json.h"
#include "zol_sysinfo.h"
#include "zol_sysmem.h"

namespace {

constexpr size_t osversion_max = 511;

t_symbol *binding()
{
    return gensym("#zol:supportinfo");
}

t_dictionary *support_dictionary()
{
    t_object *bound = binding()->s_thing;
    if (!bound || object_classname(bound) != gensym("dictionary")) return nullptr;
    return reinterpret_cast<t_dictionary *>(bound);
}

// The first value of a symbol attribute of the receiver; the empty symbol without one.
t_symbol *first_symbol(t_object *x, const char *name)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_attr_getvalueof(x, gensym(name), &ac, &av);
    t_symbol *value = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av)
                                                                       : gensym("");
    sysmem_freeptr(av);
    return value;
}

enum class Kind { integer, real, on_off, first_symbol };

// Each refreshed key and the receiver attribute it is read from, in the report's order.
struct Setting {
    const char *key;
    const char *attribute;  // null: the scheduler's overdrive flag
    Kind kind;
};

const Setting settings[] = {
    {"eventinterval", "eventinterval", Kind::integer},
    {"schedinterval", "setinterval", Kind::real},
    {"overdrive", nullptr, Kind::on_off},
    {"pollthrottle", "setpollthrottle", Kind::integer},
    {"queuethrottle", "setqueuethrottle", Kind::integer},
    {"sysqelemthrottle", "setsysqelemthrottle", Kind::integer},
    {"refreshrate", "refreshrate", Kind::real},
    {"schedslop", "setslop", Kind::real},
    {"eventprobing", "eventprobing", Kind::integer},
    {"mixerparallel", "mixerparallel", Kind::on_off},
    {"mixercrossfade", "mixergbitmode", Kind::integer},
    {"mixerlatency", "mixerlatency", Kind::real},
    {"mixerramptime", "mixerramptime", Kind::real},
    {"videoengine", "videoengine", Kind::first_symbol},
    {"glengine", "glengine", Kind::first_symbol},
};

void store_setting(t_dictionary *d, t_object *x, const Setting &setting)
{
    t_symbol *key = gensym(setting.key);
    t_symbol *attribute = setting.attribute ? gensym(setting.attribute) : nullptr;
    switch (setting.kind) {
    case Kind::integer:
        dictionary_appendlong(d, key, object_attr_getlong(x, attribute));
        break;
    case Kind::real:
        dictionary_appendfloat(d, key, object_attr_getfloat(x, attribute));
        break;
    case Kind::on_off: {
        const bool on = attribute ? object_attr_getlong(x, attribute) != 0
                                  : sched_getoverdrive() != 0;
        dictionary_appendstring(d, key, on ? "on" : "off");
        break;
    }
    case Kind::first_symbol:
        dictionary_appendsym(d, key, first_symbol(x, setting.attribute));
        break;
    }
}

void store_settings(t_dictionary *d, t_object *x)
{
    for (const Setting &setting : settings) store_setting(d, x, setting);
    if (t_dictionary *packages = packages_getuserlist())
        dictionary_appenddictionary(d, gensym("packages"), reinterpret_cast<t_object *>(packages));
}

// Frees a kernel object when it goes out of scope.
struct ObjectGuard {
    void *object;
    ~ObjectGuard()
    {
        if (object) object_free(object);
    }
};

void copy_to_clipboard(t_dictionary *d)
{
    ObjectGuard writer {jsonwriter_new()};
    if (!writer.object) return;
    object_method(writer.object, gensym("writedictionary"), d);
    t_handle text = nullptr;
    object_method(writer.object, gensym("getoutput"), &text);
    if (!text || !*text) return;
    clipboard_hooks.sysclipboard_setsystemtext(*text, std::strlen(*text));
}

void receiver_copysupportinfotoclipboard(t_object *x) noexcept
{
    t_dictionary *d = support_dictionary();
    if (!d || !class_findbyname(gensym("nobox"), gensym("clipboard"))) return;
    ObjectGuard clipboard {object_new(gensym("nobox"), gensym("clipboard"))};
    if (!clipboard.object) return;
    store_settings(d, x);
    copy_to_clipboard(d);
}

const receiver_handler handlers[] = {
    {"copysupportinfotoclipboard", as_method(receiver_copysupportinfotoclipboard)},
};

}  // namespace

void zol_supportinfo_init(void) noexcept
{
    if (support_dictionary()) return;
    t_dictionary *d = dictionary_new();
    if (!d) return;
    char version[VERSION_STRING_MIN];
    zol_versionstring(version);
    dictionary_appendstring(d, gensym("version"), version);
    dictionary_appendstring(d, gensym("platform"), "linux");
    dictionary_appendstring(d, gensym("arch"), zol_architecture());
    char system[osversion_max + 1] = {};
    t_symbol *text = sysinfo_gestalt_get_systemversion();
    std::strncpy(system, text && text->s_name[0] ? text->s_name : "Unexpected version of Linux",
                 osversion_max);
    dictionary_appendstring(d, gensym("osversion"), system);
    binding()->s_thing = reinterpret_cast<t_object *>(d);
}

method receiver_supportinfo_handler(const char *name) noexcept
{
    return receiver_handler_find(handlers, name);
}
