// SPDX-License-Identifier: GPL-3.0-or-later
/* The application class's own preferences, defined in one step while the class is built, and
   the methods the preferences window asks the class. Options are bytes of this file that the
   code using them reads through the preference calls; the scheduler's settings go to the
   scheduler, the "set..." forwarders to the application object's attribute of the name without
   "set", and plain values live in their attribute. Main thread, except the getters, which may
   be read from any thread. */
#include "app/prefs/preferences_internal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "app/prefs/consolequeue_hooks.h"
#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/templates/templates_internal.h"
#include "app/prefs/translation/translation_internal.h"
#include "app/shell/system/launchbrowser_internal.h"
#include "app/shell/system/sysdialog_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/receiver/receiver_scheduler_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_jdisplay.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace {

/* The option bytes, at their start values. */
struct Options {
    // appprefs_define hands the address of each byte here to preferences_defineoption, directly or
    // through an OptionRow. A new option therefore needs both a byte in this struct and a row or
    // call there. The bytes hold 0 or 1 and have no setter of their own in this code.
    char autofixwidth = 1;
    char segpatchcords = 0;
    char assistance = 1;
    char layoutbubbles = 0;
    char autoconnectusesmouseposition = 0;
    char patchingmechanics = 1;
    char zolatstartup = 1;
    char filebrowseratstartup = 0;
    char helpinlockedpatchers = 0;
    char autoboxedit_patching = 0;
    char selecttextonclick_patching = 0;
    char probeenable = 0;
    char eventprobing = 0;
    char disableschedstop = 0;
    char startuptour = 1;
    char quitonlastwindowclosed = 1;
    char autocompletionspace = 1;
    char imprint_setdefaults = 0;
    char checkforupdates = 1;
    char restorewindows = 1;
    char useexternaleditor = 0;
    char showpatcherstyle = 0;
    char prioritizepatchlines = 0;
    char savesingletons = 1;
    char constrainduplicates = 0;
    char n4z_debug_log_enabled = 0;
};

// Static storage matters: the addresses of its bytes are given out when the class is built, so the
// object must neither move nor go away while the preferences are in use.
Options options;
// highdpi_set fills this as well, so once a value has been set the getter no longer asks the
// graphics layer.
int8_t highdpi_state = -1;        // -1 until first read
int8_t window_animation = -1;     // -1: unset
// This and the four symbols below are null until appprefs_define gives them a start value.
// answer_symbol copes with null by answering the empty symbol, so a getter called early still
// yields a symbol.
t_symbol *default_template = nullptr;
t_symbol *vstscan_state = nullptr;
t_symbol *n4z_log_name = nullptr;
t_symbol *n4z_log_folder = nullptr;
t_symbol *gl_engine = nullptr;

// gensym returns the same pointer for the same text, so comparing a symbol with empty() by pointer
// is a full test for "no text". The setters below rely on this.
t_symbol *empty()
{
    return gensym("");
}

// The common end of the integer getters: atom_alloc sees to room for one atom at *av, then the
// value and the count of 1 are written. Missing out-pointers are reported with the same error as
// failed memory, and in both cases no value is written.
t_zol_err answer_long(int32_t *ac, t_atom **av, t_atom_long value)
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err answer_float(int32_t *ac, t_atom **av, double value)
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

// As answer_long, but a null symbol becomes the empty one, so whoever reads the atom always finds
// a symbol in it.
t_zol_err answer_symbol(int32_t *ac, t_atom **av, t_symbol *value)
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setsym(*av, value ? value : empty());
    *ac = 1;
    return ZOL_ERR_NONE;
}

// The setters call this before they touch the first atom. Some treat a missing value as an error,
// others as a request to clear the setting; each setter decides that for itself.
bool has_value(int32_t ac, const t_atom *av)
{
    return ac > 0 && av;
}

// A throttle counts elements in one pass: 0 would run none of them ever, and a value past 32
// bits would wrap to that. -1 leaves the throttle as it is.
bool throttle_in_range(t_atom_long n)
{
    // So -1, 1 and 2147483647 pass, while 0, -2 and 2147483648 are refused. The test is made on
    // the wide t_atom_long, before the cast to 32 bits: after the cast 4294967297 would already
    // look like 1.
    return n == -1 || (n >= 1 && n <= INT32_MAX);
}

/* Scheduler */

// The receiver's overdrive: the preference value, applied with its takeover rules.
t_zol_err overdrive_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, overdrive_getpreference());
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err overdrive_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_INVALID_PTR;
    // Any nonzero number counts as on, so 5 is passed as 1.
    overdrive_setstate(atom_getlong(av) != 0 ? 1 : 0);
    return ZOL_ERR_NONE;
}

// The system queue's refresh interval, which the receiver's "refreshrate" message sets too.
t_zol_err refreshrate_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // No copy is kept on this side: the getter asks the queue each time, so a rate set by another
    // route shows up here too. The interval, slop and throttle getters work the same way.
    return answer_float(ac, av, sysqelem_getinterval());
}

t_zol_err refreshrate_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_INVALID_PTR;
    sysqelem_setinterval(atom_getfloat(av));
    return ZOL_ERR_NONE;
}

t_zol_err interval_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_float(ac, av, systimer_getinterval());
}

