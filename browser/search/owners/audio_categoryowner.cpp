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
#include "browser/widgets/preview/PlayCircleComponent.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictobj.h"
#include "zol_jcolor.h"
#include "zol_jbox.h"
#include "zol_path.h"
#include "zol_patcher.h"
#include "zol_sched.h"
#include "zol_sndfile.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// The sql, display and details strings in the base struct back the pointers handed to callers, so
// such a pointer holds until the next call that rewrites the same string. au_basequery and
// au_query share one sql string.
struct AuState : categoryowner_answers {
    std::map<t_symbol *, t_dictionary *> base;  // file name -> metadata, owned
    std::vector<t_object *> labels;  // the duration labels, the client patcher's
    // The preview: a hidden patcher player -> output, player -> snapshot -> position box,
    // player's end -> end box; made by the first "createpreviewcomponent".
    t_object *patcher = nullptr;  // owned
    // These four are borrowed: the patcher above owns the boxes. Each stays null when its box
    // could not be made.
    t_object *player = nullptr;
    t_object *output = nullptr;
    t_object *positionbox = nullptr;
    t_object *endbox = nullptr;
    t_symbol *current = nullptr;  // the file playing, the empty symbol when none
    double position = 0;          // milliseconds played
    double duration = 0;          // of the current file
    juce::Component::SafePointer<PlayCircleComponent> component;  // that started it
    t_qelem *progress = nullptr;  // owned
    bool switching = false;       // a new file is being started
    // The queue element goes before the members, so no pending au_progress can run on state that
    // is being torn down.
    ~AuState()
    {
        for (auto &entry : base) object_free(entry.second);
        if (progress) qelem_free(progress);
        if (patcher) object_free(patcher);
    }
};

// The owner object itself. The fields listed in audio_categoryowner_initclass are read by byte
// offset as attributes, so their types must agree with the type names given there.
typedef struct audio_categoryowner {
    t_object ob;
    t_atom_long rowheight;
    t_symbol *label;
    t_symbol *description;
    t_symbol *omnistring;
    t_symbol *prefix;
    t_symbol *kind;
    t_object *slider;
    // Set by au_finalize; from then on au_basequery gives no statement.
    char done;
    // The state of the check box: when 0, au_query leaves the built-in content out.
    char builtin;
    char multiselect;
    // The slider's ends, 0 to 127, not durations. au_oucdictionary turns a value v into a duration
    // through step 127 - v, so the higher end gives the shorter duration.
    t_atom_long low;
    t_atom_long high;
    t_categoryowner_option option;
    AuState *state; /* owned */
} t_audio_categoryowner;

// Stays null until registration has succeeded. The public accessors compare an object's class with
// it before they cast.
t_class *au_class = nullptr;

const char *const au_preference = "audiobrowser_factorycontent";

// The last slider values, taken by a new owner.
t_atom_long au_lastlow = 25;
// With 25 and 75 the first owner starts at steps 102 and 52 of the duration scale, that is from
// 600 ms up to 8500 ms.
t_atom_long au_lasthigh = 75;

// Gives one statement, for n == 0, and leaves *sql untouched in all other cases, so the caller
// must clear it beforehand. The return value carries nothing.
void *au_basequery(t_audio_categoryowner *x, t_atom_long n, const char **sql,
                   t_ownervalues *values) noexcept
{
    if (!sql || n != 0 || x->done) return nullptr;
    try {
        // au_baseresult reads these columns by place: 0 is the file name and 2 the metadata text.
        // A change of order here must be made there too.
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
        // Symbols are unique per text, so comparing pointers compares file names. Making the slot
        // can throw, and then the new dictionary is still ours and is freed in the handler.
        t_dictionary *&slot = x->state->base[gensym(row[0])];
        // A file name met twice keeps the metadata of the later row; the earlier dictionary is
        // freed here because the map owns it.
        if (slot) object_free(slot);
        slot = d;
    } catch (...) {
        object_free(d);
    }
    return nullptr;
}

