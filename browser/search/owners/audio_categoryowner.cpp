// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio category owner: audio files of the file database, kept with the metadata of their
   base scan (format, duration, channels). A vertical range slider with five duration labels
   picks a shortest and a longest duration instead of a tab list; a check box includes the
   built-in content. Main thread. */
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/search/owners/categoryowner_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictobj.h"
#include "zol_jcolor.h"
#include "zol_patcher.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

struct AuState {
    std::map<t_symbol *, t_dictionary *> base;  // file name -> metadata, owned
    std::string sql;
    t_ownervalues values;
    std::string display;
    std::string details;
    std::vector<t_object *> labels;  // the duration labels, the client patcher's
    ~AuState()
    {
        for (auto &entry : base) object_free(entry.second);
    }
};

typedef struct audio_categoryowner {
    t_object ob;
    t_atom_long rowheight;
    t_symbol *label;
    t_symbol *description;
    t_symbol *omnistring;
    t_symbol *prefix;
    t_symbol *kind;
    t_object *slider;
    char done;
    char builtin;
    char multiselect;
    t_atom_long low;
    t_atom_long high;
    t_categoryowner_option option;
    AuState *state; /* owned */
} t_audio_categoryowner;

t_class *au_class = nullptr;

const char *const au_preference = "audiobrowser_factorycontent";

// The last slider values, taken by a new owner.
t_atom_long au_lastlow = 25;
t_atom_long au_lasthigh = 75;

void *au_basequery(t_audio_categoryowner *x, t_atom_long n, const char **sql,
                   t_ownervalues *values) noexcept
{
    if (!sql || n != 0 || x->done) return nullptr;
    try {
        x->state->sql = "SELECT _filename, _path, _meta FROM _things WHERE _status = '' AND _kind "
                        "IS 'audiofile'";
        *sql = x->state->sql.c_str();
        if (values) values->clear();
    } catch (...) {
    }
    return nullptr;
}

// Metadata that is not a JSON object leaves the file out of every list.
void *au_baseresult(t_audio_categoryowner *x, t_atom_long, void *, void *, char **row) noexcept
{
    if (!row || !row[0] || !row[2]) return nullptr;
    t_dictionary *d = nullptr;
    if (dictobj_dictionaryfromstring(&d, row[2], 1, nullptr) != 0 || !d) return nullptr;
    try {
        t_dictionary *&slot = x->state->base[gensym(row[0])];
        if (slot) object_free(slot);
        slot = d;
    } catch (...) {
        object_free(d);
    }
    return nullptr;
}

void *au_finalize(t_audio_categoryowner *x) noexcept
{
    x->done = 1;
    return nullptr;
}

void *au_query(t_audio_categoryowner *x, t_symbol *text, t_dictionary *, const char **sql,
               t_ownervalues *values) noexcept
{
    if (!sql) return nullptr;
    AuState &s = *x->state;
    try {
        s.values.clear();
        s.sql = "SELECT _filename, _name FROM _things WHERE _status = '' AND _kind IS 'audiofile' ";
        categoryowner_searchclause(s.sql, s.values, "_filename", text ? text->s_name : "",
                                   false);
        if (!x->builtin) s.sql += categoryowner_builtinexclusion();
        s.sql += " ORDER BY _name";
        *sql = s.sql.c_str();
        if (values) *values = s.values;
    } catch (...) {
    }
    return nullptr;
}

double au_float(t_dictionary *d, const char *key)
{
    t_atom a;
    if (!d || dictionary_getatom(d, gensym(key), &a) != 0) return 0;
    const double v = atom_getfloat(&a);
    return std::isfinite(v) ? v : 0;
}

void *au_filter(t_audio_categoryowner *x, t_atom_long, t_atom_long fields, char **row,
                t_dictionary *extra, const char **display, char *skip, t_dictionary **metadata,
                t_symbol **kind) noexcept
{
    AuState &s = *x->state;
    auto found = row && row[0] ? s.base.find(gensym(row[0])) : s.base.end();
    if (found == s.base.end() || fields < 2) {
        if (skip) *skip = 1;
        return nullptr;
    }
    const double low = au_float(extra, "minduration");
    const double high = au_float(extra, "maxduration");
    if (low != 0 || high != 0) {
        const double duration = au_float(found->second, "duration");
        if (!(low <= duration && (high == 0 || duration < high))) {
            if (skip) *skip = 1;
            return nullptr;
        }
    }
    try {
        s.display = row[1] ? row[1] : row[0];
        if (display) *display = s.display.c_str();
    } catch (...) {
    }
    if (kind) *kind = gensym("audiofile");
    if (metadata) *metadata = found->second;
    return nullptr;
}

