// SPDX-License-Identifier: GPL-3.0-or-later
/* Styles: reading a styled value that only the default style holds, so the whole chain is
   walked (the object, its style and two library parents, its patcher, the default style;
   target under 2 us); finding a style among 100 in a patcher (under 300 ns); comparing two
   styles of 20 keys each (under 20 us); reading 500 style files at start-up (under 300 ms). */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/bench_target.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

// Times four uses of styles: reading an inherited value, finding a style by name, comparing two
// styles and loading a folder of style files. Each benchmark builds its styles or files before its
// timed loop and frees them after it. Styles go either into a patcher's own table or, with a null
// patcher, into one outside any patcher; the second kind outlives the patchers, so the benchmarks
// that fill it end with style_cleartables. Thing is the styled object of the first benchmark, and
// its fontsize is the attribute looked up.
struct Thing {
    t_object ob;
    double fontsize;
};

// The class is made and registered on the first call; the static keeps it for the later ones.
t_class *thing_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zbstylething", nullptr, nullptr, sizeof(Thing), nullptr, 0);
        class_addattr(made, attr_offset_new("fontsize", gensym("float64"), 0, nullptr, nullptr,
                                            offsetof(Thing, fontsize)));
        // Names an attribute of the class, so it follows the class_addattr that adds fontsize.
        class_attr_setstyle(made, "fontsize");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_object *patcher_new()
{
    return static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
}

// Sets bgcolor and the parent's name but no fontsize, so a search for fontsize finds nothing in
// such a style and has to go on to its parent.
t_object *coloured(const char *name, double r, const char *parent)
{
    t_object *s = style_new(gensym(name));
    t_atom rgba[4];
    // Only the first component is r: coloured("zbparent1", 0.2, "zbparent2") stores 0.2 0.5 0.5
    // 0.5.
    for (int i = 0; i < 4; ++i) atom_setfloat(rgba + i, i ? 0.5 : r);
    object_attr_setvalueof(s, gensym("bgcolor"), 4, rgba);
    object_attr_setsym(s, gensym("parentstyle"), gensym(parent));
    return s;
}

void BM_StyleattrGetWholeChain(benchmark::State &state)
{
    t_object *p = patcher_new();
    // The chain is linked by name: zbown names zbparent1, which names zbparent2, which names
    // "global". Each parent is in its table before the style that names it.
    style_addtotable(nullptr, gensym("zbparent2"), coloured("zbparent2", 0.1, "global"));
    style_addtotable(nullptr, gensym("zbparent1"), coloured("zbparent1", 0.2, "zbparent2"));
    style_addtotable(p, gensym("zbown"), coloured("zbown", 0.3, "zbparent1"));
    auto *x = static_cast<t_object *>(object_alloc(thing_class()));
    object_style_attachtable(x);
    // zbown is only in p's table, so x is tied to p before its style is set by name.
    object_obex_store(x, gensym("#P"), p);
    object_attr_setsym(x, gensym("style"), gensym("zbown"));
    t_object *attribute = object_attr_get(x, gensym("fontsize"));
    t_atom value;
    for (auto _ : state) {
        // The count and the pointer are passed by address, so both are set again in each pass:
        // every call starts with room for one atom in value, whatever the last call left in them.
        int32_t n = 1;
        t_atom *av = &value;
        benchmark::DoNotOptimize(styleattr_get(x, attribute, &n, &av));
    }
    object_obex_chuck(x, gensym("#P"));
    object_free(x);
    object_free(p);
    // The two parents were added with a null patcher, not to p, so they are cleared separately.
    style_cleartables();
}
BENCHMARK(BM_StyleattrGetWholeChain);
ZOL_BENCH_TARGET(BM_StyleattrGetWholeChain, "under 2 us");

void BM_StyleFindAmong100(benchmark::State &state)
{
    t_object *p = patcher_new();
    for (int i = 0; i < 100; ++i) {
        std::string name = "zbfind" + std::to_string(i);
        // The red component tells the styles apart: zbfind57 gets 57 / 100.0 = 0.57.
        style_addtotable(p, gensym(name.c_str()), coloured(name.c_str(), i / 100.0, ""));
    }
    // The symbol is looked up once, before the loop, so that only style_find is timed.
    t_symbol *wanted = gensym("zbfind57");
    for (auto _ : state) benchmark::DoNotOptimize(style_find(p, wanted));
    object_free(p);
}
BENCHMARK(BM_StyleFindAmong100);
ZOL_BENCH_TARGET(BM_StyleFindAmong100, "under 300 ns");

