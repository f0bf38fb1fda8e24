// SPDX-License-Identifier: GPL-3.0-or-later
/* The DSP chain: every signal object the engine knows, sorted from the signal cords of the
   patchers they sit in (sources before sinks), with the sample buffers between them laid out
   once when the chain is built. Running a vector is a walk over prepared steps: sums of the
   inlets that several cords feed, then the perform routines in the order dsp64 added them. */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <queue>
#include <unordered_map>
#include <vector>

#include "outside/zolaudio/zolaudio_internal.h"
#include "zol_inout.h"
#include "zol_post.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace zolaudio {

namespace {

struct Known {
    t_object *x;
    int16_t *count;
    int16_t *flags;
    int32_t *disabled;
    int32_t signal_inlets;
    bool is_box;
};

std::vector<Known> &known()
{
    static std::vector<Known> list;
    return list;
}

struct Source {
    size_t node;
    int32_t outlet;
};

struct Node {
    t_object *x;
    t_object *box;  // the box in a patcher that shows it, null when none
    int32_t signal_inlets;
    int32_t outlets;
    std::vector<std::vector<Source>> inputs;  // per signal inlet
    std::vector<double *> ins;
    std::vector<double *> outs;
};

struct Step {
    t_perfroutine64 routine;  // null: a sum into sum_into of sum_from
    t_object *x;
    size_t node;
    int32_t flags;
    void *userparam;
    double *sum_into;
    std::vector<double *> sum_from;
};

t_class *chain_class = nullptr;

struct ChainObject {
    t_object ob;
    Chain *chain;
};

// The box of a signal object: the object itself for a signal box, else the box holding it.
t_object *box_of(t_object *x, bool is_box)
{
    if (is_box) return x;
    t_object *box = nullptr;
    if (object_obex_lookup(x, gensym("#B"), &box) == ZOL_ERR_NONE && box) return box;
    return nullptr;
}

t_object *held_by(t_object *box)
{
    t_object *held = jbox_get_object(box);
    return held ? held : box;
}

}  // namespace

struct Chain {
    ChainObject *object = nullptr;
    std::vector<Node> nodes;
    std::vector<Step> steps;
    std::unordered_map<t_object *, size_t> index;
    int32_t vectorsize = 0;
    double samplerate = 0;
    size_t building = 0;  // the node whose dsp64 runs
    void *block = nullptr;
    double *silence = nullptr;
};

void registry_add(t_object *x, int16_t *count, int16_t *flags, int32_t *disabled, void **slot,
                  int32_t signal_inlets, bool is_box)
{
    try {
        known().push_back({x, count, flags, disabled, signal_inlets, is_box});
        *slot = x;
    } catch (...) {
        *slot = nullptr;
    }
}

void registry_remove(t_object *x)
{
    auto &list = known();
    list.erase(std::remove_if(list.begin(), list.end(), [x](const Known &k) { return k.x == x; }),
               list.end());
}

namespace {

t_atom_long chain_numinputchannels(ChainObject *c, t_object *box, t_atom_long inlet)
{
    Chain *chain = c->chain;
    auto found = chain->index.find(held_by(box));
    if (found == chain->index.end()) return 0;
    const Node &node = chain->nodes[found->second];
    if (inlet < 0 || inlet >= static_cast<t_atom_long>(node.inputs.size())) return 0;
    const std::vector<Source> &sources = node.inputs[inlet];
    if (sources.empty()) return 0;
    const Node &from = chain->nodes[sources.front().node];
    method count = object_getmethod(from.x, gensym("multichanneloutputs"));
    if (!count) return 1;
    auto n = reinterpret_cast<t_atom_long>(
        reinterpret_cast<void *(*)(t_object *, t_atom_long)>(count)(from.x, sources.front().outlet));
    return n > 0 ? n : 1;
}

ChainObject *chain_object_new(Chain *chain)
{
    if (!chain_class) {
        chain_class = class_new("dspchain", nullptr, nullptr, sizeof(ChainObject), nullptr, 0);
        class_addmethod(chain_class, reinterpret_cast<method>(chain_numinputchannels),
                        "getnuminputchannels", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), chain_class);
    }
    auto *x = static_cast<ChainObject *>(object_alloc(chain_class));
    if (x) x->chain = chain;
    return x;
}

