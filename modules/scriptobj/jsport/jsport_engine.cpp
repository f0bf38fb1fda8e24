// SPDX-License-Identifier: GPL-3.0-or-later
/* The engine itself: one context on the main thread, the global in its own realm, the class of
   the boxes' script objects, compiling, running and calling, and the report of a failed call. */
#include <jsapi.h>
#include <jsfriendapi.h>

#include <js/Array.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/Initialization.h>
#include <js/PropertyAndElement.h>
#include <js/SourceText.h>
#include <js/ValueArray.h>

#include <cstring>
#include <string>

#include "jsport_internal.h"
#include "zol_jdisplay.h"

namespace jsport_detail {

// Runs box scripts on one shared JavaScript context, whose state (context, global, prototype,
// hooks, key cache, counts) sits in a single engine record. jsport_start builds the context, the
// global and the prototype that instances share; each instance is then a rooted script object with
// a pointer back to its box in a reserved slot. Compiling runs text with that object as the scope,
// so later lookups and calls find by name what the script left there. Native getters and functions
// travel the other way, from the script's this object through the slot to the hooks. Instances
// must go before the context does, so stopping waits for the last one.
t_engine own_engine;
// Starts at this copy's own record and is redirected by jsport_adopt. The record is handed out
// through this pointer too, so a copy that adopted an engine passes on the adopted one, not its
// idle own.
t_engine *current_engine = &own_engine;

// Gives null for a this value that is no object, is of another class, or whose slot was cleared by
// jsport_instance_free. Callers must handle null, since a script can keep an object longer than
// its box lives.
t_jsport_instance *instance_of(JSContext *cx, JS::HandleValue thisv) noexcept
{
    if (!thisv.isObject()) return nullptr;
    JSObject *obj = &thisv.toObject();
    // The class is compared with the one in the engine record, not with this copy's static: in a
    // copy that adopted an engine, the static has another address than the class the objects were
    // made with.
    if (JS::GetClass(obj) != eng().instance_class) return nullptr;
    JS::Value v = JS::GetReservedSlot(obj, slot_owner);
    (void)cx;
    return v.isUndefined() ? nullptr : static_cast<t_jsport_instance *>(v.toPrivate());
}

namespace {

const JSClassOps global_ops = JS::DefaultGlobalClassOps;
const JSClass global_class = {"glob", JSCLASS_GLOBAL_FLAGS, &global_ops, nullptr, nullptr, nullptr};

void *owner_of(JSContext *cx, const JS::CallArgs &args) noexcept
{
    t_jsport_instance *x = instance_of(cx, args.thisv());
    return x ? x->owner : nullptr;
}

/* The box's properties: read and written through the box's own code. */
bool prop_get_inlets(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    void *owner = owner_of(cx, args);
    args.rval().setInt32(owner ? static_cast<int32_t>(eng().hooks.get_inlets(owner)) : 0);
    return true;
}

// The shared setter behind inlets and outlets. A fraction is cut toward zero, so 2.7 asks for 2,
// while -3 is passed on as it is and judging it is left to the hook.
bool set_count(JSContext *cx, const JS::CallArgs &args, void (*set)(void *, long))
{
    void *owner = owner_of(cx, args);
    double n = 0;
    // Conversion can run script code (a valueOf) and can throw; false then leaves the exception
    // pending for the calling script. A missing argument reads as undefined and becomes NaN, which
    // the n == n test below drops.
    if (!JS::ToNumber(cx, args.get(0), &n)) return false;
    // Far outside any count a box has, or no number: taken as nothing asked.
    if (owner && n == n && n > -1e6 && n < 1e6) set(owner, static_cast<long>(n));
    args.rval().setUndefined();
    return true;
}

bool prop_set_inlets(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return set_count(cx, JS::CallArgsFromVp(argc, vp), eng().hooks.set_inlets);
}

bool prop_get_outlets(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    void *owner = owner_of(cx, args);
    args.rval().setInt32(owner ? static_cast<int32_t>(eng().hooks.get_outlets(owner)) : 0);
    return true;
}

bool prop_set_outlets(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return set_count(cx, JS::CallArgsFromVp(argc, vp), eng().hooks.set_outlets);
}

// Reads as an empty string when the object has no owner or the hook gives no symbol, so scripts
// get a string in either case.
bool prop_get_messagename(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    void *owner = owner_of(cx, args);
    t_symbol *s = owner ? eng().hooks.messagename(owner) : nullptr;
    JSString *str = JS_NewStringCopyUTF8Z(cx, JS::ConstUTF8CharsZ(s ? s->s_name : "",
                                                               std::strlen(s ? s->s_name : "")));
    if (!str) return false;
    args.rval().setString(str);
    return true;
}

bool prop_get_inlet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    void *owner = owner_of(cx, args);
    args.rval().setInt32(owner ? static_cast<int32_t>(eng().hooks.inlet(owner)) : 0);
    return true;
}

// Reads the slot directly, without going through the owner. Each read gives the same array, so a
// script's changes to it last until jsport_set_arguments stores a new one; before the first store,
// and after the instance is freed, the value is undefined.
bool prop_get_arguments(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!args.thisv().isObject() || JS::GetClass(&args.thisv().toObject()) != eng().instance_class) {
        args.rval().setUndefined();
        return true;
    }
    (void)cx;
    args.rval().set(JS::GetReservedSlot(&args.thisv().toObject(), slot_arguments));
    return true;
}