void *au_filtertab(t_audio_categoryowner *, t_dictionary **d) noexcept
{
    if (!d) return nullptr;
    const struct {
        const char *label;
        double min, max;
    } durations[] = {{"All", 0, 0},         {"Impulses", 0, 1000}, {"Hits", 1000, 2000},
                     {"Samples", 2000, 3000}, {"Loops", 3000, 5000}, {"Recordings", 5000, 0}};
    try {
        std::vector<t_dictionary *> tabs;
        for (const auto &t : durations) {
            t_dictionary *tab = categoryowner_tab(gensym_tr(t.label));
            if (!tab) continue;
            dictionary_appendfloat(tab, gensym("minduration"), t.min);
            dictionary_appendfloat(tab, gensym("maxduration"), t.max);
            tabs.push_back(tab);
        }
        *d = categoryowner_tabs(tabs);
    } catch (...) {
        *d = nullptr;
    }
    return nullptr;
}

void *au_oucdictionary(t_audio_categoryowner *x, t_atom_long, t_atom_long,
                       t_dictionary **d) noexcept
{
    if (!d) return nullptr;
    *d = dictionary_new();
    if (!*d) return nullptr;
    dictionary_appendfloat(*d, gensym("minduration"), audio_duration(127 - x->high));
    dictionary_appendfloat(*d, gensym("maxduration"), audio_duration(127 - x->low));
    return nullptr;
}

void *au_makedetails(t_audio_categoryowner *x, t_dictionary *result, const char **text,
                     char *flag) noexcept
{
    if (flag) *flag = 0;
    try {
        t_dictionary *m = categoryowner_metadata(result);
        std::string &out = x->state->details;
        char line[1024];
        out = str_tr("Name: ");
        out += categoryowner_resultsymbol(result, "filename")->s_name;
        out += "<br/><br/>";
        const char *format = categoryowner_metatext(m, "format");
        strnformat_tr(line, sizeof line, "Format: %s<br/>", format ? format : str_tr("Unknown"));
        out += line;
        strnformat_tr(line, sizeof line, "Length: %.1f seconds<br/>",
                      au_float(m, "duration") / 1000.0);
        out += line;
        t_atom_long channels = 0;
        if (m) dictionary_getlong(m, gensym("channels"), &channels);
        if (channels == 2) {
            out += str_tr("Stereo");
        } else if (channels == 1) {
            out += str_tr("Mono");
        } else {
            strnformat_tr(line, sizeof line, "%d Channels", static_cast<int>(channels));
            out += line;
        }
        if (text) *text = out.c_str();
    } catch (...) {
    }
    return nullptr;
}

void *au_filtertablayout(t_audio_categoryowner *x, t_object *client, t_object *patcher, void *,
                         t_rect *rect) noexcept
{
    x->option.client = client;
    if (!rect) return nullptr;
    if (x->slider) {
        double r[4] = {rect->x, rect->y, 30, rect->height};
        object_attr_setdouble_array(x->slider, gensym("patching_rect"), 4, r);
        return nullptr;
    }
    if (!patcher) return nullptr;
    x->slider = newobject_strformat(patcher,
                                    "@zolclass rslider @patching_rect %.2f %.2f %.2f %.2f "
                                    "@bgcolor 0 0 0 0 @fgcolor 0.596 0.62 0.33 1.",
                                    rect->x, rect->y, 30.0, rect->height);
    if (x->slider) {
        jcolor_linkcolor(x->slider, gensym("toolbar_enabled_off"), gensym("bordercolor"));
        t_atom ends[2];
        atom_setlong(ends, x->low);
        atom_setlong(ends + 1, x->high);
        object_method_typed(x->slider, gensym("set"), 2, ends, nullptr);
        object_attach_byptr(&x->ob, x->slider);
    }
    try {
        for (int k : {15, 39, 63, 87, 111}) {
            char text[64];
            audio_durationlabel(k, text, sizeof text);
            t_object *label = newobject_strformat(
                patcher,
                "@zolclass comment @patching_rect %.2f %.2f %.2f %.2f @text \"%s\" @fontsize 11 "
                "@fontface %s",
                rect->x + 32, rect->y + rect->height * k / 127 - 10, rect->width - 32, 20.0, text,
                "\"Lato Regular\"");
            if (!label) continue;
            jcolor_linkcolor(label, gensym("patcherbrowser_results_textcolor"),
                             gensym("textcolor"));
            x->state->labels.push_back(label);
        }
    } catch (...) {
    }
    return nullptr;
}

void *au_optionlayout(t_audio_categoryowner *x, t_object *client, t_object *patcher, void *,
                      t_rect *rect) noexcept
{
    categoryowner_optionlayout(&x->option, &x->ob, client, patcher, rect, {3, 4, 24, 20},
                               {22, 4, 115, 20}, "Include Built-in Content", x->builtin);
    return nullptr;
}

// The slider's two ends, 0 to 127; false when they cannot be read.
bool au_sliderends(t_object *slider, t_atom_long *low, t_atom_long *high)
{
    t_atom room[2];
    t_atom *av = room;
    int32_t ac = 2;
    if (atom_setobjval(&ac, &av, slider) != 0 || ac < 2 || !av) return false;
    const bool numbers = (atom_gettype(av) == atomtype_long || atom_gettype(av) == atomtype_float) &&
                         (atom_gettype(av + 1) == atomtype_long ||
                          atom_gettype(av + 1) == atomtype_float);
    if (numbers) {
        *low = std::clamp<t_atom_long>(atom_getlong(av), 0, 127);
        *high = std::clamp<t_atom_long>(atom_getlong(av + 1), 0, 127);
    }
    if (av != room) sysmem_freeptr(av);
    return numbers;
}

