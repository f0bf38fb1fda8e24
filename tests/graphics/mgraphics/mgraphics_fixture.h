// SPDX-License-Identifier: GPL-3.0-or-later
/* What the scriptable drawing object's tests share: objects made by name and freed with the
   test, messages and queries sent as the scripting side sends them, answers read back, pixels
   of the own surface, and the console's lines. */
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "graphics/mgraphics/mgraphics_internal.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace mgraphics_fixture {

struct Answer {
    t_zol_err result;
    t_atom atom;
};

struct Rgba {
    double r, g, b, a;
};

class MgraphicsTest : public testing::Test {
protected:
    void SetUp() override { mgraphics_initclass(); }
    void TearDown() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it) object_free(*it);
        made.clear();
    }
    // Freed when the test ends.
    template <class T = t_object>
    T *keep(void *x)
    {
        if (x) made.push_back(static_cast<t_object *>(x));
        return static_cast<T *>(x);
    }
    t_mgraphics *make(std::vector<t_atom> atoms = {})
    {
        return reinterpret_cast<t_mgraphics *>(keep(object_new_typed(
            gensym("nobox"), gensym("mgraphics"), static_cast<int32_t>(atoms.size()),
            atoms.data())));
    }
    static void send(void *x, const char *selector, std::vector<t_atom> atoms = {})
    {
        object_method_typed(x, gensym(selector), static_cast<int32_t>(atoms.size()),
                            atoms.data(), nullptr);
    }
    // A query; an object it answers is freed with the test.
    Answer ask(void *x, const char *selector, std::vector<t_atom> atoms = {})
    {
        Answer answer{0, {}};
        answer.result = object_method_typed(x, gensym(selector),
                                            static_cast<int32_t>(atoms.size()), atoms.data(),
                                            &answer.atom);
        if (answer.atom.a_type == atomtype_obj) keep(atom_getobj(&answer.atom));
        return answer;
    }
    // The numbers of an answered atomarray; empty for any other answer.
    static std::vector<double> numbers(const Answer &answer)
    {
        std::vector<double> out;
        if (answer.atom.a_type != atomtype_obj) return out;
        auto *array = static_cast<t_atomarray *>(atom_getobj(&answer.atom));
        if (object_classname(array) != gensym("atomarray")) return out;
        t_atom_long n = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(array, &n, &atoms);
        for (t_atom_long i = 0; i < n; ++i) out.push_back(atom_getfloat(&atoms[i]));
        return out;
    }
    static std::string symbol(const Answer &answer)
    {
        return answer.atom.a_type == atomtype_sym ? atom_getsym(&answer.atom)->s_name : "";
    }
    static t_atom_long integer(const Answer &answer) { return atom_getlong(&answer.atom); }
    static double real(const Answer &answer) { return atom_getfloat(&answer.atom); }
    static t_symbol *class_of(const Answer &answer)
    {
        return answer.atom.a_type == atomtype_obj ? object_classname(atom_getobj(&answer.atom))
                                                  : nullptr;
    }
    static Rgba pixel(const t_mgraphics *x, int px, int py)
    {
        double c[4] = {0, 0, 0, 0};
        jgraphics_image_surface_get_pixel(x->surface, px, py, c);
        return {c[0], c[1], c[2], c[3]};
    }
    static bool opaque(const t_mgraphics *x, int px, int py) { return pixel(x, px, py).a > 0.9; }
    static bool clear(const t_mgraphics *x, int px, int py) { return pixel(x, px, py).a < 0.1; }
    // The number of elements of the context's current path.
    static t_atom_long path_elements(t_mgraphics *x)
    {
        t_jpath *path = jgraphics_copy_path(x->jgraphics);
        void *elements = nullptr;
        t_atom_long n = jgraphics_path_getpathelems(path, &elements);
        if (elements) sysmem_freeptr(elements);
        jgraphics_path_destroy(path);
        return n;
    }
    static void current_point(t_mgraphics *x, double *px, double *py)
    {
        jgraphics_get_current_point(x->jgraphics, px, py);
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    ConsoleCapture console;
    std::vector<t_object *> made;
};

}  // namespace mgraphics_fixture
