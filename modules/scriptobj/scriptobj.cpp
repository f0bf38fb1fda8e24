// SPDX-License-Identifier: GPL-3.0-or-later
/* The "scriptobj" box: a script file compiled and run in a script object of the box's own,
   its functions called by the box's messages. One engine serves the process; it starts at the
   first module entry and is published under __SCRIPTOBJ_INIT_GLOBAL_VARS__, so that another
   copy of this code adopts it instead of starting a second one. */
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "common/module_attr.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "scriptobj.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_clock.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_string.h"
#include "zol_syntax.h"
#include "zol_sysfile.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"
#include "zol_translation.h"

namespace {

/* What the process shares of the engine, for a second copy of the module to adopt. */
struct scriptobj_globalvars {
    // Taken from jsport_engine_record() by the copy that starts the engine and handed to
    // jsport_adopt() by a copy that finds the record.
    void *engine;
    // Shared, so that boxes of either copy hang the same object on a closing patcher's scheduler.
    t_object *gc_owner;
};

t_class *scriptobj_class = nullptr;
t_class *scriptobj_gc_owner_class = nullptr;
// Null until scriptobj_engine_init has made or adopted it; scriptobj_free then collects at once
// instead of attaching it.
t_object *gc_owner = nullptr;
bool engine_adopted = false;

// 512 shifted left by 20 bits is 536870912 bytes, or 512 MiB, the limit given to jsport_start.
constexpr size_t heap_ceiling = size_t{512} << 20;
// Stands in x->path until scriptobj_loadfile has read a file and stores the folder it came from.
constexpr int16_t no_path = 32767;
constexpr int32_t most_lets = 1024;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

/* The GC owner: attached to a closing patcher's scheduler, it collects once when that goes. */
void *scriptobj_gc_owner_notify(t_object *, t_symbol *, t_symbol *message, void *, void *) noexcept
{
    // Other notifications pass without effect. The thread test matches scriptobj_getcontext: the
    // engine's context is for the main thread.
    if (message == sym("free") && systhread_ismainthread()) jsport_gc();
    return nullptr;
}

/* The context of the calling thread: the engine's on the main thread, none elsewhere. */
void *scriptobj_getcontext() noexcept
{
    // Other code reaches this function through a symbol and must expect null, which it gets on any
    // thread but the main one.
    return systhread_ismainthread() ? jsport_context() : nullptr;
}

void scriptobj_addtoken(void *, const char *name, int kind)
{
    syntax_addtoken(sym(".js"), sym(name), kind);
}

void scriptobj_quit(void *) noexcept
{
    if (!engine_adopted) jsport_stop();
}

void scriptobj_engine_init() noexcept
{
    // Symbols are interned by name, so every copy that asks for this name gets the same symbol,
    // and its s_thing serves as a slot for the whole process.
    t_symbol *published = sym("__SCRIPTOBJ_INIT_GLOBAL_VARS__");
    if (published->s_thing) {
        auto *record = reinterpret_cast<scriptobj_globalvars *>(published->s_thing);
        jsport_adopt(record->engine);
        gc_owner = record->gc_owner;
        engine_adopted = true;
        // An adopting copy stops here: the collector class, the published record and the quit task
        // come from the copy that started the engine.
        return;
    }
    // The code editor colours the names scripts call and read.
    jsport_names(scriptobj_addtoken, nullptr);
    // Each failure returns before anything is published, so no other copy can adopt an engine that
    // did not start.
    switch (jsport_start(&scriptobj_hooks, heap_ceiling)) {
    case jsport_no_runtime:
        error("scriptobj: can't initialize runtime");
        return;
    case jsport_no_context:
        error("scriptobj: can't make context");
        return;
    case jsport_no_global:
        error("scriptobj: can't make global object");
        return;
    case jsport_started:
        break;
    }
    t_class *c = class_new("scriptobj_gc_owner", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_addmethod(c, module_method(scriptobj_gc_owner_notify), "notify", ZOL_ARG_CANT, 0);
    class_register(sym("nobox"), c);
    scriptobj_gc_owner_class = c;
    gc_owner = static_cast<t_object *>(object_alloc(c));
    auto *record = static_cast<scriptobj_globalvars *>(
        static_cast<void *>(sysmem_newptr(sizeof(scriptobj_globalvars))));
    if (!record) return;
    // Both fields are filled before the record is published, since a reader takes a non-null
    // s_thing to mean a complete record. It is not freed here, as adopters may come at any later
    // time.
    record->engine = jsport_engine_record();
    record->gc_owner = gc_owner;
    published->s_thing = reinterpret_cast<t_object *>(record);
    // A function address stored as an object pointer: whoever reads this symbol must cast it back
    // and must not send it messages.
    sym("scriptobj_getcontext")->s_thing =
        reinterpret_cast<t_object *>(reinterpret_cast<void *>(&scriptobj_getcontext));
    quittask_install(module_method(scriptobj_quit), nullptr);
}

/* Typed-in arguments into the box dictionary: a script's name and its arguments, or the
   counts of outlets and inlets of a box without script. */
t_atom_long scriptobj_stdargs(t_dictionary *d, t_symbol *, t_atom_long ac, t_atom *av) noexcept
{
    if (!d || !av || ac <= 0) return 0;
    // Typing "foo.js 3 4" gives filename foo.js and scriptobjarguments 3 4. Without further
    // arguments the second key is left out.
    if (atom_gettype(av) == atomtype_sym) {
        dictionary_appendsym(d, sym("filename"), atom_getsym(av));
        if (ac > 1) dictionary_appendatoms(d, sym("scriptobjarguments"), ac - 1, av + 1);
        return 0;
    }
    // Outlets come first, then inlets: "2 3" gives two outlets and three inlets. Each place is
    // tested by itself, so "1.5 3" sets no outlets but still sets three inlets.
    if (atom_gettype(av) == atomtype_long) dictionary_appendlong(d, sym("outlets"), atom_getlong(av));
    if (ac > 1 && atom_gettype(av + 1) == atomtype_long)
        dictionary_appendlong(d, sym("inlets"), atom_getlong(av + 1));
    return 0;
}

int32_t clamp_lets(t_atom_long n)
{
    // Compared at full width before the cast, so a huge count cannot wrap round: -5 gives 0, 5000
    // gives 1024.
    return n < 0 ? 0 : n > most_lets ? most_lets : static_cast<int32_t>(n);
}

void make_outlets(t_scriptobj *x, int32_t n)
{
    // Needs n of at least 1, which scriptobj_new sees to. The array is cleared, and the count is
    // set last, when all the entries are there.
    x->outlets = reinterpret_cast<t_outlet **>(sysmem_newptrclear(sizeof(t_outlet *) * n));
    if (!x->outlets) return;
    // Each new outlet goes first: the rightmost is made first.
    for (int32_t i = n - 1; i >= 0; --i) x->outlets[i] = outlet_new(x, nullptr);
    x->outletcount = n;
}

void make_proxies(t_scriptobj *x, int32_t m)
{
    // The box itself is the leftmost inlet, so m inlets need m - 1 proxies and there is never less
    // than one inlet.
    x->inletcount = m < 1 ? 1 : m;
    if (m < 2) return;
    x->proxies = reinterpret_cast<void **>(sysmem_newptrclear(sizeof(void *) * (m - 1)));
    if (!x->proxies) {
        // Without the array the box goes on with its own inlet, and the count must say so, because
        // scriptobj_free and scriptobj_resizelets derive the number of proxies from it.
        x->inletcount = 1;
        return;
    }
    // Slot i - 1 holds the proxy of inlet i. For three inlets, proxies[1] is made for inlet 2,
    // then proxies[0] for inlet 1; all share x->proxy_location.
    for (int32_t i = m - 1; i >= 1; --i) x->proxies[i - 1] = proxy_new(x, i, &x->proxy_location);
}

/* The stored messages of a loaded box, after the script's first run, in their order. */
void replay_embedstate(t_scriptobj *x, int32_t count, t_atom *state)
{
    // Each entry should be an atomarray holding one message; an entry of another kind is passed
    // over and the rest still run.
    for (int32_t i = 0; i < count; ++i) {
        if (atom_gettype(state + i) != atomtype_obj) continue;
        void *o = atom_getobj(state + i);
        if (!o || object_classname(o) != sym("atomarray")) continue;
        t_atom_long ac = 0;
        t_atom *av = nullptr;
        if (atomarray_getatoms(static_cast<t_atomarray *>(o), &ac, &av) != ZOL_ERR_NONE || !av)
            continue;
        for (t_atom_long k = 0; k < ac; ++k) {
            if (atom_gettype(av + k) != atomtype_obj) continue;
            void *s = atom_getobj(av + k);
            if (!s || object_classname(s) != sym("string")) continue;
            const char *text = string_getptr(static_cast<t_string *>(s));
            // The symbol is made before the string object is freed, since the text belongs to that
            // object. The atom is then overwritten, so the message sent below holds no pointer to
            // it.
            t_symbol *as_symbol = gensym(text ? text : "");
            object_free(s);
            atom_setsym(av + k, as_symbol);
        }
        object_method_typed(x, sym("statemessage"), static_cast<int32_t>(ac), av, nullptr);
    }
}

// The order matters: the script object first, then attributes and arguments, then the file's first
// run, which may ask for inlets and outlets, then the making of those, and last the stored
// messages. x->constructing stays 1 throughout.
void *scriptobj_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!jsport_running()) {
        error("scriptobj: no engine");
        return nullptr;
    }
    t_dictionary *d = object_dictionaryarg(ac, av);
    if (!d) return nullptr;
    auto *x = static_cast<t_scriptobj *>(object_alloc(scriptobj_class));
    if (!x) return nullptr;
    // Defaults set before the script runs, so that a script that asks for nothing gets one outlet
    // and one inlet.
    x->requested_outlets = 1;
    x->requested_inlets = 1;
    x->filename = sym("");
    x->foundname = sym("");
    x->path = no_path;
    x->autowatch = 1;
    x->propvolatile = 1;
    // While this is set, scriptobj_compilecurrent neither collects nor calls scriptobj_resizelets;
    // the inlets and outlets do not exist yet during the first run.
    x->constructing = 1;
    x->box = sym("#B")->s_thing;
    // The box is passed as the owner, which the port layer hands back to the hooks to say which
    // box is meant.
    x->script = jsport_instance_new(x);
    if (!x->script) {
        object_error(&x->ob, "scriptobj: can't make the script object");
        x->constructing = 0;
        object_free(x);
        return nullptr;
    }
    int32_t statecount = 0;
    t_atom *state = nullptr;
    // If no dictionary is bound here, the count stays 0 and replay_embedstate has nothing to do.
    if (auto *loading = reinterpret_cast<t_dictionary *>(sym("#D")->s_thing)) {
        if (dictionary_getatoms(loading, sym("embedstate"), &statecount, &state) != ZOL_ERR_NONE)
            statecount = 0;
    }
    t_symbol *filename = nullptr;
    if (dictionary_getsym(d, sym("filename"), &filename) != ZOL_ERR_NONE) filename = nullptr;
    int32_t argcount = 0;
    t_atom *args = nullptr;
    if (dictionary_getatoms(d, sym("scriptobjarguments"), &argcount, &args) != ZOL_ERR_NONE)
        argcount = 0;
    // This may reach scriptobj_filename_set, which changes x->filename; the branches below set it
    // again from the name read above.
    attr_dictionary_process(x, d);
    t_atom_long dict_outlets = 0;
    t_atom_long dict_inlets = 0;
    bool has_file = filename && filename->s_name[0];
    if (has_file) {
        x->filename = filename;
        // Given before the file is loaded and run, so that the script's top-level code already
        // finds its arguments.
        jsport_set_arguments(x->script, filename->s_name, static_cast<int32_t>(argcount), args);
    } else {
        x->filename = sym("");
        // Read only for a box without a script. With a file both counts stay 0, and the script's
        // own requests decide below.
        dictionary_getlong(d, sym("outlets"), &dict_outlets);
        dictionary_getlong(d, sym("inlets"), &dict_inlets);
        jsport_set_arguments(x->script, "", 0, nullptr);
    }
    x->patcher = x->box ? jbox_get_patcher(x->box) : nullptr;
    x->constructed = 1;
    if (has_file) {
        scriptobj_loadfile(x, x->filename, false, 0);
        // The length is still zero if the file was empty or could not be read; the box is then
        // made all the same, without functions.
        if (x->textlength) scriptobj_compilecurrent(x);
    }
    // The larger count wins: a dictionary asking for 3 and a request of 1 give 3; with a file the
    // dictionary side is 0, so a request of 2 gives 2.
    int32_t n = clamp_lets(dict_outlets > x->requested_outlets ? dict_outlets : x->requested_outlets);
    // A script that asks for no outlets still gets one now; its next compile takes it away.
    make_outlets(x, n == 0 ? 1 : n);
    make_proxies(x, clamp_lets(dict_inlets > x->requested_inlets ? dict_inlets
                                                                 : x->requested_inlets));
    // Comes after the inlets and outlets are made, so a function called by a stored message can
    // already send.
    replay_embedstate(x, statecount, state);
    x->constructing = 0;
    return x;
}