// These accessors live on the shared prototype and find their box through this. Permanent keeps a
// script from deleting or redefining them there. The entries made with JS_PSG have no setter, so a
// plain assignment to them changes nothing.
const JSPropertySpec instance_properties[] = {
    JS_PSGS("inlets", prop_get_inlets, prop_set_inlets, JSPROP_PERMANENT),
    JS_PSGS("outlets", prop_get_outlets, prop_set_outlets, JSPROP_PERMANENT),
    JS_PSG("messagename", prop_get_messagename, JSPROP_PERMANENT),
    JS_PSG("inlet", prop_get_inlet, JSPROP_PERMANENT),
    JS_PSG("scriptobjarguments", prop_get_arguments, JSPROP_PERMANENT),
    JS_PS_END};

const JSFunctionSpec instance_functions[] = {JS_FN("outlet", script_outlet, 2, 0), JS_FS_END};

/* The text of the arguments, spaced, as one line. */
bool joined_text(JSContext *cx, const JS::CallArgs &args, std::string &out)
{
    for (unsigned i = 0; i < args.length(); ++i) {
        JS::RootedString s(cx, JS::ToString(cx, args[i]));
        if (!s) return false;
        JS::UniqueChars bytes = JS_EncodeStringToUTF8(cx, s);
        if (!bytes) return false;
        if (i) out += ' ';
        out += bytes.get();
    }
    return true;
}

bool global_post(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string text;
    if (!joined_text(cx, args, text)) return false;
    eng().hooks.post(text.c_str(), false);
    args.rval().setUndefined();
    return true;
}

bool global_error(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string text;
    if (!joined_text(cx, args, text)) return false;
    eng().hooks.post(text.c_str(), true);
    args.rval().setUndefined();
    return true;
}

bool global_gc(JSContext *, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    jsport_gc();
    args.rval().setUndefined();
    return true;
}

/* getmouse(): the mouse position on the screen, [x, y]. */
bool global_getmouse(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t x = 0;
    int32_t y = 0;
    jmouse_getposition_global(&x, &y);
    JS::RootedValueArray<2> both(cx);
    both[0].setInt32(x);
    both[1].setInt32(y);
    JSObject *array = JS::NewArrayObject(cx, both);
    if (!array) return false;
    args.rval().setObject(*array);
    return true;
}