// The cords between signal objects, each added to the inlet it ends at.
void gather_cords(Chain *chain)
{
    std::vector<t_object *> patchers;
    for (const Node &node : chain->nodes) {
        t_object *patcher = node.box ? jbox_get_patcher(node.box) : nullptr;
        if (patcher && std::find(patchers.begin(), patchers.end(), patcher) == patchers.end())
            patchers.push_back(patcher);
    }
    for (t_object *patcher : patchers) {
        for (t_object *line = jpatcher_get_firstline(patcher); line;
             line = jpatchline_get_nextline(line)) {
            t_object *from = jpatchline_get_box1(line), *to = jpatchline_get_box2(line);
            if (!from || !to) continue;
            auto source = chain->index.find(held_by(from));
            auto sink = chain->index.find(held_by(to));
            if (source == chain->index.end() || sink == chain->index.end()) continue;
            auto outlet = static_cast<int32_t>(jpatchline_get_outletnum(line));
            auto inlet = static_cast<size_t>(jpatchline_get_inletnum(line));
            Node &node = chain->nodes[sink->second];
            if (inlet >= node.inputs.size()) continue;
            if (outlet < 0 || outlet >= chain->nodes[source->second].outlets) continue;
            node.inputs[inlet].push_back({source->second, outlet});
        }
    }
}

// Kahn's order, ties broken by set-up order; false when some nodes are left (a loop).
bool sort_nodes(Chain *chain, std::vector<size_t> *order)
{
    size_t n = chain->nodes.size();
    std::vector<size_t> waiting(n, 0);
    std::vector<std::vector<size_t>> sinks(n);
    for (size_t i = 0; i < n; ++i)
        for (const auto &inlet : chain->nodes[i].inputs)
            for (const Source &s : inlet) {
                ++waiting[i];
                sinks[s.node].push_back(i);
            }
    std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> ready;
    for (size_t i = 0; i < n; ++i)
        if (!waiting[i]) ready.push(i);
    while (!ready.empty()) {
        size_t i = ready.top();
        ready.pop();
        order->push_back(i);
        for (size_t j : sinks[i])
            if (--waiting[j] == 0) ready.push(j);
    }
    return order->size() == n;
}

// One block for every buffer: a silent one, the outputs, and the inlets fed by several cords.
bool lay_out_buffers(Chain *chain)
{
    size_t count = 1;
    for (const Node &node : chain->nodes) {
        count += node.outlets;
        for (const auto &inlet : node.inputs) count += inlet.size() > 1 ? 1 : 0;
    }
    size_t stride = (static_cast<size_t>(chain->vectorsize) + 3) & ~size_t(3);
    chain->block = sysmem_newptrclear(count * stride * sizeof(double) + 32);
    if (!chain->block) return false;
    auto base = reinterpret_cast<uintptr_t>(chain->block);
    auto *next = reinterpret_cast<double *>((base + 31) & ~uintptr_t(31));
    chain->silence = next;
    next += stride;
    for (Node &node : chain->nodes) {
        node.outs.resize(node.outlets);
        for (double *&out : node.outs) {
            out = next;
            next += stride;
        }
    }
    for (Node &node : chain->nodes) {
        node.ins.resize(node.inputs.size(), chain->silence);
        for (size_t i = 0; i < node.inputs.size(); ++i) {
            const std::vector<Source> &sources = node.inputs[i];
            if (sources.size() == 1)
                node.ins[i] = chain->nodes[sources[0].node].outs[sources[0].outlet];
            if (sources.size() > 1) {
                node.ins[i] = next;
                next += stride;
            }
        }
    }
    return true;
}

void add_sums(Chain *chain, size_t i)
{
    Node &node = chain->nodes[i];
    for (size_t k = 0; k < node.inputs.size(); ++k) {
        if (node.inputs[k].size() < 2) continue;
        Step sum{nullptr, node.x, i, 0, nullptr, node.ins[k], {}};
        for (const Source &s : node.inputs[k])
            sum.sum_from.push_back(chain->nodes[s.node].outs[s.outlet]);
        chain->steps.push_back(std::move(sum));
    }
}