void *scriptobj_free(t_scriptobj *x) noexcept
{
    t_object *top = x->patcher ? jpatcher_get_toppatcher(x->patcher) : nullptr;
    // A non-null answer means that the whole patcher is closing and not just this box. It decides
    // at the end whether to collect now or later.
    bool whole_patcher = top && object_method(top, sym("getfreed")) != nullptr;
    // Must come before the script object is released: this is the script's last chance to run,
    // with its proxies and outlets still in place.
    if (x->script && scriptobj_hasfunction(x, sym("notifydeleted")))
        scriptobj_dispatch(x, sym("notifydeleted"), 0, nullptr, true);
    sysmem_freeptr(x->text);
    x->text = nullptr;
    jsport_instance_free(x->script);
    x->script = nullptr;
    delete x->privates;
    x->privates = nullptr;
    // The count of proxies is one less than the inlets, and a slot can be empty if making its
    // proxy failed.
    for (int32_t i = 0; x->proxies && i < x->inletcount - 1; ++i)
        if (x->proxies[i]) object_free(x->proxies[i]);
    sysmem_freeptr(x->proxies);
    sysmem_freeptr(x->outlets);
    sysmem_freeptr(x->errorstatus);
    // If fifty boxes close with one patcher, they all attach the same object to the same
    // scheduler, and scriptobj_gc_owner_notify collects when the scheduler is freed.
    if (whole_patcher && gc_owner) {
        // One collection when the patcher's scheduler goes, not one per box.
        t_scheduler *s = scheduler_fromobject(top);
        if (s) object_attach_byptr_register(gc_owner, s, sym("nobox"));
    } else {
        // A box deleted by itself, or one without a collector object, has its garbage collected at
        // once.
        jsport_gc();
    }
    return nullptr;
}