// Ends the base scan for the life of the object: au_close does not clear the flag, so a reopened
// owner goes on with the metadata it already has.
void *au_finalize(t_audio_categoryowner *x) noexcept
{
    x->done = 1;
    return nullptr;
}

// Builds the search for the typed text; a null text counts as empty. Durations are not part of the
// SQL, since they sit inside the metadata: au_filter tests them row by row.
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
        // The further condition has to be added before ORDER BY, which must end the statement.
        if (!x->builtin) s.sql += categoryowner_builtinexclusion();
        s.sql += " ORDER BY _name";
        *sql = s.sql.c_str();
        // The values gathered by the search clause are copied out; the state's own list is emptied
        // at the start of the next query.
        if (values) *values = s.values;
    } catch (...) {
    }
    return nullptr;
}

// A number from the dictionary, or 0 when the dictionary or key is missing or the value is
// infinite or not a number. au_filter reads a bound of 0 as no limit.
double au_float(t_dictionary *d, const char *key)
{
    t_atom a;
    if (!d || dictionary_getatom(d, gensym(key), &a) != 0) return 0;
    const double v = atom_getfloat(&a);
    return std::isfinite(v) ? v : 0;
}

// Decides on one row of au_query. A row is dropped by setting *skip; for a kept row *skip is left
// as the caller set it, and the name, kind and metadata are filled in.
void *au_filter(t_audio_categoryowner *x, t_atom_long, t_atom_long fields, char **row,
                t_dictionary *extra, const char **display, char *skip, t_dictionary **metadata,
                t_symbol **kind) noexcept
{
    AuState &s = *x->state;
    auto found = row && row[0] ? s.base.find(gensym(row[0])) : s.base.end();
    // A file without an entry from the base scan is dropped, since neither its duration nor its
    // details would be known.
    if (found == s.base.end() || fields < 2) {
        if (skip) *skip = 1;
        return nullptr;
    }
    const double low = au_float(extra, "minduration");
    const double high = au_float(extra, "maxduration");
    if (low != 0 || high != 0) {
        const double duration = au_float(found->second, "duration");
        // The range includes its lower end and excludes its upper one, so a file of exactly 2000
        // ms falls under "Samples" (2000 to 3000) and not under "Hits" (1000 to 2000). A file
        // without a duration counts as 0 ms and passes when the lower bound is 0.
        if (!(low <= duration && (high == 0 || duration < high))) {
            if (skip) *skip = 1;
            return nullptr;
        }
    }
    try {
        // A row without a name shows its file name instead.
        s.display = row[1] ? row[1] : row[0];
        if (display) *display = s.display.c_str();
    } catch (...) {
    }
    if (kind) *kind = gensym("audiofile");
    // Lent, not given: the map still owns the dictionary and frees it with the state.
    if (metadata) *metadata = found->second;
    return nullptr;
}

// Builds one tab per named duration range, in milliseconds, under the same two keys that au_filter
// reads. "All" has 0 and 0, which switches the test off; "Recordings" has 5000 and 0, which means
// 5 seconds and longer.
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

// The slider's range in the form au_filter expects: a new dictionary, of which nothing is kept
// here.
void *au_oucdictionary(t_audio_categoryowner *x, t_atom_long, t_atom_long,
                       t_dictionary **d) noexcept
{
    if (!d) return nullptr;
    *d = dictionary_new();
    if (!*d) return nullptr;
    // The scale is read upside down, so the high end gives the minimum. With low 25 and high 75
    // the minimum is step 52, 600 ms, and the maximum is step 102, 8500 ms.
    dictionary_appendfloat(*d, gensym("minduration"), audio_duration(127 - x->high));
    dictionary_appendfloat(*d, gensym("maxduration"), audio_duration(127 - x->low));
    return nullptr;
}

// Writes the details as markup into the state's string and lends its text, which lasts until the
// next call. Missing metadata gives an unknown format and a length of 0.0 seconds.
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
        // The metadata holds milliseconds: 1500 is shown as 1.5 seconds.
        strnformat_tr(line, sizeof line, "Length: %.1f seconds<br/>",
                      au_float(m, "duration") / 1000.0);
        out += line;
        // Stays 0 when there is no metadata or no such entry, and the text then reads "0
        // Channels".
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