t_zol_err interval_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_INVALID_PTR;
    // The two ends are treated differently: a value below 1 is raised, one above 20 is refused and
    // the old interval stays. So 0.2 and -5 become 1, 20 is taken as it is, and 20.5 gives an
    // error. The finite test has to be there for NaN, which compares false with both limits and
    // would otherwise reach the timer.
    double ms = atom_getfloat(av);
    // Past the "interval" message's limit clocks would wait that long between ticks.
    if (!std::isfinite(ms) || ms > 20.0) return ZOL_ERR_GENERIC;
    systimer_setinterval(ms < 1.0 ? 1.0 : ms);
    return ZOL_ERR_NONE;
}

t_zol_err slop_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_float(ac, av, sched_getslop());
}

t_zol_err slop_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_INVALID_PTR;
    double slop = atom_getfloat(av);
    // -1 means "leave the slop as it is" and counts as success. It must be tested before the range
    // check, which refuses negative numbers: -0.5 is an error, 0 is accepted.
    if (slop == -1.0) return ZOL_ERR_NONE;
    if (!std::isfinite(slop) || slop < 0.0) return ZOL_ERR_GENERIC;
    sched_setslop(slop);
    return ZOL_ERR_NONE;
}

t_zol_err pollthrottle_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_long(ac, av, sched_getpollthrottle());
}

t_zol_err pollthrottle_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_INVALID_PTR;
    // The range is checked on the full value first, so the cast on the next line cannot lose bits.
    if (!throttle_in_range(atom_getlong(av))) return ZOL_ERR_GENERIC;
    sched_setpollthrottle(static_cast<int32_t>(atom_getlong(av)), nullptr);  // -1 keeps it
    return ZOL_ERR_NONE;
}

t_zol_err queuethrottle_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // The setter doubles as the reader: -1 changes nothing, and the throttle it returns is the
    // answer. sysqelemthrottle_get uses its own call in the same way.
    return answer_long(ac, av, sched_setqueuethrottle(-1, nullptr));
}

t_zol_err queuethrottle_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_INVALID_PTR;
    if (!throttle_in_range(atom_getlong(av))) return ZOL_ERR_GENERIC;
    sched_setqueuethrottle(static_cast<int32_t>(atom_getlong(av)), nullptr);
    return ZOL_ERR_NONE;
}

t_zol_err sysqelemthrottle_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_long(ac, av, sysqelem_setthrottle(-1, nullptr));
}

t_zol_err sysqelemthrottle_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_INVALID_PTR;
    if (!throttle_in_range(atom_getlong(av))) return ZOL_ERR_GENERIC;
    sysqelem_setthrottle(static_cast<int32_t>(atom_getlong(av)), nullptr);
    return ZOL_ERR_NONE;
}

t_zol_err eventinterval_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_object *app = zol_receiver();
    // The application object keeps this as a float while the preference is an integer, so the
    // fraction is cut off: 2.7 reads as 2. With no application object the answer is 0, where the
    // setter returns an error instead.
    double ms = app ? object_attr_getfloat(app, gensym("eventinterval")) : 0.0;
    return answer_long(ac, av, static_cast<t_atom_long>(ms));
}

t_zol_err eventinterval_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_object *app = zol_receiver();
    if (!app || !has_value(ac, av)) return ZOL_ERR_INVALID_PTR;
    t_atom_long ms = atom_getlong(av);
    // Zero and negative values are raised to 1 rather than refused, so setting 0 succeeds and
    // stores 1.0.
    return object_attr_setfloat(app, gensym("eventinterval"), static_cast<double>(ms <= 0 ? 1 : ms));
}

/* Forwarders: "setname" reads and sets the application object's "name". */

t_symbol *forwarded(t_object *attribute)
{
    // The attribute object passed to a getter or setter knows its own name, which is how one pair
    // of functions can serve many preferences: "setmixerlatency" gives "mixerlatency". A name
    // without the "set" prefix gives null, and the forwarders turn that into an error.
    t_symbol *name = static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
    if (!name || std::strncmp(name->s_name, "set", 3) != 0) return nullptr;
    return gensym(name->s_name + 3);
}

// Count and atoms go through untouched in both directions, so the value, its type and its limits
// are entirely the target attribute's concern. That is why forward_set does not test for a missing
// value.
t_zol_err forward_get(void *, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    t_object *app = zol_receiver();
    t_symbol *target = forwarded(attribute);
    if (!app || !target) return ZOL_ERR_GENERIC;
    return object_attr_getvalueof(app, target, ac, av);
}

t_zol_err forward_set(void *, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    t_object *app = zol_receiver();
    t_symbol *target = forwarded(attribute);
    if (!app || !target) return ZOL_ERR_GENERIC;
    return object_attr_setvalueof(app, target, ac, av);
}

/* The URL proxy: "zolurlproxyname" stands for the application object's "zolurlproxy". It reads
   that back, so a save keeps the stored proxy. */

t_zol_err urlproxy_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_object *app = zol_receiver();
    // Without an application object the null symbol is answered as empty text, so reading the
    // preference does not fail. Setting it in that state does.
    t_symbol *proxy = app ? object_attr_getsym(app, gensym("zolurlproxy")) : nullptr;
    return answer_symbol(ac, av, proxy);
}

