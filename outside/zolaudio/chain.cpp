// SPDX-License-Identifier: GPL-3.0-or-later
/* The DSP chain: every signal object the engine knows, sorted from the signal cords of the
   patchers they sit in (sources before sinks), with the sample buffers between them laid out
   once when the chain is built. Only cords from signal outlets count. An outlet carries as
   many channels as its object's "multichanneloutputs" answers (one without it); a multichannel
   inlet receives every channel of what feeds it, another inlet the first. Running a vector is
   a walk over prepared steps: sums of the channels that several cords feed, then the perform
   routines in the order dsp64 added them. */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <queue>
#include <unordered_map>
#include <vector>

#include "kernel/object/messages/outlet_internal.h"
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

// Channels of one outlet at most: a count past it is a fault of the object, not a wish.
constexpr t_atom_long most_channels = 1024;

struct Source {
    size_t node;
    size_t outlet;  // among the source's signal outlets
};

struct Node {
    t_object *x;
    t_object *box;  // the box in a patcher that shows it, null when none
    bool multichannel_inlets;
    std::vector<int32_t> signal_outlets;      // outlet numbers, left to right
    std::vector<int32_t> out_channels;        // per signal outlet
    std::vector<size_t> out_first;            // per signal outlet: its first channel in outs
    std::vector<std::vector<Source>> inputs;  // per signal inlet
    std::vector<int32_t> in_channels;         // per signal inlet: channels reaching it, 0 none
    std::vector<double *> ins;                // every channel of every inlet, inlet by inlet
    std::vector<double *> outs;               // every channel of every signal outlet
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
    auto found = chain->index.find(box);
    if (found == chain->index.end()) found = chain->index.find(held_by(box));
    if (found == chain->index.end()) return 0;
    const Node &node = chain->nodes[found->second];
    if (inlet < 0 || inlet >= static_cast<t_atom_long>(node.in_channels.size())) return 0;
    return node.in_channels[static_cast<size_t>(inlet)];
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

// The outlets typed as signals; an object's other outlets carry messages only.
std::vector<int32_t> signal_outlets_of(t_object *x)
{
    static t_symbol *const signal = gensym("signal");
    static t_symbol *const multichannel = gensym("multichannelsignal");
    std::vector<int32_t> found;
    int32_t count = outlet_count(x);
    for (int32_t i = 0; i < count; ++i) {
        t_symbol *type = outlet_gettype(outlet_nth(x, i));
        if (type == signal || type == multichannel) found.push_back(i);
    }
    return found;
}

// The cords from signal outlets to signal inlets, each added to the inlet it ends at.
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
            const std::vector<int32_t> &outlets = chain->nodes[source->second].signal_outlets;
            auto at = std::find(outlets.begin(), outlets.end(), outlet);
            if (at == outlets.end()) continue;
            node.inputs[inlet].push_back(
                {source->second, static_cast<size_t>(at - outlets.begin())});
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

// Channels a source sends into inlet k of node: all of them into a multichannel inlet.
int32_t channels_into(const Chain *chain, const Node &node, const Source &s)
{
    if (!node.multichannel_inlets) return 1;
    return chain->nodes[s.node].out_channels[s.outlet];
}

t_atom_long ask_count(t_object *x, method m, t_atom_long index)
{
    return reinterpret_cast<t_atom_long>(
        reinterpret_cast<void *(*)(t_object *, t_atom_long)>(m)(x, index));
}

/* In chain order, sources first: the channels reaching each inlet, told to the object
   ("inputchanged"), then the channels of each of its signal outlets, which may follow them. */
void count_channels(Chain *chain, size_t i)
{
    Node &node = chain->nodes[i];
    node.in_channels.assign(node.inputs.size(), 0);
    for (size_t k = 0; k < node.inputs.size(); ++k)
        for (const Source &s : node.inputs[k])
            node.in_channels[k] = std::max(node.in_channels[k], channels_into(chain, node, s));
    if (method changed = object_getmethod(node.x, gensym("inputchanged")))
        for (size_t k = 0; k < node.inputs.size(); ++k)
            reinterpret_cast<void *(*)(t_object *, t_atom_long, t_atom_long)>(changed)(
                node.x, static_cast<t_atom_long>(k), node.in_channels[k]);
    method outputs = object_getmethod(node.x, gensym("multichanneloutputs"));
    node.out_channels.assign(node.signal_outlets.size(), 1);
    for (size_t j = 0; outputs && j < node.signal_outlets.size(); ++j) {
        t_atom_long n = ask_count(node.x, outputs, node.signal_outlets[j]);
        node.out_channels[j] = static_cast<int32_t>(std::clamp<t_atom_long>(n, 1, most_channels));
    }
}

// The sources that feed channel c of inlet k: those sending it that many channels.
std::vector<double *> feeding(const Chain *chain, const Node &node, size_t k, int32_t c)
{
    std::vector<double *> from;
    for (const Source &s : node.inputs[k]) {
        if (c >= channels_into(chain, node, s)) continue;
        const Node &source = chain->nodes[s.node];
        from.push_back(source.outs[source.out_first[s.outlet] + static_cast<size_t>(c)]);
    }
    return from;
}

// The channels an inlet is given: at least one, silent when nothing feeds it.
int32_t inlet_width(const Node &node, size_t k)
{
    return std::max(node.in_channels[k], 1);
}

/* One block for every buffer: a silent one, every outlet channel, and each inlet channel fed
   by several cords (its sum); a channel fed once reads its source's buffer. */
bool lay_out_buffers(Chain *chain)
{
    size_t count = 1;
    for (const Node &node : chain->nodes) {
        for (int32_t n : node.out_channels) count += static_cast<size_t>(n);
        for (size_t k = 0; k < node.inputs.size(); ++k) count += inlet_width(node, k);
    }
    size_t stride = (static_cast<size_t>(chain->vectorsize) + 3) & ~size_t(3);
    chain->block = sysmem_newptrclear(count * stride * sizeof(double) + 32);
    if (!chain->block) return false;
    auto base = reinterpret_cast<uintptr_t>(chain->block);
    auto *next = reinterpret_cast<double *>((base + 31) & ~uintptr_t(31));
    chain->silence = next;
    next += stride;
    for (Node &node : chain->nodes)
        for (size_t j = 0; j < node.out_channels.size(); ++j) {
            node.out_first.push_back(node.outs.size());
            for (int32_t c = 0; c < node.out_channels[j]; ++c, next += stride)
                node.outs.push_back(next);
        }
    for (Node &node : chain->nodes)
        for (size_t k = 0; k < node.inputs.size(); ++k)
            for (int32_t c = 0; c < inlet_width(node, k); ++c) {
                std::vector<double *> from = feeding(chain, node, k, c);
                if (from.size() == 1) node.ins.push_back(from[0]);
                else if (from.empty()) node.ins.push_back(chain->silence);
                else node.ins.push_back(next), next += stride;
            }
    return true;
}

void add_sums(Chain *chain, size_t i)
{
    Node &node = chain->nodes[i];
    size_t at = 0;
    for (size_t k = 0; k < node.inputs.size(); ++k)
        for (int32_t c = 0; c < inlet_width(node, k); ++c, ++at) {
            std::vector<double *> from = feeding(chain, node, k, c);
            if (from.size() < 2) continue;
            chain->steps.push_back({nullptr, node.x, i, 0, nullptr, node.ins[at], std::move(from)});
        }
}

void call_dsp64(Chain *chain, size_t i)
{
    Node &node = chain->nodes[i];
    std::vector<int16_t> counts(std::max<size_t>(node.inputs.size(), 1), 0);
    for (size_t k = 0; k < node.inputs.size(); ++k)
        counts[k] = static_cast<int16_t>(node.inputs[k].size());
    method dsp64 = object_getmethod(node.x, gensym("dsp64"));
    if (!dsp64) return;
    chain->building = i;
    reinterpret_cast<void (*)(t_object *, t_object *, int16_t *, double, int32_t, int32_t)>(
        dsp64)(node.x, &chain->object->ob, counts.data(), chain->samplerate, chain->vectorsize,
               0);
}

bool build(Chain *chain, bool *loop)
{
    for (const Known &k : known()) {
        if (*k.disabled) continue;
        chain->index.emplace(k.x, chain->nodes.size());
        Node node{k.x, box_of(k.x, k.is_box), (*k.flags & ZOL_SIGNAL_FLAG_MULTICHANNEL_INLETS) != 0,
                  signal_outlets_of(k.x), {}, {}, {}, {}, {}, {}};
        node.inputs.resize(static_cast<size_t>(std::max(k.signal_inlets, 0)));
        chain->nodes.push_back(std::move(node));
    }
    gather_cords(chain);
    std::vector<size_t> order;
    if (!sort_nodes(chain, &order)) {
        *loop = true;
        return false;
    }
    chain->object = chain_object_new(chain);
    if (!chain->object) return false;
    for (size_t i : order) count_channels(chain, i);
    if (!lay_out_buffers(chain)) return false;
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

void chain_sizes(const Chain *chain, int32_t *objects, int32_t *routines)
{
    *objects = static_cast<int32_t>(chain->nodes.size());
    *routines = static_cast<int32_t>(std::count_if(chain->steps.begin(), chain->steps.end(),
                                                   [](const Step &s) { return s.routine; }));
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