/* Reads the whole text file; 0, or -1 with the error posted. */
int scriptobj_readfile(t_scriptobj *x, const char *name, int16_t path)
{
    t_sysfile *f = nullptr;
    int16_t e = path_opensysfile(name, path, &f, 1);
    if (e) {
        object_error(&x->ob, "%s: error %d opening file [%s]", x->filename->s_name, e,
                     scriptobj_filetext(x));
        return -1;
    }
    t_handle h = sysmem_newhandle(0);
    // Without a handle nothing is read and the result is -1, so both failures share the error path
    // below. The file is closed before either is looked at.
    t_zol_err read = h ? sysfile_readtextfile(f, h, 0, ZOL_TEXT_BREAK_LF) : -1;
    sysfile_close(f);
    if (!h || read != ZOL_ERR_NONE) {
        if (h) sysmem_freehandle(h);
        object_error(&x->ob, "%s: error %d opening file [%s]", x->filename->s_name,
                     static_cast<int>(read), scriptobj_filetext(x));
        return -1;
    }
    t_ptr_size size = sysmem_handlesize(h);
    // The text ends at the first zero byte or at the handle's size, whichever comes first: ten
    // bytes with a zero at index 9 give a length of 9.
    size_t length = size > 0 ? strnlen(*h, size) : 0;
    char *text = sysmem_newptr(static_cast<t_ptr_size>(length + 1));
    if (!text) {
        sysmem_freehandle(h);
        return -1;
    }
    if (length) std::memcpy(text, *h, length);
    text[length] = '\0';
    sysmem_freehandle(h);
    // The old text is released only now that the new one is complete; every failure above leaves
    // x->text and x->textlength as they were.
    sysmem_freeptr(x->text);
    x->text = text;
    x->textlength = static_cast<long>(length);
    return 0;
}