const JSFunctionSpec global_functions[] = {
    JS_FN("post", global_post, 1, 0),         JS_FN("cpost", global_cpost, 1, 0),
    JS_FN("messnamed", global_messnamed, 2, 0), JS_FN("gc", global_gc, 1, 0),
    JS_FN("error", global_error, 1, 0),       JS_FN("getmouse", global_getmouse, 1, 0),
    JS_FS_END};

// The engine calls this at the start and at the end of a collection; counting the end alone gives
// one per collection. Those the engine begins on its own are counted along with the ones asked for
// through jsport_gc.
void count_collections(JSContext *, JSGCStatus status, JS::GCReason, void *)
{
    if (status == JSGC_END) ++eng().collections;
}

/* The script function that applies f to o with the values of an array: from compiled code the
   engine passes the array's values without the allocation its call entry makes for a long
   argument list. */
bool make_spread(JSContext *cx)
{
    static const char text[] = "return f.apply(o, a);";
    // The parameter order is a contract with call_with, which passes the object, the function and
    // the array in this order.
    static const char *const names[] = {"o", "f", "a"};
    JS::CompileOptions options(cx);
    options.setFileAndLine("scriptobj", 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    if (!source.init(cx, text, sizeof text - 1, JS::SourceOwnership::Borrowed)) return false;
    JS::RootedObjectVector scope(cx);
    JSFunction *f = JS::CompileFunction(cx, scope, options, "scriptobj_spread", 3, names, source);
    JS::RootedObject values(cx, f ? JS::NewArrayObject(cx, size_t{256}) : nullptr);
    if (!values) return false;
    // Both roots are set only once function and array exist, so call_with need test just one of
    // them. They are heap objects because they must be destroyed at a chosen moment, before the
    // context.
    eng().spread = new JS::PersistentRootedObject(cx, JS_GetFunctionObject(f));
    eng().spread_values = new JS::PersistentRootedObject(cx, values);
    return true;
}

}  // namespace

const JSClassOps instance_ops = {};
// The class has no finalizer, so collecting a script object never touches its t_jsport_instance;
// that record is owned by whoever called jsport_instance_new and ends in jsport_instance_free.
const JSClass instance_class = {"scriptobj", JSCLASS_HAS_RESERVED_SLOTS(slot_count), &instance_ops,
                                 nullptr, nullptr, nullptr};

/* The exception of a failed call, as the console shows it: "file: Javascript message, line n"
   and the offending line when the engine has it. */
void report_pending(JSContext *cx) noexcept
{
    if (!JS_IsExceptionPending(cx)) return;
    JS::ExceptionStack stack(cx);
    if (!JS::StealPendingExceptionStack(cx, &stack)) return;
    JS::ErrorReportBuilder builder(cx);
    // Without side effects the builder runs no script code, such as a thrown object's own
    // toString, while the message is made.
    if (!builder.init(cx, stack, JS::ErrorReportBuilder::NoSideEffects)) {
        JS_ClearPendingException(cx);
        return;
    }
    const char *message = builder.toStringResult().c_str();
    if (!message || !*message) return;
    JSErrorReport *report = builder.report();
    const char *file = report && report->filename ? report->filename : "";
    long line = report ? static_cast<long>(report->lineno) : 0;
    char source[256] = "";
    if (report && report->linebuf() && report->linebufLength()) {
        // The line's text in UTF-8, at most 255 bytes of it (never half a character), without
        // its line end.
        size_t n = 0;
        for (size_t i = 0; i < report->linebufLength(); ++i) {
            char32_t c = report->linebuf()[i];
            if (c == u'\n' || c == u'\r') break;
            if (c >= 0xD800 && c < 0xE000) c = u'?';  // a half of a pair stands for nothing
            char bytes[3];
            size_t k = 0;
            if (c < 0x80) {
                bytes[k++] = static_cast<char>(c);
            } else if (c < 0x800) {
                bytes[k++] = static_cast<char>(0xC0 | (c >> 6));
                bytes[k++] = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                bytes[k++] = static_cast<char>(0xE0 | (c >> 12));
                bytes[k++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                bytes[k++] = static_cast<char>(0x80 | (c & 0x3F));
            }
            // Stops before a character that would not fit whole: with 254 bytes written, a
            // two-byte character would make 256, over the 255 that leave room for the terminator,
            // so the text ends at 254.
            if (n + k > sizeof source - 1) break;
            for (size_t b = 0; b < k; ++b) source[n++] = bytes[b];
        }
        source[n] = '\0';
    }
    eng().hooks.report(file, message, line, source);
}

}  // namespace jsport_detail