t_zol_err urlproxy_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_object *app = zol_receiver();
    if (!app) return ZOL_ERR_GENERIC;
    // A call without a value clears the proxy instead of failing.
    t_symbol *proxy = has_value(ac, av) ? atom_getsym(av) : empty();
    return object_attr_setsym(app, gensym("zolurlproxy"), proxy);
}

/* Interface */

t_zol_err highdpi_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // The graphics layer is asked once, on the first read, and the answer is kept. A later change
    // made elsewhere is not seen here unless it goes through highdpi_set.
    if (highdpi_state < 0) highdpi_state = jgraphics_get_highdpi() ? 1 : 0;
    return answer_long(ac, av, highdpi_state);
}

t_zol_err highdpi_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_INVALID_PTR;
    int8_t on = atom_getlong(av) != 0 ? 1 : 0;
    // Only switching on needs support from the system; switching off always goes through. A
    // refused request still returns success: the console message tells the user, and the state is
    // recorded as 0, so the next read shows the option as off.
    if (on && !jgraphics_highdpi_supported()) {
        post("High DPI rendering not supported on the current OS");
        highdpi_state = 0;
        return ZOL_ERR_NONE;
    }
    preferences_sethighdpi(on);
    highdpi_state = on;
    return ZOL_ERR_NONE;
}

// Unset reads as 0: every Linux counts as a current system.
t_zol_err animation_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_long(ac, av, window_animation < 0 ? 0 : window_animation);
}

// The toolkit animates no windows on Linux, so there is no system setting to apply again.
t_zol_err animation_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_INVALID_PTR;
    // The value is only remembered here. From the first set on, the state is 0 or 1 and never
    // returns to -1.
    window_animation = atom_getlong(av) != 0 ? 1 : 0;
    return ZOL_ERR_NONE;
}

/* Video engine */

t_zol_err glengine_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_symbol(ac, av, gl_engine);
}

// Main thread: a dialog is only shown there, and the relaunch quits from there.
void offer_engine_restart(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    // Only the answer 1, the OK button, leads to the relaunch. The console warning comes before
    // that check, so it is written whichever button was pressed and remains as a reminder after
    // Cancel.
    int32_t answer = sysdialog_modal(nullptr, str_tr("Restart Zol?"),
                                     str_tr("Restart Zol to change Open GL engine"),
                                     str_tr("OK"), str_tr("Cancel"), nullptr);
    object_warn(nullptr, "%s", str_tr("Restart Zol to change Open GL engine."));
    if (answer != 1) return;
    if (t_object *app = zol_receiver()) object_method(app, gensym("relaunchzol"));
}

// The engine is chosen when the video engine starts: a change needs a restart.
t_zol_err glengine_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Symbols are compared by pointer, so setting the current engine again counts as no change and
    // brings up no dialog. A call without a value stores the empty symbol, which differs from the
    // "gl2" set at definition and so does count as one.
    t_symbol *engine = has_value(ac, av) ? atom_getsym(av) : empty();
    bool changed = engine != gl_engine;
    gl_engine = engine;
    // The restart is offered only if the window class is already loaded. Before that, for example
    // when the engine is set before any video object has been used, the new name is simply stored.
    // The dialog is deferred because this setter may not be running on the main thread, and
    // because it should not hold up the set itself.
    if (changed && class_getifloaded(gensym("vyxel"), gensym("vyx_window")))
        defer(nullptr, as_method(offer_engine_restart), nullptr, 0, nullptr);
    return ZOL_ERR_NONE;
}

/* Templates: the default template of new patchers; its choices are read again every time. */

void refresh_template_choices()
{
    // Puts the current template names into the "enumvals" of the default_template attribute. The
    // class is taken from the application object, so nothing happens before that object exists. If
    // the names cannot be fetched, or there is no memory for the atoms, the earlier list of
    // choices stays in place.
    t_object *app = zol_receiver();
    if (!app) return;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (templates_getchoices(&count, &names) != ZOL_ERR_NONE) return;
    // The attribute call wants atoms while the templates code gives symbols, so the names are
    // copied into a temporary array of the same length and order.
    auto *choices = reinterpret_cast<t_atom *>(
        sysmem_newptr(static_cast<t_ptr_size>(count) * sizeof(t_atom)));
    if (choices) {
        for (t_atom_long i = 0; i < count; ++i) atom_setsym(&choices[i], names[i]);
        class_attr_addattr_atoms(object_class(app), "default_template", "enumvals",
                                 gensym("atom"), 0, static_cast<int32_t>(count), choices);
    }
    // Both arrays end here: choices was made above, and names was handed over by
    // templates_getchoices for the caller to free. A new early return after that call has to free
    // them as well.
    sysmem_freeptr(choices);
    sysmem_freeptr(names);
}

t_zol_err template_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // Reading this preference has a side effect: it renews the menu of choices on the class before
    // it answers, so a template added since the last read is offered.
    refresh_template_choices();
    return answer_symbol(ac, av, default_template);
}

// The preference is the default template of the "box" namespace; "<none>" leaves it empty.
t_zol_err template_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    templates_setdefault(has_value(ac, av) ? atom_getsym(av) : empty(), gensym("box"));
    default_template = templates_getdefault(gensym("box"));
    return ZOL_ERR_NONE;
}