// Sixteen keys are colours of four atoms and four take a single atom. Two calls with the same name
// give separate objects with equal contents.
t_object *twenty_keys(const char *name)
{
    const char *keys[] = {"color", "bgcolor", "accentcolor", "gradientcolor",
                          "textcolor_inverse", "textcolor", "bordercolor", "elementcolor",
                          "selectioncolor", "stripecolor", "patchlinecolor", "lightcolor",
                          "darkcolor", "clearcolor", "locked_bgcolor", "editing_bgcolor",
                          "fontsize", "fontface", "textjustification", "centerjust"};
    t_object *s = style_new(gensym(name));
    t_atom rgba[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(rgba + i, 0.25 * i);
    for (const char *key : keys) {
        // "color" may stand anywhere in the key, so textcolor_inverse and locked_bgcolor count as
        // colours too.
        const bool colour = std::string(key).find("color") != std::string::npos;
        // A colour gets all of 0, 0.25, 0.5, 0.75; a single value is taken from the second atom,
        // so fontsize becomes 0.25 and not 0.
        object_attr_setvalueof(s, gensym(key), colour ? 4 : 1, rgba + (colour ? 0 : 1));
    }
    return s;
}

void BM_StyleEqual20Keys(benchmark::State &state)
{
    t_object *a = twenty_keys("zbequal"), *b = twenty_keys("zbequal");
    for (auto _ : state) benchmark::DoNotOptimize(style_equal(a, b));
    // A comparison that finds a difference could stop early, and its time would not stand for 20
    // keys.
    if (!style_equal(a, b)) state.SkipWithError("the styles should be equal");
    object_free(a);
    object_free(b);
}
BENCHMARK(BM_StyleEqual20Keys);
ZOL_BENCH_TARGET(BM_StyleEqual20Keys, "under 20 us");

// A folder of 500 style files as a user's or a package's: a colour and a font each.
class StyleFolder {
public:
    StyleFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-styles-XXXXXX");
        // mkdtemp writes the folder's real name over the X's, so it needs the string's own buffer.
        // On failure root stays empty, which path() and the destructor take to mean that there is
        // no folder.
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        for (int i = 0; i < 500; ++i) {
            // The unnamed stream is closed at the end of the statement, so each file is complete
            // before the next. For i = 250 the style is zbload250 with bgcolor 0.5, 0.25, 0.5,
            // 1.0.
            std::ofstream(root + "/style" + std::to_string(i) + ".zolstyle")
                << "{\"name\":\"zbload" << i << "\",\"default\":{\"bgcolor\":[0.5,0.25,"
                << i / 500.0 << ",1.0],\"fontsize\":12.0,\"fontname\":\"Arial\"},"
                << "\"parentstyle\":\"\",\"multi\":0}";
        }
    }
    ~StyleFolder()
    {
        // With an error_code remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    // A copy would have the same root, and the first of the two to be destroyed would delete the
    // folder under the other.
    StyleFolder(const StyleFolder &) = delete;
    StyleFolder &operator=(const StyleFolder &) = delete;
    // Gives 0 both when the folder was not made and when its path can't be resolved; the benchmark
    // stops on 0.
    int16_t path() const
    {
        int16_t id = 0;
        return !root.empty() && path_frompathname(root.c_str(), &id, nullptr) == 0 ? id : 0;
    }

private:
    std::string root;
};

void BM_StyleLoad500Files(benchmark::State &state)
{
    StyleFolder folder;
    const int16_t path = folder.path();
    if (!path) {
        state.SkipWithError("no folder of style files");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied outside the timing, so every pass loads all 500 styles into empty tables instead
        // of meeting those of the pass before.
        style_cleartables();
        state.ResumeTiming();
        style_loadfolder(path, 0, 0);
    }
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    // Counts what the last pass loaded, since the tables were cleared just before it. The array of
    // names is the caller's to free.
    style_listnames(nullptr, &count, &names);
    sysmem_freeptr(names);
    if (count != 500) state.SkipWithError("the 500 styles were not all read");
    style_cleartables();
}
BENCHMARK(BM_StyleLoad500Files)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_StyleLoad500Files, "under 300 ms");

}  // namespace
