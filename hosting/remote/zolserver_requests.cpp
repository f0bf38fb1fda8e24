// SPDX-License-Identifier: GPL-3.0-or-later
/* The six requests a peer may make of this process's server: make an object, find one by the
   name it is bound to, free one, call a method, set and read an attribute. Each handler sends
   exactly one reply on its request's connection and leaves its result in the return atom.
   Unknown ids and unbound names answer -1 and post nothing. Main thread. */
#include <cstdio>
#include <cstring>

#include "hosting/remote/zolremote_internal.h"
#include "hosting/remote/zolservercontext_internal.h"
#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/objects/made_objects.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_oldclass.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

/* Names in requests are symbols or string objects' texts (atom_getsym reads both). */
bool is_named(t_symbol *s)
{
    return s && s->s_name[0] != '\0';
}

t_symbol *reply_selector(t_symbol *s)
{
    char name[256];
    std::snprintf(name, sizeof name, "%s_response", s->s_name);
    return gensym(name);
}

t_zol_err reply(t_object *context, t_symbol *s, t_atom_long ac, const t_atom *av,
                t_atom_long content_length = 0, const char *content = nullptr)
{
    return zolremote_sendmessage(zolservercontext_connection(context), reply_selector(s), ac,
                                 av, 0, content_length, content);
}

t_zol_err reply_result_id(t_object *x, t_symbol *s, t_zol_err result, t_atom_long id,
                          t_atom *rv)
{
    t_atom answer[2];
    atom_setlong(&answer[0], result);
    atom_setlong(&answer[1], id);
    reply(x, s, 2, answer);
    atom_setlong(rv, result);
    return result;
}

t_zol_err reply_result(t_object *x, t_symbol *s, t_zol_err result, t_atom *rv)
{
    t_atom answer;
    atom_setlong(&answer, result);
    reply(x, s, 1, &answer);
    atom_setlong(rv, result);
    return result;
}

/* The signal library, loaded by making and dropping one of its objects, so that a class it
   holds can be made on the second try. */
void load_audio_library()
{
    cpost("loading audio lib!\n");
    if (gensym("dsp")->s_thing) return;
    if (void *probe = newinstance(gensym("cycle~"), 0, nullptr)) {
        freeobject(static_cast<t_object *>(probe));
    }
}

t_zol_err request_new_typed(t_object *x, t_symbol *s, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    t_symbol *name_space = ac >= 2 ? atom_getsym(av) : nullptr;
    t_symbol *classname = ac >= 2 ? atom_getsym(av + 1) : nullptr;
    if (!is_named(name_space) || !is_named(classname)) {
        return reply_result_id(x, s, ZOL_ERR_GENERIC, 0, rv);
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto *made = static_cast<t_object *>(
            object_new_typed(name_space, classname, ac - 2, av + 2));
        if (made) {
            t_symbol *name = symbol_unique();
            name->s_thing = made;
            t_zol_err result = ZOL_ERR_GENERIC;
            t_atom_long id = zolserver_serve(zolserver_instance(), name, 1, &result);
            return reply_result_id(x, s, result, id, rv);
        }
        load_audio_library();
    }
    return reply_result_id(x, s, ZOL_ERR_GENERIC, 0, rv);
}

t_zol_err request_get(t_object *x, t_symbol *s, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    t_symbol *name = ac >= 1 ? atom_getsym(av) : nullptr;
    if (!is_named(name) || !name->s_thing) return reply_result_id(x, s, ZOL_ERR_GENERIC, 0, rv);
    t_zol_err result = ZOL_ERR_GENERIC;
    t_atom_long id = zolserver_serve(zolserver_instance(), name, 0, &result);
    return reply_result_id(x, s, result, id, rv);
}

t_zol_err request_free(t_object *x, t_symbol *s, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (ac < 1) return reply_result(x, s, ZOL_ERR_GENERIC, rv);
    return reply_result(x, s, zolserver_unserve(zolserver_instance(), atom_getlong(av)), rv);
}

/* A returned object travels as its class name and its serialised bytes (*blob, freed by the
   caller), or as 0 when it cannot. The object is freed either way when the call made it; one the
   callee already held (a dictwrap's own string, a value inside a dictionary) stays the callee's,
   since freeing it would leave the callee with freed memory. */