/* Plug-in scan button */

t_zol_err vstscan_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_symbol(ac, av, vstscan_state);
}

t_zol_err vstscan_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    // One symbol serves as both the button's text and the scan's state; empty or null means idle.
    // "inscan" on an idle button shows the "scanning..." text without starting anything, and on a
    // busy one changes nothing. Other text on an idle button starts a full scan and is then
    // stored. On a busy button it only replaces the text, so no second scan starts. Empty text
    // makes the button idle again.
    t_symbol *value = has_value(ac, av) ? atom_getsym(av) : empty();
    bool idle = !vstscan_state || vstscan_state == empty();
    if (value == gensym("inscan")) {
        if (idle) vstscan_state = symbol_tr(gensym("scanning..."));
        return ZOL_ERR_NONE;
    }
    if (idle && value != empty()) {
        // Here s_thing holds a plain function, not an object, so it is cast and called directly
        // and must not be sent messages. Whoever registers it has to use exactly this signature.
        // While nothing is registered no scan starts, yet the state below is still stored.
        if (t_object *scan = gensym("##pluginpaths_fullscan##")->s_thing) {
            t_atom full;
            atom_setsym(&full, gensym("full"));
            reinterpret_cast<void (*)(int32_t, t_atom *)>(scan)(1, &full);
        }
    }
    // Written after the scan function has returned, so it replaces any state that call may have
    // set in the meantime.
    vstscan_state = value;
    return ZOL_ERR_NONE;
}

/* Node for Zol */

t_zol_err n4z_name_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_symbol(ac, av, n4z_log_name);
}

t_zol_err n4z_name_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Only text is taken, as a symbol or as a string object. A number, or no value at all, clears
    // the name.
    bool text = has_value(ac, av) && (atom_gettype(av) == atomtype_sym || atomisstring(av));
    n4z_log_name = text ? atom_getsym(av) : empty();
    return ZOL_ERR_NONE;
}

t_zol_err n4z_folder_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_symbol(ac, av, n4z_log_folder);
}

// The name must lead to an existing folder, found as other documents are (the loading
// patcher's collective, the current project, the search path).
t_zol_err n4z_folder_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *value = has_value(ac, av) ? atom_getsym(av) : empty();
    // Cleared first, so every way out below that does not find a folder leaves the preference
    // empty instead of keeping the old one. Success is returned even then: a folder that does not
    // exist is not an error to the caller.
    n4z_log_folder = empty();
    // The length test guards the copy into the fixed buffer below. A name of exactly ZOL_PATH_MAX
    // characters is refused too, since its closing zero would not fit.
    if (value == empty() || std::strlen(value->s_name) >= ZOL_PATH_MAX) return ZOL_ERR_NONE;
    // The search works on a copy because it takes a writable name, and a symbol's text is shared
    // by everyone who holds that symbol and must not change.
    char name[ZOL_PATH_MAX];
    std::strcpy(name, value->s_name);
    int16_t path = 0;
    t_fourcc type = 0;
    // The order counts: the search fills in path, and only then can the folder test use it. What
    // is kept is the text as the user gave it, not the place it was found, so the name is looked
    // up afresh when it is set again.
    if (locatefile_extended(name, &path, &type, nullptr, 0) == 0 && path_isfolder(path, name, 0))
        n4z_log_folder = value;
    return ZOL_ERR_NONE;
}

/* Console queue. The drain and the ring's making read these from the consumer's thread, the
   setters run on the main thread: lone values, relaxed. */

constexpr int32_t least_queue_size = 10000;
// Each of these limits is both the smallest value its setter accepts and the value its setting
// starts with.
constexpr int32_t least_dequeue_size = 128;
std::atomic<int32_t> queue_size{least_queue_size};
std::atomic<int32_t> dequeue_size{least_dequeue_size};

// A count of at least least; anything smaller (or not a number) is refused.
bool take_count(int32_t ac, t_atom *av, int32_t least, int32_t *count)
{
    // Types other than integer and float are turned away before the number is read, so text cannot
    // pass as a count. A float loses its fraction first: with a limit of 128, 128.9 is taken as
    // 128 and 127.9 is refused as 127. On refusal *count is left alone. The upper bound keeps the
    // cast to 32 bits exact.
    if (!has_value(ac, av)) return false;
    short type = atom_gettype(av);
    if (type != atomtype_long && type != atomtype_float) return false;
    t_atom_long value = atom_getlong(av);
    if (value < least || value > INT32_MAX) return false;
    *count = static_cast<int32_t>(value);
    return true;
}

t_zol_err queuesize_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_long(ac, av, queue_size.load(std::memory_order_relaxed));
}

t_zol_err queuesize_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    int32_t count = 0;
    if (!take_count(ac, av, least_queue_size, &count)) return ZOL_ERR_GENERIC;
    // exchange stores the new size and returns the old one in a single step, so the hook runs only
    // on a real change and finds the new size already in place. Going from 10000 to 20000 calls it
    // once; setting 20000 again does not.
    if (queue_size.exchange(count, std::memory_order_relaxed) != count)
        consolequeue_hooks.queuesize_changed(count);
    return ZOL_ERR_NONE;
}