using namespace jsport_detail;

// Reads only the static tables, which is why it works before the engine starts. A function or
// property added to those tables is announced here with no further change.
void jsport_names(void (*each)(void *, const char *, int), void *data) noexcept
{
    for (const JSFunctionSpec *table : {global_functions, instance_functions})
        for (const JSFunctionSpec *f = table; f->name; ++f)
            if (!f->name.isSymbol()) each(data, f->name.string(), 0);
    for (const JSPropertySpec *p = instance_properties; p->name; ++p)
        if (!p->name.isSymbol()) each(data, p->name.string(), 1);
}

jsport_start_result jsport_start(const t_jsport_hooks *hooks, size_t heap_limit) noexcept
{
    // A second start keeps the running engine and its first hooks; the new arguments are ignored.
    if (eng().cx) return jsport_started;
    eng().hooks = *hooks;
    if (!JS_Init()) return jsport_no_runtime;
    JSContext *cx = JS_NewContext(JS::DefaultHeapMaxBytes);
    if (!cx) {
        JS_ShutDown();
        return jsport_no_context;
    }
    // The engine takes this limit as 32 bits, so heap_limit has to stay below 4 GiB.
    JS_SetGCParameter(cx, JSGC_MAX_BYTES, static_cast<uint32_t>(heap_limit));
    // 16 MiB allocated before a zone is first collected.
    JS_SetGCParameter(cx, JSGC_ALLOCATION_THRESHOLD, 16);
    // The engine's self-hosted code has to be ready before the first global is made.
    if (!JS::InitSelfHostedCode(cx)) {
        JS_DestroyContext(cx);
        JS_ShutDown();
        return jsport_no_context;
    }
    JS::RealmOptions options;
    // The box's own collections (every 102nd call, after compiles) keep the compiled code:
    // else the next call of each function compiles it again.
    options.creationOptions().setPreserveJitCode(true);
    JS::RootedObject global(cx, JS_NewGlobalObject(cx, &global_class, nullptr,
                                                   JS::FireOnNewGlobalHook, options));
    if (!global) {
        JS_DestroyContext(cx);
        JS_ShutDown();
        return jsport_no_global;
    }
    // Stored only now, so jsport_running stays false through the failures above, each of which
    // undoes its own steps by hand. jsport_stop works only when this is set.
    eng().cx = cx;
    eng().global = new JS::PersistentRootedObject(cx, global);
    JSAutoRealm realm(cx, global);
    JS_SetGCCallback(cx, count_collections, nullptr);
    JSObject *proto = nullptr;
    if (!JS_DefineFunctions(cx, global, global_functions) ||
        !(proto = JS_InitClass(cx, global, nullptr, &instance_class, nullptr, 0,
                               instance_properties, instance_functions, nullptr, nullptr))) {
        report_pending(cx);
        jsport_stop();
        return jsport_no_global;
    }
    eng().proto = new JS::PersistentRootedObject(cx, proto);
    eng().instance_class = &instance_class;
    // Not fatal: eng().spread stays null and call_with then passes every argument list directly.
    if (!make_spread(cx)) JS_ClearPendingException(cx);  // long calls then take the plain way
    return jsport_started;
}

void *jsport_engine_record() noexcept
{
    return current_engine;
}

// Redirects this copy from the call on; null changes nothing. Call it before the copy makes
// instances, since an instance belongs to the engine it was made under. The record must stay in
// memory as long as this copy uses it.
void jsport_adopt(void *record) noexcept
{
    if (record) current_engine = static_cast<t_engine *>(record);
}