void *scriptobj_filename_set(t_scriptobj *x, void *, int32_t ac, t_atom *av) noexcept
{
    // Just stores the name, or the empty symbol for anything but a symbol; no file is read and
    // nothing is compiled here.
    t_symbol *s = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : sym("");
    x->filename = s;
    return nullptr;
}

/* On the main thread: reads the file of the name again and recompiles. */
void scriptobj_reload(t_scriptobj *x, t_symbol *name, int16_t, t_atom *) noexcept
{
    // The last test drops repeats. If "compile foo.js" comes twice before the queue runs, the
    // first reload sets the name to foo.js and the second finds it equal and returns.
    if (!name || name == sym("none") || !name->s_name[0] || name == x->filename) return;
    x->filename = name;
    // If the file cannot be read, no compile follows and the functions of the last script stay
    // callable.
    if (scriptobj_loadfile(x, name, false, 0)) scriptobj_compilecurrent(x);
}

void *scriptobj_compile(t_scriptobj *x, t_symbol *name) noexcept
{
    // Picked before the next line overwrites x->filename. A nameless compile while another is
    // waiting picks "none", which scriptobj_reload ignores.
    t_symbol *p = name && name->s_name[0] ? name : x->filename;
    // Without this, recompiling the current file would find its own name in scriptobj_reload and
    // be skipped.
    x->filename = sym("none");
    defer_medium(x, module_method(scriptobj_reload), p, 0, nullptr);
    return nullptr;
}