// Where the console window was last stored: x, y, width, height.
std::array<double, 4> console_rect{730.0, 100.0, 575.0, 480.0};  // x, y, width, height

// The open window's own rectangle, else the stored one.
t_zol_err consolerect_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    // Unlike the single-value getters this one needs room for four atoms, so it asks for an array.
    if (atom_alloc_array(4, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    // The hook works on a copy that starts as the stored rectangle. If it writes nothing, the
    // stored one is the answer; if it writes the window's position, console_rect itself still does
    // not change.
    std::array<double, 4> shown = console_rect;
    consolequeue_hooks.console_rect(shown.data());
    for (size_t i = 0; i < shown.size(); ++i) atom_setfloat(*av + i, shown[i]);
    *ac = 4;
    return ZOL_ERR_NONE;
}

// Four numbers, or the rectangle stays; a width or height below 100 is read as 100.
t_zol_err consolerect_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    constexpr double least_side = 100.0;
    if (ac != 4 || !av) return ZOL_ERR_GENERIC;
    // Every atom is checked before the first is stored, so a wrong type in the third place cannot
    // leave a rectangle that is half old and half new.
    for (int32_t i = 0; i < ac; ++i) {
        const long type = atom_gettype(av + i);
        if (type != atomtype_float && type != atomtype_long) return ZOL_ERR_GENERIC;
    }
    for (size_t i = 0; i < console_rect.size(); ++i) console_rect[i] = atom_getfloat(av + i);
    // Only the size has a floor: 50 by 300 is stored as 100 by 300. The position is taken as
    // given, negative values included.
    console_rect[2] = std::max(least_side, console_rect[2]);
    console_rect[3] = std::max(least_side, console_rect[3]);
    return ZOL_ERR_NONE;
}

t_zol_err dequeuesize_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_long(ac, av, dequeue_size.load(std::memory_order_relaxed));
}

t_zol_err dequeuesize_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    int32_t count = 0;
    if (!take_count(ac, av, least_dequeue_size, &count)) return ZOL_ERR_GENERIC;
    // No hook is called here, unlike for the queue size: the chunk size is just a number that the
    // drain loads when it needs it.
    dequeue_size.store(count, std::memory_order_relaxed);
    return ZOL_ERR_NONE;
}

/* Definition helpers */

struct OptionRow {
    // One on/off preference of the tables in appprefs_define. byte points into options, and flags
    // is passed on unchanged as the last argument of preferences_defineoption.
    const char *name;
    const char *label;
    const char *category;
    char *byte;
    int32_t flags;
};

// Gives an attribute its first value by sending it "set". A null attribute, as from a failed
// definition, is skipped, so calls can be nested around plain() without a check. The count 1 is
// cast to a pointer because the message call passes pointer-sized arguments. value is often a
// temporary, so its address is good only during this call.
void set_initial(t_object *attribute, const t_atom &value)
{
    if (attribute)
        object_method(attribute, gensym("set"), nullptr, reinterpret_cast<void *>(1), &value);
}

// Fills the menu of an attribute that must already be defined. At most eight choices fit; further
// ones are dropped. Its callers use it for "enumindex" preferences, where the value is a position:
// for "Off", "On", "Auto" these are 0, 1 and 2. Translating the labels therefore does not touch
// saved values, but reordering them would change what those values mean.
void set_choices(t_class *c, const char *name, std::initializer_list<const char *> choices,
                 bool translate)
{
    t_atom atoms[8];
    int32_t n = 0;
    for (const char *choice : choices) {
        if (n == 8) break;
        t_symbol *s = gensym(choice);
        atom_setsym(&atoms[n++], translate ? symbol_tr(s) : s);
    }
    class_attr_addattr_atoms(c, name, "enumvals", gensym("atom"), 0, n, atoms);
}

// Adds a whole number such as "basic" or "order" to an attribute of the class. It names the
// attribute by text, so it has to come after the definition.
void set_long_attr(t_class *c, const char *name, const char *key, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    class_attr_addattr_atoms(c, name, key, gensym("long"), 0, 1, &a);
}

// Defines a preference without a getter or setter, so its value lives in the attribute itself. The
// attribute is returned so that set_initial can give it a value.
t_object *plain(const char *name, const char *type, const char *label, const char *style,
                const char *category)
{
    return preferences_define(name, type, label, style, category, 0, nullptr, nullptr, 0);
}

// Defines a preference whose value is read and written through the given pair of functions. The
// flags matter to two callers only: the scan button, which is not saved, and the console
// rectangle, which is not shown.
t_object *accessed(const char *name, const char *type, const char *label, const char *style,
                   const char *category, method getter, method setter, int32_t flags = 0)
{
    return preferences_define(name, type, label, style, category, 0, getter, setter, flags);
}

t_atom symbol_atom(const char *text)
{
    t_atom a;
    atom_setsym(&a, gensym(text));
    return a;
}

void define_options(const OptionRow *rows, size_t count)
{
    // Rows are defined in table order. The tables are local to appprefs_define, but their names
    // and labels are string literals and their bytes belong to options, so what is passed on
    // outlives the tables.
    for (size_t i = 0; i < count; ++i) {
        const OptionRow &row = rows[i];
        preferences_defineoption(row.name, row.label, row.category, row.byte, nullptr,
                                 row.flags);
    }
}

