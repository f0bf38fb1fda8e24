// SPDX-License-Identifier: GPL-3.0-or-later
/* A device hub's banks rebuilt from a dictionary of 128 banks of eight parameters, as a saved
   patcher or "parameterbanks_state" gives them: every slot is checked against the hub's 1,024
   automatable parameters. Target: at most 5 ms. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "params/param_hub_internal.h"
#include "params/param_object_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"

namespace {

// Measures how long a parameter hub takes to rebuild its banks from a dictionary. One small class
// layout, registered under several names, stands for the holder, the plug, the device and the
// 1,024 parameter owners, which are tied together by references stored under symbol names.
// Parameters are named and loaded first, then the hub gathers them, and only the setting of the
// bank attribute is timed.
struct BankHolder {
    t_object ob;
    t_atom_long plugcontext;
};

t_class *bank_bench_class(const char *name)
{
    // Looks the name up first, since one name serves many objects and the benchmark function may
    // itself be called more than once; a second registration is avoided.
    t_class *c = class_findbyname(gensym("nobox"), gensym(name));
    if (c) return c;
    c = class_new(name, nullptr, nullptr, sizeof(BankHolder), nullptr, 0);
    class_addattr(c, attr_offset_new("plugcontext", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(BankHolder, plugcontext)));
    class_register(gensym("nobox"), c);
    return c;
}

void BM_BanksFromDictionary128(benchmark::State &state)
{
    param_object_initclass();
    auto *holder = static_cast<t_object *>(object_alloc(bank_bench_class("bench_bankholder")));
    auto *plug = static_cast<BankHolder *>(object_alloc(bank_bench_class("bench_bankplug")));
    plug->plugcontext = 1;
    auto *device = static_cast<t_object *>(object_alloc(bank_bench_class("stageowner")));
    object_obex_storeflags(holder, gensym("##pluginterface##"), &plug->ob, ZOL_OBJ_FLAG_REF);
    object_obex_storeflags(holder, gensym("##plugdevice##"), device, ZOL_OBJ_FLAG_REF);
    std::vector<t_object *> owners;
    std::vector<t_param_object *> records;
    for (int i = 0; i < 1024; ++i) {
        auto *owner = static_cast<t_object *>(object_alloc(bank_bench_class("bench_bankholder")));
        object_obex_storeflags(owner, gensym("#P"), holder, ZOL_OBJ_FLAG_REF);
        t_param_object *p = param_object_new(owner);
        // The name, the link to the holder and the link from the owner are all set before
        // param_object_loadfn runs on the parameter.
        p->parameter_longname = gensym(("param " + std::to_string(i)).c_str());
        object_obex_storeflags(owner, gensym("_parameter"), &p->ob, ZOL_OBJ_FLAG_REF);
        param_object_loadfn(p);
        owners.push_back(owner);
        records.push_back(p);
    }
    t_object *hub = param_hub_get(holder, 1);
    object_method(hub, gensym("gather"), nullptr);
    object_method(hub, gensym("swap"));
    t_dictionary *d = dictionary_new();
    for (int b = 0; b < 128; ++b) {
        t_dictionary *one = dictionary_new();
        dictionary_appendlong(one, gensym("index"), b);
        dictionary_appendsym(one, gensym("name"), gensym(("bank " + std::to_string(b)).c_str()));
        t_atom slots[8];
        for (int k = 0; k < 8; ++k)
            atom_setsym(&slots[k], gensym(("param " + std::to_string(b * 8 + k)).c_str()));
        dictionary_appendatoms(one, gensym("parameters"), 8, slots);
        dictionary_appenddictionary(d, gensym(std::to_string(b).c_str()),
                                    reinterpret_cast<t_object *>(one));
    }
    t_atom in;
    atom_setobj(&in, d);
    // The same dictionary is set every time, so each pass after the first replaces the banks with
    // identical ones.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            object_attr_setvalueof(hub, gensym("parameterbanks_state"), 1, &in));
    // Reads the count back from the hub, so a result of 128 shows that the banks were really built
    // and not just timed.
    state.counters["banks"] =
        double(reinterpret_cast<t_ptr_int>(object_method(hub, gensym("getbankcount"))));
    object_free(d);
    // The links were stored with ZOL_OBJ_FLAG_REF, so the records, owners, device and plug are
    // freed one by one here. Records go before the owners they were made for, and the holder goes
    // before the device and plug it refers to.
    for (t_param_object *p : records) object_free(p);
    for (t_object *o : owners) object_free(o);
    object_obex_storeflags(holder, gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
    object_free(holder);
    object_free(device);
    object_free(&plug->ob);
}
ZOL_BENCH_TARGET(BM_BanksFromDictionary128, "at most 5 ms, banks 128");
BENCHMARK(BM_BanksFromDictionary128)->Unit(benchmark::kMicrosecond);

}  // namespace