void collect_private(void *data, const char *name)
{
    // The data is the set that scriptobj_compilecurrent has just made. Names go in as symbols, so
    // a later lookup compares pointers and not text.
    static_cast<std::unordered_set<t_symbol *> *>(data)->insert(gensym(name));
}

}  // namespace

// With explicit_path the name is opened in the given folder as it stands. Otherwise "foo" is tried
// as a text file, then as "foo.js", then as "foo" among text files only. The name, found name and
// path change only when the text has been read.
bool scriptobj_loadfile(t_scriptobj *x, t_symbol *name, bool explicit_path, int16_t given) noexcept
{
    if (!name || !name->s_name[0]) return false;
    char found[ZOL_PATH_MAX];
    // The search works on a copy, because the characters of a symbol are shared by all who use it.
    std::snprintf(found, sizeof found, "%s", name->s_name);
    int16_t path = given;
    t_fourcc type = 0;
    const t_fourcc text_type = ZOL_FILETYPE_TEXT;
    if (!explicit_path) {
        bool any = locatefile_extended(found, &path, &type, nullptr, 0) == 0;
        // A hit of another type is not taken yet, since a folder or patcher file may bear the same
        // name as the script.
        if (!(any && type == text_type)) {
            char stripped[ZOL_PATH_MAX];
            std::snprintf(stripped, sizeof stripped, "%s", name->s_name);
            fileformat_stripsuffix(stripped, &text_type, 1);
            // The name has a text suffix if stripping changed it: "foo.js" becomes "foo", while
            // "foo" stays the same. Names with a suffix do not get a second ".js".
            bool has_suffix = std::strcmp(stripped, name->s_name) != 0;
            char with_js[ZOL_PATH_MAX];
            std::snprintf(with_js, sizeof with_js, "%s.js", name->s_name);
            int16_t js_path = 0;
            t_fourcc js_type = 0;
            if (!has_suffix && locatefile_extended(with_js, &js_path, &js_type, nullptr, 0) == 0) {
                std::snprintf(found, sizeof found, "%s", with_js);
                path = js_path;
            } else if (!(any && has_suffix)) {
                std::snprintf(found, sizeof found, "%s", name->s_name);
                if (locatefile_extended(found, &path, &type, &text_type, 1) != 0) {
                    object_error(&x->ob, "can't find file %s", name->s_name);
                    return false;
                }
            }
        }
    }
    // On failure the error has been handled in the reader, and the box keeps its former name, path
    // and text.
    if (scriptobj_readfile(x, found, path) != 0) return false;
    x->filename = name;
    x->foundname = gensym(found);
    x->path = path;
    return true;
}