/* The preferences window's methods */

void inspector_title(t_object *, t_symbol **out) noexcept
{
    if (out) *out = symbol_tr(gensym("Preferences"));
}

void inspector_rect(t_object *, double *rect) noexcept
{
    if (!rect) return;
    rect[0] = 0.0;
    rect[1] = 0.0;
    rect[2] = 640.0;
    rect[3] = 360.0;
}

void inspector_customize(t_object *, t_object *inspector) noexcept
{
    if (!inspector) return;
    object_attr_setlong(inspector, gensym("name_width"), 336);
    object_attr_setlong(inspector, gensym("cluelookupattr"), 1);
}

void inspector_clueclass(t_object *, t_symbol **out) noexcept
{
    if (out) *out = gensym("zol");
}

void inspector_fontattr(t_object *, t_symbol **names) noexcept
{
    // The caller must provide room for three symbols; they are filled in the fixed order name,
    // size, face.
    if (!names) return;
    names[0] = gensym("default_fontname");
    names[1] = gensym("default_fontsize");
    names[2] = gensym("default_fontface");
}

void inspector_toolbarid(t_object *, t_symbol **out) noexcept
{
    if (out) *out = gensym("preferenceswindow_group");
}

void inspector_getcommontabname(t_object *, t_symbol **out) noexcept
{
    if (out) *out = symbol_tr(gensym("Patching"));
}

void *command_enable(t_object *, t_symbol *command) noexcept
{
    // The answer travels in the pointer-sized return value: 1 enables the command, 0 disables it.
    // A new command in this window needs a case here as well as its method.
    return reinterpret_cast<void *>(command == gensym("showprefsfolder") ? 1 : 0);
}