// The first call with a patcher makes the slider and its labels; while the slider exists, later
// calls only fit it to the new rectangle.
void *au_filtertablayout(t_audio_categoryowner *x, t_object *client, t_object *patcher, void *,
                         t_rect *rect) noexcept
{
    // Remembered before any early return, because au_notify sends "initquery" to this client when
    // the slider moves.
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
        // The stored ends are set before the slider is attached. The other way round, this first
        // setting would reach au_notify as a move of the slider and start a query.
        t_atom ends[2];
        atom_setlong(ends, x->low);
        atom_setlong(ends + 1, x->high);
        object_method_typed(x->slider, gensym("set"), 2, ends, nullptr);
        object_attach_byptr(&x->ob, x->slider);
    }
    try {
        // Steps of the duration scale counted from the top, with no reversal, as the labels run
        // downwards. They give texts such as "600 samples" for 15, "275 ms" for 39 and "16
        // seconds" for 111.
        for (int k : {15, 39, 63, 87, 111}) {
            char text[64];
            audio_durationlabel(k, text, sizeof text);
            // The label is 20 high, so taking off 10 centres it on its step: at a height of 254,
            // step 63 lies at 126 and the box starts at 116.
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

// The check box is made and placed by the shared option code; its changes come back through the
// last call in au_notify.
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
    // The call may fill the two atoms offered here or point av at a block of its own, which is why
    // the block is freed below only when av has moved.
    t_atom *av = room;
    int32_t ac = 2;
    if (atom_setobjval(&ac, &av, slider) != 0 || ac < 2 || !av) return false;
    // Symbols and other types are refused, and the caller's two values then stay as they were.
    const bool numbers = (atom_gettype(av) == atomtype_long || atom_gettype(av) == atomtype_float) &&
                         (atom_gettype(av + 1) == atomtype_long ||
                          atom_gettype(av + 1) == atomtype_float);
    // Clamping keeps 127 - value within 0 to 127 in au_oucdictionary.
    if (numbers) {
        *low = std::clamp<t_atom_long>(atom_getlong(av), 0, 127);
        *high = std::clamp<t_atom_long>(atom_getlong(av + 1), 0, 127);
    }
    if (av != room) sysmem_freeptr(av);
    return numbers;
}


// The object of a box made in the preview patcher, or the box itself when it holds none.
t_object *au_boxobject(t_object *box)
{
    if (!box) return nullptr;
    t_object *held = jbox_get_object(box);
    return held ? held : box;
}

// Patches one cord. A box that could not be made is passed over, so the remaining cords are still
// drawn.
void au_connect(t_object *patcher, t_object *from, t_atom_long outlet, t_object *to,
                t_atom_long inlet)
{
    if (!from || !to) return;
    t_atom av[4];
    atom_setobj(av, from);
    atom_setlong(av + 1, outlet);
    atom_setobj(av + 2, to);
    atom_setlong(av + 3, inlet);
    t_atom result;  // "connect" answers through it; without one it is not called at all
    object_method_typed(patcher, gensym("connect"), 4, av, &result);
}

// Builds the hidden player once; while the patcher exists, later calls return at once. If it
// cannot be made, the boxes stay null and the next call tries again.
void au_makepreview(t_audio_categoryowner *x)
{
    AuState &s = *x->state;
    if (s.patcher) return;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (atom_setparse(&ac, &av, "@defrect 0 0 100 100 @title preview @isolateaudio 1") != 0)
        return;
    if (t_dictionary *d = dictionary_new()) {
        // The attribute text becomes a dictionary, the form in which the patcher takes its
        // settings. The dictionary and the parsed atoms are both ours and are freed after use.
        attr_args_dictionary(d, static_cast<int16_t>(ac), av);
        t_atom a;
        atom_setobj(&a, d);
        s.patcher = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
        object_free(d);
    }
    sysmem_freeptr(av);
    if (!s.patcher) return;
    t_object *player = newobject_strformat(
        s.patcher, "@zolclass newobj @patching_rect 0 0 100 15 @text \"sfplay~ 2 120000 1\"");
    t_object *output =
        newobject_strformat(s.patcher, "@zolclass newobj @patching_rect 0 20 100 15 @text soundout~");
    t_object *snapshot = newobject_strformat(
        s.patcher, "@zolclass newobj @patching_rect 0 40 100 15 @text \"snapshot~ 200\"");
    t_object *position = newobject_strformat(s.patcher, "@zolclass flonum @patching_rect 0 60 100 15");
    t_object *end =
        newobject_strformat(s.patcher, "@zolclass newobj @patching_rect 0 80 100 15 @text bbbang");
    // The player's outlets 0 and 1 carry the sound to the output, 2 the position to the number
    // box, and 3 the end of the file to the end box.
    au_connect(s.patcher, player, 0, output, 0);
    au_connect(s.patcher, player, 1, output, 1);
    au_connect(s.patcher, player, 2, snapshot, 0);
    au_connect(s.patcher, snapshot, 0, position, 0);
    au_connect(s.patcher, player, 3, end, 0);
    // The objects inside the boxes are kept, not the boxes, since they receive the messages and
    // au_notify compares its sender with them.
    s.player = au_boxobject(player);
    s.output = au_boxobject(output);
    s.positionbox = au_boxobject(position);
    s.endbox = au_boxobject(end);
    // Attaching is what brings the changes of these two objects to au_notify.
    if (s.positionbox) object_attach_byptr(&x->ob, s.positionbox);
    if (s.endbox) object_attach_byptr_register(&x->ob, s.endbox, gensym("box"));
    // Starts from the empty symbol, so the first file played is not taken for a switch.
    s.current = gensym("");
    s.position = 0;
}

// Each call makes a new component, while all of them share the one hidden player. The result is
// cleared first, so a failed allocation leaves null.
void *au_createpreview(t_audio_categoryowner *x, t_object *, void **component) noexcept
{
    if (!component) return nullptr;
    *component = nullptr;
    au_makepreview(x);
    try {
        *component = new PlayCircleComponent(&x->ob);  // the caller's
    } catch (...) {
    }
    return nullptr;
}

// Sends one long; a missing object gets the kernel's warning.
void au_sendlong(t_object *to, const char *message, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    object_method_typed(to, gensym(message), 1, &a, nullptr);
}

// Frames over the engine's sample rate (44100 when "dsp" answers nothing); kept when the file
// cannot be found or read.
void au_readduration(t_audio_categoryowner *x, t_symbol *file)
{
    // The search writes into the name it is given, so it gets a copy and the shared text of the
    // symbol stays unchanged.
    char name[ZOL_PATH_MAX] = {};
    snprintf_zero(name, sizeof name, "%s", file->s_name);
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0) return;
    t_sndinfo info{};
    if (sndfile_info(name, path, 0, &info) != 0) return;
    // The file information comes with two allocated blocks that are not needed here and are the
    // caller's to free.
    if (info.instrument) sysmem_freeptr(info.instrument);
    if (info.markers) sysmem_freeptr(info.markers);
    double rate = 0;
    if (t_object *dsp = gensym("dsp")->s_thing)
        if (!object_isnogood(dsp)) object_method(dsp, gensym("getsr"), &rate);
    // Written as a negation so that a rate that is not a number fails as well. For example, 96000
    // frames at a rate of 48000 give 2000 ms.
    if (!(rate > 0) || !std::isfinite(rate)) rate = 44100;
    x->state->duration = static_cast<double>(info.frames) * 1000.0 / rate;
}