void serialise_returned(t_atom *value, t_handle *blob, const MadeObjects &made)
{
    auto *returned = static_cast<t_object *>(atom_getobj(value));
    atom_setlong(value, 0);
    if (!returned || !liveobject_check(returned)) return;
    if (!zgetfn(returned, gensym("serializeblob"))) {
        zolremote_trace("zolservercontext_object_method_typed: object atom but no "
                        "serializeblob\n");
    } else {
        t_handle h = nullptr;
        object_method(returned, gensym("serializeblob"), &h);
        if (h && *h) {
            atom_setsym(value, object_classname(returned));
            *blob = h;
        } else if (h) {
            sysmem_freehandle(h);
        }
    }
    if (made.contains(returned)) object_free(returned);
}

t_zol_err request_method_typed(t_object *x, t_symbol *s, int32_t ac, t_atom *av,
                               t_atom *rv) noexcept
{
    t_atom answer[2];
    atom_setlong(&answer[0], ZOL_ERR_GENERIC);
    answer[1].a_type = atomtype_nothing;
    answer[1].a_w.w_long = 0;
    t_object *target = ac >= 2 ? zolserver_getobjectfromid(atom_getlong(av)) : nullptr;
    t_handle blob = nullptr;
    if (target) {
        t_symbol *method_name = atom_getsym(av + 1);
        zolremote_trace("zolservercontext_object_method_typed: calling %s method on %p\n",
                        method_name->s_name, static_cast<void *>(target));
        MadeObjects made;
        t_zol_err result =
            object_method_typed(target, method_name, ac - 2, av + 2, &answer[1]);
        atom_setlong(&answer[0], result);
        if (answer[1].a_type == atomtype_obj) serialise_returned(&answer[1], &blob, made);
    }
    t_atom_long blob_size = blob ? static_cast<t_atom_long>(sysmem_handlesize(blob)) : 0;
    reply(x, s, 2, answer, blob_size, blob ? *blob : nullptr);
    if (blob) sysmem_freehandle(blob);
    atom_setlong(rv, atom_getlong(&answer[0]));
    return atom_getlong(&answer[0]);
}

t_zol_err request_attr_setvalueof(t_object *x, t_symbol *s, int32_t ac, t_atom *av,
                                  t_atom *rv) noexcept
{
    if (ac < 2) return reply_result(x, s, ZOL_ERR_GENERIC, rv);
    t_object *target = zolserver_getobjectfromid(atom_getlong(av));
    t_symbol *attrname = atom_getsym(av + 1);
    zolremote_trace("zolservercontext_object_attr_setvalueof: attrname=%s and obj=%p\n",
                    attrname->s_name, static_cast<void *>(target));
    t_zol_err result = ZOL_ERR_GENERIC;
    if (target) result = object_attr_setvalueof(target, attrname, ac - 2, av + 2);
    return reply_result(x, s, result, rv);
}

t_zol_err request_attr_getvalueof(t_object *x, t_symbol *s, int32_t ac, t_atom *av,
                                  t_atom *rv) noexcept
{
    if (ac < 2) return reply_result(x, s, ZOL_ERR_GENERIC, rv);
    t_object *target = zolserver_getobjectfromid(atom_getlong(av));
    t_symbol *attrname = atom_getsym(av + 1);
    zolremote_trace("zolservercontext_object_attr_getvalueof: attrname=%s obj=%p\n",
                    attrname->s_name, static_cast<void *>(target));
    if (!target) return reply_result(x, s, ZOL_ERR_GENERIC, rv);
    int32_t count = 0;
    t_atom *values = nullptr;
    t_zol_err result = object_attr_getvalueof(target, attrname, &count, &values);
    if (count < 0 || (count > 0 && !values)) count = 0;
    t_atom *answer = reinterpret_cast<t_atom *>(
        sysmem_newptr(sizeof(t_atom) * (static_cast<size_t>(count) + 1)));
    if (!answer) {
        if (values) sysmem_freeptr(values);
        return reply_result(x, s, ZOL_ERR_OUT_OF_MEMORY, rv);
    }
    atom_setlong(&answer[0], result);
    if (count > 0) std::memcpy(answer + 1, values, sizeof(t_atom) * static_cast<size_t>(count));
    reply(x, s, count + 1, answer);
    sysmem_freeptr(answer);
    if (values) sysmem_freeptr(values);
    atom_setlong(rv, result);
    return result;
}

}  // namespace

void zolservercontext_addrequests(t_class *c) noexcept
{
    class_addmethod(c, as_method(request_new_typed), "object_new_typed", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(request_get), "object_get", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(request_free), "object_free", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(request_method_typed), "object_method_typed",
                    ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(request_attr_setvalueof), "object_attr_setvalueof",
                    ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(request_attr_getvalueof), "object_attr_getvalueof",
                    ZOL_ARG_GIMMEBACK, 0);
}