void jsport_stop() noexcept
{
    if (!eng().cx) return;
    // Boxes still alive keep the engine until the last of them goes.
    eng().stopping = true;
    // With instances alive only the flag is set and the engine keeps serving them. The last
    // jsport_instance_free sees the flag and calls here again, this time with the count at zero.
    if (eng().live) return;
    // Everything that roots or names an engine value goes before the context: a persistent root
    // must not outlive it, and the cached keys refer to atoms that end with it.
    drop_references(nullptr, true);
    delete eng().keys;
    eng().keys = nullptr;
    delete eng().spread;
    delete eng().spread_values;
    delete eng().proto;
    delete eng().global;
    eng().spread = nullptr;
    eng().spread_values = nullptr;
    eng().proto = nullptr;
    eng().global = nullptr;
    JS_DestroyContext(eng().cx);
    eng().cx = nullptr;
    JS_ShutDown();
}

bool jsport_running() noexcept
{
    return eng().cx != nullptr;
}

void *jsport_context() noexcept
{
    return eng().cx;
}

void jsport_gc() noexcept
{
    if (eng().cx) JS_GC(eng().cx);
}

uint64_t jsport_gc_count() noexcept
{
    return eng().collections;
}

t_jsport_instance *jsport_instance_new(void *owner) noexcept
{
    if (!eng().cx) return nullptr;
    JSContext *cx = eng().cx;
    // The context is in no realm between calls, so each entry point that makes or touches objects
    // enters the global's realm first and leaves it on return.
    JSAutoRealm realm(cx, *eng().global);
    JS::RootedObject obj(cx, JS_NewObjectWithGivenProto(cx, eng().instance_class, *eng().proto));
    JS::RootedObject storage(cx, obj ? JS::NewArrayObject(cx, 0) : nullptr);
    // Read-only and neither enumerable nor permanent: a recompile's clearing never sees it.
    if (!storage || !JS_DefineProperty(cx, obj, "taskstorage", storage, JSPROP_READONLY)) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    // Allocated after the last step that can fail, so the failure path above has nothing to free
    // and the live count stays right.
    auto *x = new t_jsport_instance{owner, JS::PersistentRootedObject(cx, obj),
                                    JS::PersistentRootedScript(cx),
                                    JS::PersistentRootedObject(cx), 0};
    // The slot holds the instance, not the box's owner pointer; instance_of reads it back, and
    // owner_of goes on to the owner.
    JS::SetReservedSlot(obj, slot_owner, JS::PrivateValue(x));
    ++eng().live;
    return x;
}

void jsport_instance_free(t_jsport_instance *x) noexcept
{
    if (!x) return;
    if (eng().cx) {
        // Another script may still hold the object. With its slots cleared it has no owner: inlets
        // reads 0, messagename is empty and setting a count does nothing, instead of reaching the
        // deleted record.
        JS::SetReservedSlot(x->object, slot_owner, JS::UndefinedValue());
        JS::SetReservedSlot(x->object, slot_arguments, JS::UndefinedValue());
        drop_references(x, false);
    }
    delete x;
    // Counted down after the delete, so the instance's own roots are gone before a waiting
    // jsport_stop destroys the context.
    if (--eng().live == 0 && eng().stopping) jsport_stop();
}

