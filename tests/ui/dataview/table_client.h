// SPDX-License-Identifier: GPL-3.0-or-later
/* A client of a table view for tests: it answers each cell's text and value from tables the
   test fills, records the messages it gets ("sortdata", "selected", applied messages), and
   has a comparison of its own that puts higher row ids first. The comparison is called
   without its client, so it reads the client of the test that runs (one at a time). */
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "ui/dataview/jdataview.h"
#include "zol_atom.h"

namespace dataview_client {

struct Client {
    t_object ob;
    std::map<std::pair<t_symbol *, t_ptr_int>, std::string> *texts;
    std::map<t_ptr_int, t_atom> *values;
    std::vector<std::string> *heard;
    t_jdataview_sortinfo seen;     // the last sort information "sortdata" carried
    t_object *table;
    int sortInside;                // the comparison asks for another sort of the table
};

inline Client *running = nullptr;

inline t_ptr_int row_of(t_rowref row)
{
    return reinterpret_cast<t_ptr_int>(row);
}

inline void *client_text(Client *x, t_symbol *column, t_rowref row, char *text,
                         t_ptr_int size) noexcept
{
    auto found = x->texts->find({column, row_of(row)});
    std::snprintf(text, static_cast<size_t>(size), "%s",
                  found == x->texts->end() ? "" : found->second.c_str());
    return nullptr;
}

inline void *client_value(Client *x, t_symbol *, t_rowref row, t_atom_long *count,
                          t_atom *value) noexcept
{
    auto found = x->values->find(row_of(row));
    if (found == x->values->end() || *count < 1) return nullptr;
    *value = found->second;
    *count = 1;
    return nullptr;
}

inline void *client_sortdata(Client *x, t_symbol *column, t_jdataview_sortinfo *info) noexcept
{
    x->heard->push_back(std::string("sortdata ") + column->s_name + (info ? " info" : " null"));
    if (info) x->seen = *info;
    return nullptr;
}

inline t_atom_long higher_first(void *a, void *b) noexcept
{
    if (running && running->sortInside) {
        running->sortInside = 0;
        jdataview_sort(running->table, gensym("name"), 1);
    }
    return row_of(a) >= row_of(b);
}

inline void *client_selected(Client *x, t_symbol *column, t_rowref row) noexcept
{
    x->heard->push_back(std::string("selected ") + column->s_name + " " +
                        std::to_string(row_of(row)));
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(42));
}

inline void *client_touchcell(Client *x, t_symbol *column, t_rowref row) noexcept
{
    x->heard->push_back(std::string("touch ") + column->s_name + " " +
                        std::to_string(row_of(row)));
    return nullptr;
}

inline void *client_touchrow(Client *x, t_rowref row) noexcept
{
    x->heard->push_back("touch " + std::to_string(row_of(row)));
    return nullptr;
}

inline t_class *client_class()
{
    static t_class *c = test_class_new("zt_dv_tableclient", sizeof(Client), [](t_class *k) {
        class_addcodemethod(k, as_method(client_text), "getcelltext");
        class_addcodemethod(k, as_method(client_value), "getcellvalue");
        class_addcodemethod(k, as_method(client_sortdata), "sortdata");
        class_addcodemethod(k, as_method(higher_first), "higherfirst");
        class_addcodemethod(k, as_method(client_selected), "selected");
        class_addcodemethod(k, as_method(client_touchcell), "touchcell");
        class_addcodemethod(k, as_method(client_touchrow), "touchrow");
    });
    return c;
}

/* A client with its tables, set as the table's client; it leaves with the holder. */
class HeldClient {
public:
    std::map<std::pair<t_symbol *, t_ptr_int>, std::string> texts;
    std::map<t_ptr_int, t_atom> values;
    std::vector<std::string> heard;
    Client *x = nullptr;

    explicit HeldClient(t_object *table)
    {
        x = static_cast<Client *>(object_alloc(client_class()));
        x->texts = &texts;
        x->values = &values;
        x->heard = &heard;
        x->table = table;
        jdataview_setclient(table, &x->ob);
        running = x;
    }
    ~HeldClient()
    {
        if (running == x) running = nullptr;
        object_free(x);
    }
    HeldClient(const HeldClient &) = delete;
    HeldClient &operator=(const HeldClient &) = delete;
    void text(const char *column, t_ptr_int row, const std::string &t)
    {
        texts[{gensym(column), row}] = t;
    }
};

}  // namespace dataview_client
