// SPDX-License-Identifier: GPL-3.0-or-later
/* The box classes a test has a module make, freed when the test ends so the next run finds
   them missing and loads the module again. Aliases go before their original: they share its
   tables. */
#pragma once

#include <initializer_list>
#include <vector>

#include "zol_object.h"

class BoxClassesFreed {
public:
    BoxClassesFreed(std::initializer_list<const char *> names) : names(names) {}
    ~BoxClassesFreed()
    {
        for (const char *name : names) {
            if (t_class *c = class_getifloaded(gensym("box"), gensym(name))) class_free(c);
        }
    }
    BoxClassesFreed(const BoxClassesFreed &) = delete;
    BoxClassesFreed &operator=(const BoxClassesFreed &) = delete;

private:
    std::vector<const char *> names;
};