void scriptobj_seterrorstatus(t_scriptobj *x, const char *text) noexcept
{
    // The old text goes first, so the argument must not be x->errorstatus itself. Null just clears
    // the status, and a failed allocation leaves it null.
    sysmem_freeptr(x->errorstatus);
    x->errorstatus = nullptr;
    if (!text) return;
    size_t n = std::strlen(text);
    x->errorstatus = sysmem_newptr(static_cast<t_ptr_size>(n + 1));
    if (x->errorstatus) std::memcpy(x->errorstatus, text, n + 1);
}

void scriptobj_compilecurrent(t_scriptobj *x) noexcept
{
    // With empty text nothing is run or cleared, so the functions and the status of the last
    // compile remain.
    if (!x->script || !x->textlength) return;
    // The frame lives on this stack and names the box whose script runs. It must be left before
    // returning, so no return may be added between the push and scriptobj_leaveframe.
    t_scriptframe frame{x->filename, 0, x, nullptr};
    scriptobj_pushframe(&frame);
    // Cleared before the run, so that "No Errors" shows up only after a successful compile and
    // cannot linger from an earlier one.
    scriptobj_seterrorstatus(x, nullptr);
    // Outside construction, four full collections: three around the run, one after.
    bool collect = !x->constructing;
    if (jsport_compile(x->script, x->text, static_cast<size_t>(x->textlength),
                       x->filename->s_name, true, x->propvolatile != 0, collect))
        scriptobj_seterrorstatus(x, "No Errors");
    // Rebuilt even after a failed run: the functions defined before the failure are callable.
    delete x->privates;
    // A fresh set, so that functions private in the former script do not stay private in this one.
    x->privates = new std::unordered_set<t_symbol *>;
    jsport_private_functions(x->script, collect_private, x->privates);
    scriptobj_leaveframe(&frame);
    // Done after the frame is left. During construction both steps are skipped, because
    // scriptobj_new makes the inlets and outlets itself.
    if (collect) {
        jsport_gc();
        scriptobj_resizelets(x);
    }
}

