// SPDX-License-Identifier: GPL-3.0-or-later
/* A template's settings passed on to a new patcher. A template is a patcher document; the keys
   of its "patcher" dictionary that describe the window and editing (a fixed list) always pass,
   other keys only when the new patcher saves that attribute or it is a background fill colour.
   A few keys set an attribute of another name, and a grid shown on open only when the template
   asked for it ("2") is turned into the plain setting. Main thread. */
#include "app/prefs/templates/templates_internal.h"

#include <cstring>
#include <string>

#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_path.h"

namespace {

const char *const always_passed[] = {
    "defrect", "locked_bgcolor", "editing_bgcolor", "bglocked", "openinpresentation",
    "default_fontsize", "default_fontface", "default_fontname", "gridonopen", "gridsize",
    "gridsnaponopen", "statusbarvisible", "toolbarvisible", "lefttoolbarpinned",
    "toptoolbarpinned", "righttoolbarpinned", "bottomtoolbarpinned",
    "toolbars_unpinned_last_save", "tallnewobj", "boxanimatetime", "enablehscroll",
    "enablevscroll", "devicewidth", "style", "showrootpatcherontab", "objectsnaponopen",
    "subpatcher_template", "default_bgcolor", "rect"};

struct Renamed { const char *key; const char *attribute; };
const Renamed renamed[] = {{"default_bgcolor", "bgcolor"},  {"bgcolor", "locked_bgcolor"},
                           {"default_fontname", "fontname"}, {"default_fontface", "fontface"},
                           {"default_fontsize", "fontsize"}};

bool passes_always(const char *key)
{
    for (const char *name : always_passed) {
        if (std::strcmp(name, key) == 0) return true;
    }
    return false;
}

bool passes(t_object *patcher, t_symbol *key)
{
    if (passes_always(key->s_name)) return true;
    if (std::strstr(key->s_name, "bgfillcolor")) return true;
    if (!object_attr_get(patcher, key)) return false;
    return object_attr_attr_getlong(patcher, key, gensym("save")) != 0 ||
           object_attr_attr_getlong(patcher, key, gensym("selfsave")) != 0;
}

t_symbol *attribute_for(t_symbol *key)
{
    for (const Renamed &r : renamed) {
        if (std::strcmp(r.key, key->s_name) == 0) return gensym(r.attribute);
    }
    return key;
}

}  // namespace

std::string templates_filename(const char *name)
{
    std::string file = name ? name : "";
    if (file.find(".zolpat") == std::string::npos) file += ".zolpat";
    return file;
}

void templates_applysettings(t_object *patcher, t_dictionary *settings) noexcept
{
    if (!patcher || !settings) return;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    dictionary_transaction_lock(settings);
    if (dictionary_getkeys(settings, &count, &keys) != ZOL_ERR_NONE) count = 0;
    for (int32_t i = 0; i < count; ++i) {
        t_symbol *key = keys[i];
        if (!passes(patcher, key)) continue;
        t_symbol *attribute = attribute_for(key);
        if (attribute == gensym("gridonopen") || attribute == gensym("gridsnaponopen")) {
            t_atom_long value = 0;
            dictionary_getlong(settings, key, &value);
            object_attr_setlong(patcher, attribute, value == 2 ? 1 : 0);
            continue;
        }
        dictionary_getattribute(settings, key, attribute, patcher);
    }
    if (keys) dictionary_freekeys(settings, count, keys);
    dictionary_transaction_unlock(settings);
}

int32_t templates_apply(t_object *patcher, t_symbol *name) noexcept
{
    if (!patcher || !name || !*name->s_name) return 0;
    int16_t folder = 0;
    std::string file;
    try {
        file = templates_filename(name->s_name);
        folder = templates_findfile(file.c_str());
    } catch (...) {
        return 0;
    }
    if (!folder) return 0;
    t_dictionary *document = nullptr;
    if (dictionary_read(file.c_str(), folder, &document) != ZOL_ERR_NONE || !document) return 0;
    t_object *settings = nullptr;
    int32_t applied = 0;
    if (dictionary_getdictionary(document, gensym("patcher"), &settings) == ZOL_ERR_NONE) {
        templates_applysettings(patcher, reinterpret_cast<t_dictionary *>(settings));
        applied = 1;
    }
    object_free(document);
    return applied;
}