void *au_notify(t_audio_categoryowner *x, t_symbol *, t_symbol *msg, void *sender, void *) noexcept
{
    if (x->slider && sender == x->slider && msg == gensym("modified")) {
        t_atom_long low = 0, high = 0;
        if (!au_sliderends(x->slider, &low, &high)) return nullptr;
        x->low = au_lastlow = low;
        x->high = au_lasthigh = high;
        if (x->option.client) object_method(x->option.client, gensym("initquery"));
        return nullptr;
    }
    char value = 0;
    if (!categoryowner_optionvalue(&x->option, msg, sender, &value)) return nullptr;
    x->builtin = value;
    categoryowner_setfactoryflag(au_preference, value);
    if (x->option.client) object_method(x->option.client, gensym("sendquery"));
    return nullptr;
}

void *au_createpreview(t_audio_categoryowner *, t_object *, void **component) noexcept
{
    if (component) *component = nullptr;
    return nullptr;
}

void au_freeslider(t_audio_categoryowner *x)
{
    // The client's patcher may have gone first, taking its boxes with it.
    if (x->slider && !object_isnogood(x->slider)) {
        object_detach_byptr(&x->ob, x->slider);
        object_free(x->slider);
    }
    x->slider = nullptr;
    x->state->labels.clear();  // they stay in the client's patcher
}

void *au_close(t_audio_categoryowner *x) noexcept
{
    au_freeslider(x);
    categoryowner_optionfree(&x->option, &x->ob);
    return nullptr;
}

void au_free(t_audio_categoryowner *x) noexcept
{
    au_freeslider(x);
    categoryowner_optionfree(&x->option, &x->ob);
    std::unique_ptr<AuState> gone(x->state);
    x->state = nullptr;
}

t_object *au_new(t_symbol *, t_symbol *) noexcept
{
    auto *x = static_cast<t_audio_categoryowner *>(object_alloc(au_class));
    if (!x) return nullptr;
    x->state = new (std::nothrow) AuState;
    if (!x->state) {
        object_free(x);
        return nullptr;
    }
    x->rowheight = 22;
    x->label = gensym_tr("Audio");
    x->description = gensym_tr("audio files");
    x->omnistring = gensym("kind:audio factory:true");
    x->prefix = gensym("");
    x->kind = gensym("audiofile");
    x->slider = nullptr;
    x->done = 0;
    x->builtin = categoryowner_factoryflag(au_preference);
    x->multiselect = 1;
    x->low = au_lastlow;
    x->high = au_lasthigh;
    x->option = {};
    return &x->ob;
}

}  // namespace

t_categoryowner_option *audio_categoryowner_option(t_object *x) noexcept
{
    return x && au_class && object_class(x) == au_class
               ? &reinterpret_cast<t_audio_categoryowner *>(x)->option
               : nullptr;
}

t_object **audio_categoryowner_slider(t_object *x) noexcept
{
    return x && au_class && object_class(x) == au_class
               ? &reinterpret_cast<t_audio_categoryowner *>(x)->slider
               : nullptr;
}

void audio_categoryowner_initclass(void) noexcept
{
    if (au_class) return;
    t_class *c = class_new("audio_categoryowner", nullptr, as_method(au_free),
                           sizeof(t_audio_categoryowner), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(au_basequery), "basequery");
    class_addcodemethod(c, as_method(au_baseresult), "baseresult");
    class_addcodemethod(c, as_method(au_finalize), "finalize");
    class_addcodemethod(c, as_method(au_query), "query");
    class_addcodemethod(c, as_method(au_filter), "filter");
    class_addcodemethod(c, as_method(au_filtertab), "filtertab");
    class_addcodemethod(c, as_method(au_oucdictionary), "ouc_dictionary");
    class_addcodemethod(c, as_method(au_makedetails), "makedetails");
    class_addcodemethod(c, as_method(au_filtertablayout), "filtertab_layout");
    class_addcodemethod(c, as_method(au_optionlayout), "option_layout");
    class_addcodemethod(c, as_method(au_notify), "notify");
    class_addcodemethod(c, as_method(au_createpreview), "createpreviewcomponent");
    class_addcodemethod(c, as_method(au_close), "close");
    const t_categoryowner_attribute fields[] = {
        {"rowheight", "long", offsetof(t_audio_categoryowner, rowheight)},
        {"label", "symbol", offsetof(t_audio_categoryowner, label)},
        {"description", "symbol", offsetof(t_audio_categoryowner, description)},
        {"omnistring", "symbol", offsetof(t_audio_categoryowner, omnistring)},
        {"prefix", "symbol", offsetof(t_audio_categoryowner, prefix)},
        {"kind", "symbol", offsetof(t_audio_categoryowner, kind)},
        {"multiselect", "char", offsetof(t_audio_categoryowner, multiselect)},
    };
    categoryowner_addattributes(c, fields, sizeof fields / sizeof fields[0]);
    if (categoryowner_register(c, "browser_audio", au_new)) au_class = c;
}