// Every byte outside the unreserved set and "/" is escaped, so the folder name reaches the
// file browser as one file address.
std::string file_address(const char *fullname)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (const char *p = fullname; *p; ++p) {
        // The byte must be unsigned: a plain char may be negative for non-ASCII text, which
        // isalnum does not allow and which would index outside hex.
        auto byte = static_cast<unsigned char>(*p);
        // strchr would also match a zero byte, since it counts the closing zero as part of the
        // string, but the loop ends before such a byte gets here.
        if (std::isalnum(byte) || std::strchr("-._~/", byte)) {
            out += static_cast<char>(byte);
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

void showprefsfolder(t_object *) noexcept
{
    int16_t folder = 0;
    char fullname[ZOL_PATH_MAX];
    // The second call uses the folder that the first one fills in, so their order is fixed. If
    // either fails nothing is opened and no message is given.
    if (preferences_path("", 1, &folder) != 0 || path_topathname(folder, "", fullname) != 0)
        return;
    // Building the address can throw when memory runs out. This method is noexcept, so an
    // exception that got out would end the program.
    try {
        launchbrowser_open(file_address(fullname).c_str());
    } catch (...) {
        // Out of memory: the folder is not shown.
    }
}

void add_window_methods(t_class *c)
{
    // The entries marked ZOL_ARG_CANT are called from code with their own argument types, mostly
    // raw pointers. showprefsfolder needs nothing but the object and is registered as an ordinary
    // message.
    class_addmethod(c, as_method(inspector_title), "inspector_title", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(inspector_rect), "inspector_rect", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(inspector_customize), "inspector_customize", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(inspector_clueclass), "inspector_clueclass", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(inspector_fontattr), "inspector_fontattr", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(inspector_toolbarid), "inspector_toolbarid", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(inspector_getcommontabname), "inspector_getcommontabname",
                    ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(command_enable), "command_enable", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(showprefsfolder), "showprefsfolder", 0);
}

}  // namespace

// Defines every preference of the class in one pass. Two orders matter: the class must be set
// before the first definition, and anything that adds to an attribute by name, such as its
// choices, must follow the definition of that attribute. A null class leaves everything as it was.
void appprefs_define(t_class *c) noexcept
{
    if (!c) return;
    // preferences_define and preferences_defineoption take no class argument; they work on the one
    // set here. It stays set until the last line of this function.
    preferences_setclass(c);
    // The symbols get their start values before any attribute exists, so no getter or setter
    // called through the class can meet a null.
    default_template = vstscan_state = n4z_log_name = n4z_log_folder = empty();
    // This has to be one of the choices given to "glengine" below, and "gl2" is the only one.
    gl_engine = gensym("gl2");
    Options &o = options;

    plain("export_dpi", "long", "Export Image Resolution (DPI)", "enum", "Interface");
    class_attr_addattr_parse(c, "export_dpi", "enumvals", gensym("atom"), 0, "72 96 150 300");
    const OptionRow first[] = {
        {"autofixwidth", "Auto Fix Width", "Patching", &o.autofixwidth, 1},
        {"segpatchcords", "Segmented Patch Cords", "Patching", &o.segpatchcords, 0},
        {"assistance", "Assistance Bubbles", "Patching", &o.assistance, 0},
        {"layoutbubbles", "Layout Bubbles", "Patching", &o.layoutbubbles, 0},
        {"autoconnectusesmouseposition", "Autoconnect Positions by Mouse", "Patching",
         &o.autoconnectusesmouseposition, 0},
        {"patchingmechanics", "Enable Patching Mechanics", "Patching", &o.patchingmechanics, 0},
        {"zolatstartup", "Zol Console at Startup", "Windows", &o.zolatstartup, 1},
        {"filebrowseratstartup", "File Browser at Startup", "Browser", &o.filebrowseratstartup,
         1},
        {"helpinlockedpatchers", "Help In Locked Patchers", "Assistance",
         &o.helpinlockedpatchers, 1},
        {"autoboxedit_patching", "Typing Edits Selected Box", "Patching",
         &o.autoboxedit_patching, 0},
        {"selecttextonclick_patching", "Edit Box Text on Click", "Patching",
         &o.selecttextonclick_patching, 0},
        {"probeenable", "Probing", "Debugging", &o.probeenable, 1},
        {"eventprobing", "Event Probing", "Debugging", &o.eventprobing, 1},
        {"disableschedstop", "Disable Scheduler Stopping", "Debugging", &o.disableschedstop, 1},
        {"startuptour", "Show Tour on Startup", "Interface", &o.startuptour, 1},
    };
    accessed("overdrive", "char", "Overdrive", "onoff", "Scheduler", as_method(overdrive_get),
             as_method(overdrive_set));
    define_options(first, std::size(first));
    accessed("highdpirendering", "char", "High DPI Rendering", "onoff", "Interface",
             as_method(highdpi_get), as_method(highdpi_set));
    preferences_defineoption("quitonlastwindowclosed", "Exit on Last Window Closed", "Interface",
                             &o.quitonlastwindowclosed, nullptr, 0);
    accessed("disablewindowanimation", "long", "Disable Window Animation", "onoff", "Interface",
             as_method(animation_get), as_method(animation_set));
    accessed("refreshrate", "float64", "Refresh Rate (ms)", nullptr, "Scheduler",
             as_method(refreshrate_get), as_method(refreshrate_set));
    preferences_defineoption("autocompletionspace", "Space Bar Accepts Autocompletion",
                             "Interface", &o.autocompletionspace, nullptr, 0);
    accessed("setinterval", "float64", "Scheduler Interval (ms)", nullptr, "Scheduler",
             as_method(interval_get), as_method(interval_set));
    accessed("seteventinterval", "long", "Event Interval (ms)", nullptr, "Scheduler",
             as_method(eventinterval_get), as_method(eventinterval_set));
    accessed("setslop", "float64", "Scheduler Slop (ms)", nullptr, "Scheduler",
             as_method(slop_get), as_method(slop_set));
    accessed("setpollthrottle", "long", "Poll Throttle", nullptr, "Scheduler",
             as_method(pollthrottle_get), as_method(pollthrottle_set));
    accessed("setqueuethrottle", "long", "Queue Throttle", nullptr, "Scheduler",
             as_method(queuethrottle_get), as_method(queuethrottle_set));
    accessed("setsysqelemthrottle", "long", "Redraw Queue Throttle", nullptr, "Scheduler",
             as_method(sysqelemthrottle_get), as_method(sysqelemthrottle_set));

    // From here on, preferences that use this pair must be named "set" plus the name of an
    // attribute of the application object. The scheduler's "set..." names above have accessors of
    // their own and do not follow that rule.
    method fget = as_method(forward_get);
    method fset = as_method(forward_set);
    accessed("setmixergbitmode", "long", "Enable Mixer Crossfade (Adds Latency)", "enumindex",
             "Mixer", fget, fset);
    set_choices(c, "setmixergbitmode", {"Off", "On", "Auto"}, true);
    set_long_attr(c, "setmixergbitmode", "basic", 1);
    accessed("setmixerlatency", "float64", "Mixer Crossfade Latency", nullptr, "Mixer", fget,
             fset);
    accessed("setmixerramptime", "float64", "Mixer Crossfade Ramp Time", nullptr, "Mixer", fget,
             fset);
    accessed("setmixerparallel", "long", "Enable Mixer Parallel Processing", "onoff", "Mixer",
             fget, fset);
    set_long_attr(c, "setmixerparallel", "basic", 1);

    // A category of several words carries its own quotes inside the string, here and wherever it
    // is used below. Labels do not need them.
    set_initial(plain("defaultprojectsfolder", "symbol", "Default Folder for Projects",
                      "filefolder", "\"Files and Folders\""),
                symbol_atom(""));
    set_initial(plain("defaultz4sdevicesfolder", "symbol",
                      "Default Folder for Zol for Stage Device Projects", "filefolder",
                      "\"Files and Folders\""),
                symbol_atom(""));
    accessed("setscrollbarmode", "long", "Show Scroll Bars", "enumindex", "Interface", fget,
             fset);
    set_choices(c, "setscrollbarmode", {"Dynamically", "Always", "System Default"}, true);
    set_long_attr(c, "setscrollbarmode", "basic", 1);
    accessed("setarrowkeysscrollpatcher", "long", "Arrow Keys Scroll Patcher", "onoff",
             "Interface", fget, fset);
    preferences_defineoption("imprint_setdefaults", "Import Patches Using Default Values",
                             "\"Files and Folders\"", &o.imprint_setdefaults, nullptr, 1);
    // The name does not begin with "set", so the forwarders would refuse it; it has its own pair
    // of functions.
    accessed("zolurlproxyname", "symbol", "URL Proxy", nullptr, "\"Files and Folders\"",
             as_method(urlproxy_get), as_method(urlproxy_set));
    preferences_defineoption("checkforupdates", "Check for updates automatically", "Interface",
                             &o.checkforupdates, nullptr, 0);
    preferences_defineoption("restorewindows", "Restore Windows on Launch", "Interface",
                             &o.restorewindows, nullptr, 0);
    // The start value must be spelled as one of the choices added just below.
    set_initial(plain("crashrecovery", "symbol", "Recover Edits After Crash", "enum",
                      "Interface"),
                symbol_atom("Ask"));
    class_attr_addattr_parse(c, "crashrecovery", "enumvals", gensym("atom"), 0,
                             "Ask Always Never");
    set_initial(plain("externaleditor", "symbol", "External Text Editor", "application",
                      "Interface"),
                symbol_atom(""));
    preferences_defineoption("useexternaleditor", "Always use External Text Editor",
                             "Interface", &o.useexternaleditor, nullptr, 0);
    plain("videoengine", "symbol", "Video Engine", "enum", "Vyxel");
    class_attr_addattr_parse(c, "videoengine", "enumvals", gensym("atom"), 0, "qt kinora");
    plain("defaultcachesize", "float64", "Default Cache Size", nullptr, "Vyxel");
    accessed("glengine", "symbol", "OpenGL Engine", "enum", "Vyxel", as_method(glengine_get),
             as_method(glengine_set));
    class_attr_addattr_parse(c, "glengine", "enumvals", gensym("atom"), 0, "gl2");
    plain("defaultglcontext", "symbol", "Default GL Context", nullptr, "Vyxel");
    plain("wiggletime", "long", "Patch Cord Wiggle Time (ms)", nullptr, "Patching");
    // No choices are given here: template_get supplies them each time the preference is read.
    accessed("default_template", "symbol", "Default Patcher Template", "enum",
             "\"Files and Folders\"", as_method(template_get), as_method(template_set));
    set_long_attr(c, "default_template", "basic", 1);
    const OptionRow second[] = {
        {"showpatcherstyle", "Show Patcher Style", "Patching", &o.showpatcherstyle, 1},
        {"prioritizepatchlines", "Prioritize Patch Cords", "Patching", &o.prioritizepatchlines,
         0},
        {"savesingletons", "Add Patchers to Search Path on Save", "\"Files and Folders\"",
         &o.savesingletons, 0},
    };
    define_options(second, std::size(second));
    plain("wheelzoomfactor", "float32", "Mouse Wheel Zoom Sensitivity", nullptr, "Patching");
    plain("vstscanmode", "long", "Audio Plug-In Scanning", "enumindex", "Audio");
    set_choices(c, "vstscanmode", {"Minimal/Fast", "Complete/Slow"}, true);
    // The value is a button's passing text, not a setting. It must stay out of the saved
    // preferences: setting a stored text back on an idle button would start a full scan.
    accessed("vstscan", "symbol", "Full Scan", "scanbutton", "Audio", as_method(vstscan_get),
             as_method(vstscan_set), ZOL_PREFS_NOTSAVED);
    preferences_defineoption("constrainduplicates", "Keep Duplicated Objects in View",
                             "Patching", &o.constrainduplicates, nullptr, 0);
    preferences_defineoption("n4z_debug_log_enabled", "Enable Node for Zol Logging",
                             "\"Node for Zol\"", &o.n4z_debug_log_enabled, nullptr, 0);
    // The three logging preferences are numbered 1 to 3: the switch, then the file name, then the
    // folder.
    set_long_attr(c, "n4z_debug_log_enabled", "order", 1);
    accessed("n4z_debug_log_name", "symbol", "Debug Log Filename", "text", "\"Node for Zol\"",
             as_method(n4z_name_get), as_method(n4z_name_set));
    set_long_attr(c, "n4z_debug_log_name", "order", 2);
    accessed("n4z_debug_log_folder", "symbol", "Debug Log Folder", "filefolder",
             "\"Node for Zol\"", as_method(n4z_folder_get), as_method(n4z_folder_set));
    set_long_attr(c, "n4z_debug_log_folder", "order", 3);
    accessed("zolwindow_dequeuesize", "long", "Zol Console Dequeue Chunk Size", nullptr,
             "Console", as_method(dequeuesize_get), as_method(dequeuesize_set));
    accessed("zolwindow_queuesize", "long", "Zol Console Queue Size", nullptr, "Console",
             as_method(queuesize_get), as_method(queuesize_set));
    // The type is "atom" because the value is a list of four numbers. The window's place is saved
    // like other values but is not offered for editing.
    accessed("zolwindow_rect", "atom", "Zol Console Location", "rect", "Console",
             as_method(consolerect_get), as_method(consolerect_set), ZOL_PREFS_INVISIBLE);
    // Kept and saved like any value; the web view reads it when it starts.
    plain("jwebremotedebuggingport", "long", "Remote Debugging Port", nullptr, "jweb");

    add_window_methods(c);
    // Ends what the first preferences_setclass call began, so a later definition cannot land on
    // this class by accident. New preferences have to be defined above this line.
    preferences_setclass(nullptr);
}