void scriptobj_resizelets(t_scriptobj *x) noexcept
{
    // The requests themselves are corrected, not just the local copies. A box has at least one
    // inlet but may have no outlets.
    if (x->requested_inlets < 1) x->requested_inlets = 1;
    if (x->requested_outlets < 0) x->requested_outlets = 0;
    int32_t inlets = clamp_lets(x->requested_inlets);
    int32_t outlets = clamp_lets(x->requested_outlets);
    // A recompile that asks for the same counts ends here and leaves the box undisturbed.
    if (inlets == x->inletcount && outlets == x->outletcount) return;
    // Opens the change that "dynlet_end" closes at the bottom, so the code between must not return
    // early.
    if (x->box) object_method(x->box, sym("dynlet_begin"));
    if (inlets != x->inletcount) {
        // The number of proxies so far. Going from three inlets to two, it is 2: proxies[0] moves
        // to the new array and proxies[1] is deleted.
        int32_t kept = x->inletcount - 1;
        void **proxies = nullptr;
        if (inlets >= 2) {
            proxies = reinterpret_cast<void **>(sysmem_newptrclear(sizeof(void *) * (inlets - 1)));
            // Falling back to the present count makes the next test fail, so the inlets stay whole
            // and the outlets are still handled.
            if (!proxies) inlets = x->inletcount;
        }
        if (inlets != x->inletcount) {
            for (int32_t i = 0; i < kept; ++i) {
                if (proxies && i < inlets - 1)
                    proxies[i] = x->proxies[i];
                else if (x->proxies && x->proxies[i])
                    proxy_delete(x->proxies[i]);
            }
            // Going from one inlet to three, this starts at 0 and appends proxies for inlets 1 and
            // 2.
            for (int32_t i = kept < 0 ? 0 : kept; i < inlets - 1; ++i)
                proxies[i] = proxy_append(x, i + 1, &x->proxy_location);
            // The surviving pointers have been moved by now, so only the old array goes.
            sysmem_freeptr(x->proxies);
            x->proxies = proxies;
            x->inletcount = inlets;
        }
    }
    if (outlets != x->outletcount) {
        t_outlet **kept = outlets ? reinterpret_cast<t_outlet **>(sysmem_newptrclear(sizeof(t_outlet *) * outlets))
                                  : nullptr;
        // Null is right when no outlets are wanted; otherwise it means no memory, and the present
        // outlets stay. From two to four, two are carried over and two appended; from two to none,
        // both are deleted.
        if (!outlets || kept) {
            for (int32_t i = 0; i < x->outletcount; ++i) {
                if (i < outlets)
                    kept[i] = x->outlets[i];
                else
                    outlet_delete(x->outlets[i]);
            }
            for (int32_t i = x->outletcount; i < outlets; ++i)
                kept[i] = outlet_append(x, nullptr, nullptr);
            sysmem_freeptr(x->outlets);
            x->outlets = kept;
            x->outletcount = outlets;
        }
    }
    if (x->box) object_method(x->box, sym("dynlet_end"));
}

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = class_new("scriptobj", module_method(scriptobj_new), module_method(scriptobj_free),
                           sizeof(t_scriptobj), nullptr, ZOL_ARG_GIMME, 0);
    // scriptobj_new depends on getting its arguments as a dictionary; scriptobj_stdargs fills that
    // dictionary from typed-in arguments.
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY | ZOL_CLASS_FLAG_STDARGS_ALL);
    scriptobj_addmessages(c);
    class_addmethod(c, module_method(scriptobj_compile), "compile", ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, module_method(scriptobj_stdargs), "stdargs", ZOL_ARG_CANT, 0);
    // No getter is given, so reading goes straight to the field at this offset; writing goes
    // through scriptobj_filename_set.
    class_addattr(c, attr_offset_new("filename", sym("symbol"), 0, nullptr,
                                     module_method(scriptobj_filename_set),
                                     static_cast<int32_t>(offsetof(t_scriptobj, filename))));
    class_attr_addattr_parse(c, "filename", "default", sym("symbol"), 0, "none");
    class_attr_addattr_parse(c, "filename", "save", sym("long"), 0, "1");
    class_attr_addattr_parse(c, "filename", "paint", sym("long"), 0, "1");
    class_attr_addattr_parse(c, "filename", "style", sym("symbol"), 0, "file");
    module_attr_setsymbol(c, "filename", "label", gensym_tr("JavaScript File"));
    class_attr_addattr_parse(c, "filename", "basic", sym("long"), 0, "1");
    class_attr_addattr_parse(c, "filename", "invisible", sym("long"), 0, "1");
    class_register(sym("box"), c);
    // Starting values for a box made without typed arguments: no script, one inlet, one outlet.
    if (t_dictionary *prototype = dictionary_prototypefromclass(c)) {
        dictionary_appendsym(prototype, sym("filename"), sym(""));
        dictionary_appendlong(prototype, sym("inlets"), 1);
        dictionary_appendlong(prototype, sym("outlets"), 1);
    }
    scriptobj_class = c;
    // Comes last, and its failure does not undo the class: boxes can still be asked for, and
    // scriptobj_new refuses them while no engine is running.
    scriptobj_engine_init();
}