// Starts a file or goes on with the current one, and makes the given component the one that
// follows the progress. A null file merely clears the switching flag.
void *au_resume(t_audio_categoryowner *x, t_symbol *file, PlayCircleComponent *component) noexcept
{
    AuState &s = *x->state;
    s.switching = false;
    if (!file) return nullptr;
    if (file == s.current) {
        // A position other than 0 means the file was paused on the way, so it goes on from there;
        // at 0 it is started from the beginning.
        if (s.position != 0) object_method_typed(s.player, gensym("resume"), 0, nullptr, nullptr);
        else au_sendlong(s.player, "int", 1);
        return nullptr;
    }
    // The output is turned on for every new file because au_close turns it off.
    au_sendlong(s.output, "int", 1);
    // Set before the player opens the new file: the end reported for the old one must find the
    // flag, or au_notify would clear the new current file. With no current file there is no such
    // end to expect.
    if (s.current && s.current->s_name[0]) s.switching = true;
    s.current = file;
    t_atom a;
    atom_setsym(&a, file);
    object_method_typed(s.player, gensym("open"), 1, &a, nullptr);
    au_sendlong(s.player, "int", 1);
    // The old file's position must not stay, or a second call for the new file would send "resume"
    // and the progress would be wrong.
    s.position = 0;
    au_readduration(x, file);
    // The component of the former file goes back to its idle look. The one that asked is left
    // alone, as it has just been started.
    if (s.component && s.component.getComponent() != component) s.component->reset();
    s.component = component;
    return nullptr;
}

