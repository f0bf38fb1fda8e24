// SPDX-License-Identifier: GPL-3.0-or-later
/* What the grid box's message tests share: a grid box made in a patcher with its outlets
   listened to, messages sent with hand-made atoms, the queue run, and the texts of its cells
   and of the console. */
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "modules/vyx.tablegrid/tablegrid.h"
#include "modules/vyx.tablegrid/views.h"
#include "patcher/boxes/box_fixture.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "tablegrid_stores.h"

namespace tablegrid_grid {

using namespace box_fixture;
using namespace message_fixture;
using namespace tablegrid_stores;

/* A routine of the loaded grid module by its linker name, for the steps no message reaches;
   null when the module or the name is missing. */
template <typename Function>
Function module_function(const char *name)
{
    const std::filesystem::path module =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "modules" /
        "vyx.tablegrid.zxt64";
    void *handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return nullptr;
    auto found = reinterpret_cast<Function>(dlsym(handle, name));
    dlclose(handle);
    return found;
}

class GridTest : public PatcherTest {
protected:
    /* A grid box whose first selection (made when the queue runs) is already out. */
    tablegrid *grid(const std::function<void(t_dictionary *)> &fill = {})
    {
        t_dictionary *d = box_dictionary("vyx.tablegrid");
        if (fill) fill(d);
        auto *x = reinterpret_cast<tablegrid *>(make_ui(patcher(), d));
        EXPECT_NE(nullptr, x);
        run_queue();
        return x;
    }
    static void run_queue()
    {
        for (int pass = 0; pass < 4; ++pass) sched_dequeue();
    }
    static t_object *object(tablegrid *x) { return reinterpret_cast<t_object *>(x); }
    /* Sends the message with exactly these atoms. */
    static void send(tablegrid *x, const char *selector, std::vector<t_atom> atoms)
    {
        typedmess(object(x), gensym(selector), static_cast<int32_t>(atoms.size()),
                  atoms.data());
    }
    static void set_cell(tablegrid *x, int32_t col, int32_t row, std::vector<t_atom> atoms)
    {
        x->cells->operations.setcell(x->cells, col, row, static_cast<int16_t>(atoms.size()),
                                     atoms.data());
    }
    /* The cell's atoms as text ("?" for a missing cell, "" for an empty one). */
    static std::string cell(tablegrid *x, int32_t col, int32_t row)
    {
        if (!x->cells->operations.getcell(x->cells, col, row)) return "?";
        t_atombuf *atoms = x->cells->operations.getatoms(x->cells, col, row);
        if (!atoms) return "";
        std::string text = message_text(gensym(""), atombuf_count(atoms), atombuf_atoms(atoms));
        return text.substr(3);  // past the empty selector's "''" and its blank
    }
    /* The box as a patcher view would have met it: one view record. */
    static tablegrid_view *met_view(tablegrid *x)
    {
        x->views->views.push_back(std::make_unique<tablegrid_view>());
        return x->views->views.back().get();
    }
    static size_t posted(const ConsoleCapture &console, const std::string &text)
    {
        size_t n = 0;
        for (const CapturedLine &line : console.lines())
            n += line.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
};

}  // namespace tablegrid_grid