void call_dsp64(Chain *chain, size_t i)
{
    Node &node = chain->nodes[i];
    std::vector<int16_t> counts(std::max<size_t>(node.inputs.size(), 1), 0);
    for (size_t k = 0; k < node.inputs.size(); ++k)
        counts[k] = static_cast<int16_t>(node.inputs[k].size());
    auto *object = &chain->object->ob;
    if (method changed = object_getmethod(node.x, gensym("inputchanged"))) {
        for (size_t k = 0; k < node.inputs.size(); ++k) {
            t_atom_long channels = chain_numinputchannels(chain->object, node.x,
                                                          static_cast<t_atom_long>(k));
            reinterpret_cast<void *(*)(t_object *, t_atom_long, t_atom_long)>(changed)(
                node.x, static_cast<t_atom_long>(k), channels);
        }
    }
    method dsp64 = object_getmethod(node.x, gensym("dsp64"));
    if (!dsp64) return;
    chain->building = i;
    reinterpret_cast<void (*)(t_object *, t_object *, int16_t *, double, int32_t, int32_t)>(
        dsp64)(node.x, object, counts.data(), chain->samplerate, chain->vectorsize, 0);
}

bool build(Chain *chain, bool *loop)
{
    for (const Known &k : known()) {
        if (*k.disabled) continue;
        chain->index.emplace(k.x, chain->nodes.size());
        Node node{k.x, box_of(k.x, k.is_box), k.signal_inlets, outlet_count(k.x), {}, {}, {}};
        node.inputs.resize(static_cast<size_t>(std::max(k.signal_inlets, 0)));
        chain->nodes.push_back(std::move(node));
    }
    gather_cords(chain);
    std::vector<size_t> order;
    if (!sort_nodes(chain, &order)) {
        *loop = true;
        return false;
    }
    if (!lay_out_buffers(chain)) return false;
    chain->object = chain_object_new(chain);
    if (!chain->object) return false;
    for (size_t i : order) {
        add_sums(chain, i);
        call_dsp64(chain, i);
    }
    return true;
}

}  // namespace

Chain *chain_build(int32_t vectorsize, double samplerate, bool *loop)
{
    *loop = false;
    Chain *chain = new (std::nothrow) Chain;
    if (!chain) return nullptr;
    chain->vectorsize = vectorsize;
    chain->samplerate = samplerate;
    bool built = false;
    try {
        built = build(chain, loop);
    } catch (...) {
        built = false;
    }
    if (built) return chain;
    chain_free(chain);
    return nullptr;
}

void chain_free(Chain *chain)
{
    if (!chain) return;
    if (chain->object) object_free(chain->object);
    if (chain->block) sysmem_freeptr(chain->block);
    delete chain;
}

void chain_drop(Chain *chain, t_object *x)
{
    if (!chain) return;
    auto found = chain->index.find(x);
    if (found == chain->index.end()) return;
    for (Step &step : chain->steps)
        if (step.node == found->second) {
            step.routine = nullptr;
            step.sum_into = nullptr;
        }
    // What x wrote stays silent from now on.
    for (double *out : chain->nodes[found->second].outs)
        std::memset(out, 0, sizeof(double) * static_cast<size_t>(chain->vectorsize));
    chain->index.erase(found);
}

bool chain_has(const Chain *chain, t_object *x)
{
    return chain && chain->index.count(x) != 0;
}

void chain_run(Chain *chain, int32_t vectorsize)
{
    int32_t n = std::min(vectorsize, chain->vectorsize);
    for (Step &step : chain->steps) {
        if (step.routine) {
            Node &node = chain->nodes[step.node];
            step.routine(step.x, &chain->object->ob, node.ins.data(),
                         static_cast<int32_t>(node.ins.size()), node.outs.data(),
                         static_cast<int32_t>(node.outs.size()), n, step.flags, step.userparam);
            continue;
        }
        if (!step.sum_into) continue;
        double *into = step.sum_into;
        std::memcpy(into, step.sum_from[0], sizeof(double) * static_cast<size_t>(n));
        for (size_t k = 1; k < step.sum_from.size(); ++k) {
            const double *from = step.sum_from[k];
            for (int32_t i = 0; i < n; ++i) into[i] += from[i];
        }
    }
}

}  // namespace zolaudio

using namespace zolaudio;

void dsp_add64(t_object *chain_object, t_object *x, t_perfroutine64 routine, int32_t flags,
               void *userparam) noexcept
{
    if (!chain_object || !routine || object_class(chain_object) != chain_class) return;
    Chain *chain = reinterpret_cast<ChainObject *>(chain_object)->chain;
    auto found = chain->index.find(x);
    size_t node = found != chain->index.end() ? found->second : chain->building;
    try {
        chain->steps.push_back({routine, x, node, flags, userparam, nullptr, {}});
    } catch (...) {
        object_error(x, "out of memory adding a perform routine");
    }
}