// Keeps the current file and its position, which lets au_resume go on from the same place.
void *au_pause(t_audio_categoryowner *x) noexcept
{
    object_method_typed(x->state->player, gensym("pause"), 0, nullptr, nullptr);
    return nullptr;
}

// Main thread: the component follows the position, and stops once nothing plays.
void au_progress(t_audio_categoryowner *x) noexcept
{
    AuState &s = *x->state;
    PlayCircleComponent *component = s.component.getComponent();
    // The pointer turns null by itself when the component is deleted, and au_close clears it, so a
    // late call ends here.
    if (!component) return;
    s.switching = false;
    // A share of the whole: 500 ms of 2000 give 0.25. An unknown duration gives 0 instead of a
    // division by zero.
    const double at = s.duration > 0 ? s.position / s.duration : 0;
    if (at != component->getProgress()) component->setProgress(at);
    // au_notify empties the current file at its end, and this is where the component learns of it.
    if (!s.current || !s.current->s_name[0]) component->resetAll();
}

// Defers the drawing to the main thread. The queue element is made on first use, and several
// requests before it runs lead to a single au_progress.
void au_setprogress(t_audio_categoryowner *x)
{
    AuState &s = *x->state;
    if (!s.progress) s.progress = qelem_new(x, as_method(au_progress));
    if (s.progress) qelem_set(s.progress);
}

// The position box's value after its "modified".
bool au_position(t_object *box, double *value)
{
    t_atom room;
    // Same arrangement as in au_sliderends, with room for a single atom.
    t_atom *av = &room;
    int32_t ac = 1;
    if (atom_setobjval(&ac, &av, box) != 0 || ac < 1 || !av) return false;
    const bool number = atom_gettype(av) == atomtype_float || atom_gettype(av) == atomtype_long;
    if (number) *value = atom_getfloat(av);
    if (av != &room) sysmem_freeptr(av);
    return number;
}

// Tells its sources apart by sender: position box, end box, slider, and whatever is left goes to
// the check box.
void *au_notify(t_audio_categoryowner *x, t_symbol *, t_symbol *msg, void *sender, void *) noexcept
{
    AuState &s = *x->state;
    if (s.positionbox && sender == s.positionbox && msg == gensym("modified")) {
        double value = 0;
        // Repeated reports of the same position do not cause another drawing.
        if (au_position(s.positionbox, &value) && value != s.position) {
            s.position = value;
            au_setprogress(x);
        }
        return nullptr;
    }
    if (s.endbox && sender == s.endbox) {
        // The end of the file that played before a switch leaves the new one current.
        if (!s.switching) s.current = gensym("");
        // One end uses up the flag, so the next one counts as the end of the new file itself.
        s.switching = false;
        au_setprogress(x);
        return nullptr;
    }
    if (x->slider && sender == x->slider && msg == gensym("modified")) {
        t_atom_long low = 0, high = 0;
        if (!au_sliderends(x->slider, &low, &high)) return nullptr;
        // Stored before the client is told, because the new query takes its range from these
        // fields through au_oucdictionary. The copies outlast this object and give the next owner
        // its starting range.
        x->low = au_lastlow = low;
        x->high = au_lasthigh = high;
        if (x->option.client) object_method(x->option.client, gensym("initquery"));
        return nullptr;
    }
    // May change x->builtin, which au_query reads when it next builds its statement.
    categoryowner_optionchanged(&x->option, msg, sender, au_preference, &x->builtin, false);
    return nullptr;
}

