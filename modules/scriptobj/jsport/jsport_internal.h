// SPDX-License-Identifier: GPL-3.0-or-later
/* What the port layer's own files share; engine types, never seen outside the layer. */
#pragma once

#include <jsapi.h>

#include <js/RootingAPI.h>

#include <unordered_map>

#include "jsport/jsport.h"

struct t_jsport_instance {
    void *owner;
    JS::PersistentRootedObject object;
    JS::PersistentRootedScript script;  // the file's last compiled script
    JS::PersistentRootedObject sent;    // a Map: each object sent out to its handle, once used
    int64_t null_handle;                // the handle null was sent out under, 0 before
};

namespace jsport_detail {

/* The reserved slots of a box's script object. */
enum { slot_owner = 0, slot_arguments = 1, slot_count = 2 };

struct t_engine {
    JSContext *cx = nullptr;
    JS::PersistentRootedObject *global = nullptr;
    JS::PersistentRootedObject *proto = nullptr;
    /* A call of more arguments than the engine's call entry holds without allocating goes
       through this script function and array (see jsport_call). */
    JS::PersistentRootedObject *spread = nullptr;
    JS::PersistentRootedObject *spread_values = nullptr;
    t_jsport_hooks hooks{};
    const JSClass *instance_class = nullptr;
    /* The property keys of the names messages call, each atomized and pinned once. */
    std::unordered_map<t_symbol *, JS::PropertyKey> *keys = nullptr;
    uint64_t collections = 0;
    size_t live = 0;  // instances not yet freed
    bool stopping = false;
};

/* The engine this copy of the layer serves: its own, or the one it adopted. */
extern t_engine *current_engine;
inline t_engine &eng()
{
    return *current_engine;
}
extern const JSClass instance_class;

/* The instance behind a script object, or null (not one, or its box is gone). */
t_jsport_instance *instance_of(JSContext *cx, JS::HandleValue thisv) noexcept;
/* Reports and clears the pending exception through the report hook. */
void report_pending(JSContext *cx) noexcept;

/* The front atoms to one value; how many atoms were consumed (1 or 2). */
int scriptobj_valuefromatom(JSContext *cx, int32_t ac, const t_atom *av, JS::MutableHandleValue out);
/* outlet() of the script class; cpost() and messnamed() of the global object. */
bool script_outlet(JSContext *cx, unsigned argc, JS::Value *vp);
bool global_cpost(JSContext *cx, unsigned argc, JS::Value *vp);
bool global_messnamed(JSContext *cx, unsigned argc, JS::Value *vp);
/* Drops the object references sent by owner (all of them with everything). */
void drop_references(t_jsport_instance *owner, bool everything) noexcept;

}  // namespace jsport_detail
