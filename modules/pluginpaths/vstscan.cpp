// SPDX-License-Identifier: GPL-3.0-or-later
/* The "vstscan" box: starts scans, lists the known plug-ins from the information folders
   (all, instruments, effects, the blacklist), and shows the scan status. The status comes as
   notifications of the vstglobal instance, on whatever thread sent them; the box sends it out
   later on the main thread, so patcher code never runs on the scan thread. */
#include <cstring>
#include <string>
#include <vector>

#include "pluginpaths_internal.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"

namespace {

// Made by vstscan_new and registered with the vstglobal instance for as long as it lives; it holds
// no scan state itself, so several boxes can follow the same scan.
typedef struct _vstscan {
    t_object ob;
    t_outlet *status; /* outlet 1 */
    t_outlet *list;   /* outlet 0 */
} t_vstscan;

t_class *vstscan_class = nullptr;

template <typename Function>
method as_method(Function function)
{
    // The step through void (*)(void) avoids warnings about casts between unlike function types.
    // The cast checks nothing, so each method's parameters must fit the way it is registered or
    // deferred.
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(function));
}

void *vstscan_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_vstscan *>(object_alloc(vstscan_class));
    if (!x) return nullptr;
    // Creation order fixes the outlet index: status comes first and gets index 1, list comes
    // second and gets index 0. Swapping the two lines would contradict the texts in
    // vstscan_assist.
    x->status = outlet_new(x, nullptr);
    x->list = outlet_new(x, nullptr);
    // This registration is what brings scan notifications to vstscan_notify; vstscan_free undoes
    // it.
    if (t_vstglobal *global = vstglobal_instance())
        object_attach_byptr_register(x, global, gensym("nobox"));
    return x;
}

void vstscan_free(t_vstscan *x) noexcept
{
    if (t_vstglobal *global = vstglobal_instance()) object_detach_byptr(x, global);
}

void vstscan_scan(t_vstscan *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Just the first argument counts, as a symbol (partial, full, reset) or a number; without one
    // the default mode runs. While a scan is running the request is dropped.
    pluginpaths_scan(ac > 0 ? av : nullptr);
}

void vstscan_output(t_vstscan *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    outlet_list(x->status, nullptr, ac, av);
}

// A missing, null or empty entry becomes the "none" symbol, so the status list keeps its four
// elements.
t_symbol *text_or_none(t_dictionary *d, t_symbol *key)
{
    t_symbol *value = nullptr;
    if (dictionary_getsym(d, key, &value) != ZOL_ERR_NONE || !value ||
        value == pluginpaths_symbols.empty)
        return pluginpaths_symbols.none;
    return value;
}

// Reduces a status dictionary to four atoms at once. The values can't be fetched later in
// vstscan_output, because the scan thread frees its last dictionary when the next line arrives.
void vstscan_notify(t_vstscan *x, t_symbol *, t_symbol *message, void *, void *data) noexcept
{
    const PluginSymbols &s = pluginpaths_symbols;
    if (message != s.scanstatus) return;
    t_atom out[4];
    auto *d = static_cast<t_dictionary *>(data);
    // A notification without a dictionary is reported as progress -1.0 and three "none" symbols,
    // whereas a dictionary lacking a progress value gives 0.0.
    if (!d) {
        atom_setfloat(out, -1.0);
        for (int i = 1; i < 4; ++i) atom_setsym(out + i, s.none);
    } else {
        double progress = 0.0;
        if (dictionary_getfloat(d, s.progress, &progress) != ZOL_ERR_NONE) progress = 0.0;
        atom_setfloat(out, progress);
        atom_setsym(out + 1, text_or_none(d, s.status));
        atom_setsym(out + 2, text_or_none(d, s.format));
        atom_setsym(out + 3, text_or_none(d, s.current));
    }
    defer_low(x, as_method(vstscan_output), nullptr, 4, out);
}

struct Filters {
    bool instruments, effects, blacklist;
};

Filters filters_of(int32_t ac, const t_atom *av)
{
    Filters wanted {false, false, false};
    bool named = false;
    for (int32_t i = 0; i < ac; ++i) {
        if (av[i].a_type != atomtype_sym) continue;
        const char *word = atom_getsym(av + i)->s_name;
        if (!std::strcmp(word, "instrument") || !std::strcmp(word, "instruments"))
            named = wanted.instruments = true;
        else if (!std::strcmp(word, "effect") || !std::strcmp(word, "effects"))
            named = wanted.effects = true;
        else if (!std::strcmp(word, "blacklist") || !std::strcmp(word, "blacklisted"))
            named = wanted.blacklist = true;
    }
    // Without a recognised word the default applies: a bare "listvst" gives all three groups,
    // while "listvst 5" gives instruments and effects but no blacklist.
    if (!named) wanted = Filters {true, true, ac == 0};
    return wanted;
}

