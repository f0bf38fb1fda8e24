// SPDX-License-Identifier: GPL-3.0-or-later
/* The tests' one set of atom helpers: an atom of each type by value, lists of atoms from
   literals or from a vector, and atoms read back as text, either as the words a message prints
   ("metro 100 2.50") or typed ("s:metro i:100 f:2.5") where a test must tell 2 from 2.0. */
#pragma once

#include <concepts>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "zol_atom.h"
#include "zol_object.h"
#include "support/false_restrict.h"

inline t_atom long_atom(t_atom_long value)
{
    t_atom a{};
    atom_setlong(&a, value);
    return a;
}

inline t_atom float_atom(t_atom_float value)
{
    t_atom a{};
    atom_setfloat(&a, value);
    return a;
}

inline t_atom sym_atom(const char *text)
{
    t_atom a{};
    atom_setsym(&a, gensym(text));
    return a;
}

inline t_atom sym_atom(const std::string &text)
{
    return sym_atom(text.c_str());
}

inline t_atom obj_atom(void *x)
{
    t_atom a{};
    atom_setobj(&a, x);
    return a;
}

/* An atom of any type code with a raw integer word, as the setters never make: unknown types,
   separators, dollar arguments, markers. */
inline t_atom tag_atom(int16_t type, t_atom_long word = 0)
{
    t_atom a{};
    a.a_type = type;
    a.a_w.w_long = word;
    return a;
}

/* A "$1-x" style argument symbol (no setter makes one); text is "1-x". */
inline t_atom dollsym_atom(const char *text)
{
    t_atom a{};
    a.a_type = atomtype_dollsym;
    a.a_w.w_sym = gensym(text);
    return a;
}

/* One item of atom_list: an integer becomes a long, a floating value a float, text a symbol;
   an atom stays as it is. */
struct AtomValue {
    template <std::integral T>
    AtomValue(T value) : atom(long_atom(static_cast<t_atom_long>(value)))
    {
    }
    template <std::floating_point T>
    AtomValue(T value) : atom(float_atom(static_cast<t_atom_float>(value)))
    {
    }
    AtomValue(const char *text) : atom(sym_atom(text)) {}
    AtomValue(const t_atom &given) : atom(given) {}
    t_atom atom;
};

/* A message's atoms written out: atom_list({"set", 3, 2.5}) is a symbol, a long, a float. */
inline std::vector<t_atom> atom_list(std::initializer_list<AtomValue> values)
{
    std::vector<t_atom> atoms;
    atoms.reserve(values.size());
    for (const AtomValue &v : values) atoms.push_back(v.atom);
    return atoms;
}

inline std::vector<t_atom> float_atoms(const std::vector<double> &values)
{
    std::vector<t_atom> atoms;
    atoms.reserve(values.size());
    for (double v : values) atoms.push_back(float_atom(v));
    return atoms;
}

inline std::vector<t_atom> obj_atoms(const std::vector<t_object *> &objects)
{
    std::vector<t_atom> atoms;
    atoms.reserve(objects.size());
    for (t_object *x : objects) atoms.push_back(obj_atom(x));
    return atoms;
}

/* The atoms as atom_string writes each, between spaces: "1 2.50 abc". */
inline std::string atom_words(int32_t ac, const t_atom *av)
{
    std::string text;
    for (int32_t i = 0; i < ac; ++i) {
        if (i) text += ' ';
        text += atom_string(av + i);
    }
    return text;
}

/* A message as one line: its selector ("" for none), then atom_words. */
inline std::string message_words(const t_symbol *s, int32_t ac, const t_atom *av)
{
    std::string line = s ? s->s_name : "";
    if (ac > 0) line += ' ' + atom_words(ac, av);
    return line;
}

/* An atom with its type: "i:3", "f:2.5", "s:abc", "o:<class>", ";", ",", "$1", "$s:1-x", and
   "?<type>" for any other type code. */
inline std::string typed_text(const t_atom &a)
{
    char text[64];
    switch (a.a_type) {
    case atomtype_long: return "i:" + std::to_string(a.a_w.w_long);
    case atomtype_float:
        std::snprintf(text, sizeof text, "f:%g", a.a_w.w_float);
        return text;
    case atomtype_sym: return std::string("s:") + (a.a_w.w_sym ? a.a_w.w_sym->s_name : "(null)");
    case atomtype_obj:
        return std::string("o:") +
               (a.a_w.w_obj ? object_classname(a.a_w.w_obj)->s_name : "(null)");
    case atomtype_semi: return ";";
    case atomtype_comma: return ",";
    ZOL_FALSE_RESTRICT_BEGIN
    case atomtype_dollar: return "$" + std::to_string(a.a_w.w_long);
    ZOL_FALSE_RESTRICT_END
    case atomtype_dollsym: return std::string("$s:") + a.a_w.w_sym->s_name;
    ZOL_FALSE_RESTRICT_BEGIN
    default: return "?" + std::to_string(a.a_type);
    ZOL_FALSE_RESTRICT_END
    }
}

/* typed_text of each atom, between spaces: "i:3 f:2.5 s:abc". */
inline std::string typed_text(const std::vector<t_atom> &atoms)
{
    std::string text;
    for (const t_atom &a : atoms) {
        if (!text.empty()) text += ' ';
        text += typed_text(a);
    }
    return text;
}