void jsport_set_arguments(t_jsport_instance *x, const char *first, int32_t ac,
                          const t_atom *av) noexcept
{
    JSContext *cx = eng().cx;
    JSAutoRealm realm(cx, *eng().global);
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    JS::RootedString s(cx, JS_NewStringCopyUTF8Z(cx, JS::ConstUTF8CharsZ(first, std::strlen(first))));
    if (!array || !s || !JS_SetElement(cx, array, 0, s)) {
        JS_ClearPendingException(cx);
        return;
    }
    JS::RootedValue v(cx);
    uint32_t index = 1;
    for (int32_t i = 0; i < ac;) {
        // The converter returns how many atoms it used, so atoms and array places advance
        // separately. With atoms 5 and a reference pair, i goes 0, 1, 3 while the values land at
        // places 1 and 2, after first at 0.
        i += scriptobj_valuefromatom(cx, ac - i, av + i, &v);
        if (!JS_SetElement(cx, array, index++, v)) {
            JS_ClearPendingException(cx);
            return;
        }
    }
    // Stored only when complete: a failure above returns early and the previous array stays in
    // place.
    JS::SetReservedSlot(x->object, slot_arguments, JS::ObjectValue(*array));
}

namespace {

/* Before a new run: the previous run's functions go, and with volatile_objects its objects;
   read-only leftovers too. Numbers, strings and booleans stay. */
void clear_previous_run(JSContext *cx, JS::HandleObject obj, bool volatile_objects)
{
    JS::Rooted<JS::IdVector> ids(cx, JS::IdVector(cx));
    if (!JS_Enumerate(cx, obj, &ids)) return;
    JS::RootedValue v(cx);
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> desc(cx);
    for (size_t i = 0; i < ids.length(); ++i) {
        if (!JS_GetOwnPropertyDescriptorById(cx, obj, ids[i], &desc) || desc.isNothing())
            continue;
        bool is_value = desc->isDataDescriptor();
        // An accessor's getter is not run here. It counts as undefined and not read-only, so
        // accessors are left alone.
        v = is_value ? desc->value() : JS::UndefinedValue();
        bool function = v.isObject() && JS_ObjectIsFunction(&v.toObject());
        bool object = v.isObject() || v.isNull();
        bool readonly = is_value && !desc->writable();
        // With volatile_objects false, x = 5 and y = {} stay while a function is picked for
        // deletion; with it true, y is picked too, and so is a property holding null. A read-only
        // property is picked whatever it holds.
        if (!(function || (object && volatile_objects) || readonly)) continue;
        JS::ObjectOpResult result;
        JS_DeletePropertyById(cx, obj, ids[i], result);
    }
    JS_ClearPendingException(cx);
}

}  // namespace

bool jsport_compile(t_jsport_instance *x, const char *text, size_t length, const char *file,
                    bool keep, bool volatile_objects, bool collect) noexcept
{
    JSContext *cx = eng().cx;
    JSAutoRealm realm(cx, *eng().global);
    JS::CompileOptions options(cx);
    // Needed because the script runs with the box's object in its scope chain; without it the
    // engine would compile names as if only the global held them.
    options.setFileAndLine(file, 1).setNonSyntacticScope(true);
    JS::SourceText<mozilla::Utf8Unit> source;
    if (!source.init(cx, text, length, JS::SourceOwnership::Borrowed)) {
        report_pending(cx);
        return false;
    }
    // Compiling runs nothing, so a syntax error returns here with the object's properties and the
    // kept script of the previous run untouched.
    JS::RootedScript script(cx, JS::Compile(cx, options, source));
    if (!script) {
        report_pending(cx);
        return false;
    }
    // Kept before the run, so a script that compiles but throws while running is still the
    // instance's script. Replacing the old one here also lets the collection below reclaim it.
    if (keep) x->script = script;
    if (collect) JS_GC(cx);
    clear_previous_run(cx, x->object, volatile_objects);
    if (collect) JS_GC(cx);
    JS::RootedObjectVector chain(cx);
    // Names are looked up on the box's object first and then on the global, which is how a script
    // reaches both its own functions and post().
    if (!chain.append(x->object)) return false;
    JS::RootedValue result(cx);
    bool ok = JS_ExecuteScript(cx, chain, script, &result);
    if (!ok) report_pending(cx);
    if (collect) JS_GC(cx);
    return ok;
}