// Case-sensitive substring search: "Fx|Synth" counts as an instrument, "synth" does not. An empty
// category matches nothing, so such a plug-in is listed as an effect.
bool is_instrument(const char *category)
{
    for (const char *word : {"Synth", "Generator", "Instrument"})
        if (std::strstr(category, word)) return true;
    return false;
}

void list_kind(t_vstscan *x, PluginKind kind, int32_t ac, t_atom *av)
{
    pluginpaths_prepare();
    Filters wanted = filters_of(ac, av);
    const PluginSymbols &s = pluginpaths_symbols;
    t_symbol *message = kind == PLUGIN_VST ? s.plug_vst : s.plug_vst3;
    t_symbol *blacklisted = kind == PLUGIN_VST ? s.plug_vst_blacklisted : s.plug_vst3_blacklisted;
    char volume[ZOL_PATH_MAX];
    int16_t folder = 0;
    char ignored[ZOL_PATH_MAX];
    // The kind's volume name is resolved to a folder id first; if either step fails, nothing is
    // sent, not even the blacklist.
    if (path_nameconform(plugin_kinds[kind].volume, volume, 1, 1) != 0 ||
        path_frompathname(volume, &folder, ignored) != 0)
        return;
    const size_t suffix = std::strlen(plugin_kinds[kind].info_suffix);
    if (wanted.instruments || wanted.effects) {
        // The names come from a std::set built before the first one is sent, so they go out in
        // sorted order and later changes to the folder don't disturb the loop.
        for (const std::string &file : pluginfiles_list(folder, kind)) {
            // When both groups are wanted no file has to be opened. Otherwise the category is read
            // from each file, and a file that can't be read is left out.
            bool send = wanted.instruments && wanted.effects;
            if (!send) {
                t_dictionary *d = nullptr;
                if (dictionary_read(file.c_str(), folder, &d) != ZOL_ERR_NONE || !d) continue;
                const char *category = "";
                dictionary_getstring(d, s.category, &category);
                // Judged before object_free, since the text may belong to the dictionary.
                bool instrument = is_instrument(category ? category : "");
                object_free(d);
                send = instrument ? wanted.instruments : wanted.effects;
            }
            if (!send) continue;
            t_atom name {};
            // pluginfiles_list returns just names ending in the suffix, so the subtraction can't
            // wrap: "Reverb.vstinfo" has 14 characters, less 8 leaves "Reverb". The name goes out
            // still encoded, "A/B" as "A&#47;B".
            atom_setsym(&name, gensym(file.substr(0, file.size() - suffix).c_str()));
            outlet_anything(x->list, message, 1, &name);
        }
    }
    if (!wanted.blacklist) return;
    t_dictionary *d = nullptr;
    if (dictionary_read("_Blacklisted.json", folder, &d) != ZOL_ERR_NONE || !d) return;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, s.blacklist, &count, &atoms) == ZOL_ERR_NONE) {
        std::vector<t_atom> copy(atoms, atoms + count);  // the dictionary goes before sending
        object_free(d);
        // Cleared so that the release below acts just when the blacklist entry could not be read.
        d = nullptr;
        for (t_atom &a : copy) outlet_anything(x->list, blacklisted, 1, &a);
    }
    if (d) object_free(d);
}

void vstscan_listvst(t_vstscan *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    list_kind(x, PLUGIN_VST, ac, av);
}

void vstscan_listvst3(t_vstscan *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    list_kind(x, PLUGIN_VST3, ac, av);
}

void vstscan_listau(t_vstscan *x, t_symbol *, int32_t, t_atom *) noexcept
{
    object_post(&x->ob, "AudioUnit plugins not supported on Windows");
}

void vstscan_helpname(t_vstscan *, char *name) noexcept
{
    // The caller's buffer must hold at least 8 bytes, the terminator included.
    std::strcpy(name, "vstscan");
}

void vstscan_assist(t_vstscan *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    const char *what = "";
    if (io == ZOL_ASSIST_INLET) what = "(symbol) scan, listvst, listvst3, listau";
    else if (index == 0) what = "(list) plug_vst/plug_vst3/plug_au <pluginname (symbol)>";
    else if (index == 1)
        what = "(list) <progress (float)> <status (symbol)> <format (symbol)> <plugin (symbol)>";
    std::strcpy(text, what);
}

}  // namespace

void vstscan_initclass(void)
{
    t_class *c = class_new("vstscan", as_method(vstscan_new), as_method(vstscan_free),
                           sizeof(t_vstscan), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(vstscan_scan), "scan", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(vstscan_listvst), "listvst", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(vstscan_listvst3), "listvst3", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(vstscan_listau), "listau", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(vstscan_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(vstscan_helpname), "helpname", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(vstscan_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    // Set last, once the methods are added and the class is registered; if class_new fails it
    // stays null.
    vstscan_class = c;
}