// Serves both au_close and au_free. The pointer ends up null, so a second call frees nothing and
// the next layout makes a new slider.
void au_freeslider(t_audio_categoryowner *x)
{
    // The client's patcher may have gone first, taking its boxes with it.
    if (x->slider && !object_isnogood(x->slider)) {
        // Detached first, so that freeing the slider sends no notification to this object.
        object_detach_byptr(&x->ob, x->slider);
        object_free(x->slider);
    }
    x->slider = nullptr;
    x->state->labels.clear();  // they stay in the client's patcher
}

// Silences the preview and lets go of the client's boxes, but keeps the hidden patcher and the
// scanned metadata for the next opening.
void *au_close(t_audio_categoryowner *x) noexcept
{
    AuState &s = *x->state;
    object_method_typed(s.player, gensym("pause"), 0, nullptr, nullptr);
    au_sendlong(s.output, "int", 0);
    s.component = nullptr;
    s.position = 0;
    // With no current file, choosing the same file after reopening loads it afresh instead of
    // resuming it.
    s.current = gensym("");
    au_freeslider(x);
    categoryowner_optionfree(&x->option, &x->ob);
    return nullptr;
}

void au_free(t_audio_categoryowner *x) noexcept
{
    // Must come before the state is given up, since it clears the label list held there.
    au_freeslider(x);
    categoryowner_optionfree(&x->option, &x->ob);
    std::unique_ptr<AuState> gone(x->state);
    x->state = nullptr;
}

// Makes one owner with the last slider range of this process and the saved check box setting.
// Client and slider stay empty until the layout methods are called.
t_object *au_new(t_symbol *, t_symbol *) noexcept
{
    auto *x = categoryowner_alloc<t_audio_categoryowner, AuState>(au_class);
    if (!x) return nullptr;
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

// Gives the address of the field inside the object, valid as long as the object lives; null for a
// null object or one of another class.
t_categoryowner_option *audio_categoryowner_option(t_object *x) noexcept
{
    return x && au_class && object_class(x) == au_class
               ? &reinterpret_cast<t_audio_categoryowner *>(x)->option
               : nullptr;
}

// The address of the slider field, not the slider: the field it points to is null before the first
// layout and after a close.
t_object **audio_categoryowner_slider(t_object *x) noexcept
{
    return x && au_class && object_class(x) == au_class
               ? &reinterpret_cast<t_audio_categoryowner *>(x)->slider
               : nullptr;
}

// Either result pointer may be null. Both boxes are null for a foreign object and before the first
// preview was made.
void audio_categoryowner_previewboxes(t_object *x, t_object **position, t_object **end) noexcept
{
    const bool mine = x && au_class && object_class(x) == au_class;
    AuState *s = mine ? reinterpret_cast<t_audio_categoryowner *>(x)->state : nullptr;
    if (position) *position = s ? s->positionbox : nullptr;
    if (end) *end = s ? s->endbox : nullptr;
}

// A second call finds the class and returns. The names given here are how the methods above are
// reached from outside.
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
    // Needed under exactly this name: attached objects deliver their messages to "notify".
    class_addcodemethod(c, as_method(au_notify), "notify");
    class_addcodemethod(c, as_method(au_createpreview), "createpreviewcomponent");
    class_addcodemethod(c, as_method(au_close), "close");
    class_addcodemethod(c, as_method(au_resume), "resume");
    class_addcodemethod(c, as_method(au_pause), "pause");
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
    // If registration fails, au_class stays null, the accessors answer null and a later call tries
    // again.
    if (categoryowner_register(c, "browser_audio", au_new)) au_class = c;
}