namespace {

/* The key of a name. Atomizing a name anew for each lookup would allocate after every
   collection (the collection forgets which atoms the zone uses); a pinned atom is the
   zone's for good. */
bool key_of(JSContext *cx, t_symbol *name, JS::MutableHandleId id)
{
    // The cache goes by the symbol's address, so a name's text is not compared again. A symbol
    // must therefore stay alive and keep its text until jsport_stop deletes the map.
    if (!eng().keys) eng().keys = new std::unordered_map<t_symbol *, JS::PropertyKey>;
    auto found = eng().keys->find(name);
    if (found != eng().keys->end()) {
        id.set(found->second);
        return true;
    }
    JS::RootedString atom(cx, JS_AtomizeAndPinString(cx, name->s_name));
    // A name that spells an array index becomes an integer key, as in script: "12" finds the
    // property written as this[12]. A failure is not cached, so the next lookup tries again.
    if (!atom || !JS_StringToId(cx, atom, id)) return false;
    eng().keys->emplace(name, id.get());
    return true;
}

// The read follows the prototype chain, so "outlet" is found on an object that never defined it.
// It can run a getter, so false may mean a script exception as well as lack of memory; callers
// report it.
bool get_named(JSContext *cx, t_jsport_instance *x, t_symbol *name, JS::MutableHandleValue v)
{
    JS::RootedId id(cx);
    return key_of(cx, name, &id) && JS_GetPropertyById(cx, x->object, id, v);
}

}  // namespace

jsport_property jsport_lookup(t_jsport_instance *x, t_symbol *name) noexcept
{
    JSContext *cx = eng().cx;
    JSAutoRealm realm(cx, *eng().global);
    JS::RootedValue v(cx);
    if (!get_named(cx, x, name, &v)) {
        report_pending(cx);
        return jsport_failed;
    }
    // A property that exists but holds undefined counts as absent. One holding null or a number is
    // jsport_other.
    if (v.isUndefined()) return jsport_absent;
    return v.isObject() && JS_ObjectIsFunction(&v.toObject()) ? jsport_function : jsport_other;
}

namespace {

/* Up to the fixed array's size the call allocates nothing. */
constexpr size_t fixed_arguments = 256;
/* The most arguments the engine's call entry takes without a block of its own. */
constexpr size_t inline_arguments = 6;

/* Calls f on the instance's object with n values. */
bool call_with(JSContext *cx, t_jsport_instance *x, JS::HandleValue f, const JS::Value *slots,
               size_t n)
{
    JS::RootedValue result(cx);
    bool ok;
    if (n <= inline_arguments || !eng().spread) {
        ok = JS_CallFunctionValue(cx, x->object, f, JS::HandleValueArray::fromMarkedLocation(n, slots),
                                  &result);
    } else {
        // One array serves every long call (the callee has its values before it runs, so a
        // call it makes may refill it); what it holds stays reachable until the next one.
        JS::RootedObject values(cx, *eng().spread_values);
        uint32_t length = 0;
        // The array keeps the length of the last long call. After one of 256 values, a call with
        // 10 shortens it to 10, so no old values trail behind as extra arguments.
        ok = JS::GetArrayLength(cx, values, &length) &&
             (length == n || JS::SetArrayLength(cx, values, static_cast<uint32_t>(n)));
        JS::RootedValue v(cx);
        for (size_t i = 0; ok && i < n; ++i) {
            v = slots[i];
            ok = JS_SetElement(cx, values, static_cast<uint32_t>(i), v);
        }
        if (ok) {
            JS::RootedValueArray<3> args(cx);
            args[0].setObject(*x->object);
            args[1].set(f);
            args[2].setObject(*values);
            JS::RootedValue spread(cx, JS::ObjectValue(**eng().spread));
            ok = JS::Call(cx, JS::UndefinedHandleValue, spread, args, &result);
        }
    }
    if (ok) return true;
    report_pending(cx);
    return false;
}

/* A number cut to an integer as an atom's is: toward zero, the ends saturated, NaN as 0. */
double truncated(double number)
{
    t_atom a;
    atom_setfloat(&a, number);
    return static_cast<double>(atom_getlong(&a));
}

/* Converts the atoms into rooted storage of room for ac values; the count of values. */
size_t fill_values(JSContext *cx, JS::Value *slots, int32_t ac, const t_atom *av,
                   bool truncate_first)
{
    size_t n = 0;
    JS::RootedValue v(cx);
    for (int32_t i = 0; i < ac;) {
        i += scriptobj_valuefromatom(cx, ac - i, av + i, &v);
        // Only the first value is cut, and only if it is a number; a string or object in that
        // place passes unchanged.
        if (n == 0 && truncate_first && v.isNumber()) v.setNumber(truncated(v.toNumber()));
        slots[n++] = v;
    }
    return n;
}

}  // namespace

bool jsport_call(t_jsport_instance *x, t_symbol *name, int32_t ac, const t_atom *av,
                 bool truncate_first) noexcept
{
    JSContext *cx = eng().cx;
    JSAutoRealm realm(cx, *eng().global);
    JS::RootedValue f(cx);
    if (!get_named(cx, x, name, &f)) {
        report_pending(cx);
        return false;
    }
    // Must come before the cast to size_t, which would turn a negative count into a huge one.
    if (ac < 0) ac = 0;
    if (static_cast<size_t>(ac) <= fixed_arguments) {
        // The number of atoms bounds the number of values, so up to 256 atoms fit this rooted
        // array on the stack; longer lists take the vector below.
        JS::RootedValueArray<fixed_arguments> values(cx);
        size_t n = fill_values(cx, values.get().elements, ac, av, truncate_first);
        return call_with(cx, x, f, values.get().elements, n);
    }
    JS::RootedValueVector values(cx);
    if (!values.resize(static_cast<size_t>(ac))) {
        JS_ClearPendingException(cx);
        return false;
    }
    size_t n = fill_values(cx, values.begin(), ac, av, truncate_first);
    return call_with(cx, x, f, values.begin(), n);
}

namespace {

void private_functions_of(JSContext *cx, JS::HandleObject obj, void (*each)(void *, const char *),
                          void *data)
{
    JS::Rooted<JS::IdVector> ids(cx, JS::IdVector(cx));
    if (!JS_Enumerate(cx, obj, &ids)) return;
    JS::RootedValue v(cx);
    JS::RootedValue local(cx);
    for (size_t i = 0; i < ids.length(); ++i) {
        if (!ids[i].isString()) continue;
        if (!JS_GetPropertyById(cx, obj, ids[i], &v)) continue;
        if (!v.isObject() || !JS_ObjectIsFunction(&v.toObject())) continue;
        JS::RootedObject f(cx, &v.toObject());
        // The type decides, not the value: f.local = 1 and f.local = 0 both mark the function,
        // while true or 1.5 do not.
        if (!JS_GetProperty(cx, f, "local", &local) || !local.isInt32()) continue;
        JS::RootedString s(cx, ids[i].toString());
        JS::UniqueChars bytes = JS_EncodeStringToUTF8(cx, s);
        // The name's bytes live only for this callback, so a receiver that wants to keep it must
        // copy it.
        if (bytes) each(data, bytes.get());
    }
    // A property whose read threw was skipped, not reported; clearing here keeps its exception
    // from surfacing in a later call.
    JS_ClearPendingException(cx);
}

}  // namespace

void jsport_private_functions(t_jsport_instance *x, void (*each)(void *, const char *),
                              void *data) noexcept
{
    JSContext *cx = eng().cx;
    JSAutoRealm realm(cx, *eng().global);
    private_functions_of(cx, x->object, each, data);
    JS::RootedObject proto(cx);
    // The prototype is shared by the instances, so a marked function a script puts there is listed
    // for each of them. A name marked on both object and prototype is called back twice.
    if (JS_GetPrototype(cx, x->object, &proto) && proto)
        private_functions_of(cx, proto, each, data);
}
