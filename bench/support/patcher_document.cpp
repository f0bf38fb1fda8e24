// SPDX-License-Identifier: GPL-3.0-or-later
#include "patcher_document.h"

#include <string>

#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

// Returns a holder dictionary whose only entry is "box", the shape in which each element of the
// "boxes" list is stored. Every value comes from i alone, so two documents of the same size have
// the same content.
t_dictionary *box(int i)
{
    t_dictionary *b = dictionary_new();
    const std::string id = "obj-" + std::to_string(i);
    dictionary_appendstring(b, gensym("id"), id.c_str());
    // Only multiples of 3 become message boxes: box 0 and box 3 are "message", boxes 1, 2, 4 and 5
    // are "newobj".
    dictionary_appendstring(b, gensym("maxclass"), i % 3 ? "newobj" : "message");
    dictionary_appendlong(b, gensym("numinlets"), 2);
    dictionary_appendlong(b, gensym("numoutlets"), 1);
    t_atom types[2];
    atom_setobj(&types[0], string_new("bang"));
    atom_setobj(&types[1], string_new(""));
    dictionary_appendatoms(b, gensym("outlettype"), 2, types);
    t_atom rect[4];
    // Boxes fill rows of forty: i % 40 is the column and the integer division i / 40 the row. Box
    // 41 is column 1 of row 1, so it lands at 75.5, 43.25. Columns are 45.5 apart and boxes 84
    // wide, so neighbours in a row overlap, while rows do not.
    atom_setfloat(&rect[0], 30.0 + i % 40 * 45.5);
    atom_setfloat(&rect[1], 12.0 + i / 40 * 31.25);
    atom_setfloat(&rect[2], 84.0);
    atom_setfloat(&rect[3], 22.0);
    dictionary_appendatoms(b, gensym("patching_rect"), 4, rect);
    // Varies the text from box to box while keeping the number below 500: box 72 gives 504 % 500,
    // so "metro 4". The numbers repeat after 500 boxes.
    dictionary_appendstring(b, gensym("text"), ("metro " + std::to_string(i * 7 % 500)).c_str());
    dictionary_appendstring(b, gensym("fontname"), "Arial");
    dictionary_appendfloat(b, gensym("fontsize"), 12.0);
    dictionary_appendlong(b, gensym("presentation"), i % 2);
    // Adds one more level of nesting below each box, with a name that differs per box, such as
    // "gain[7]".
    t_dictionary *attributes = dictionary_new();
    dictionary_appendstring(attributes, gensym("parameter_longname"),
                            ("gain[" + std::to_string(i) + "]").c_str());
    dictionary_appendlong(attributes, gensym("parameter_initial_enable"), i % 2);
    dictionary_appenddictionary(b, gensym("saved_attribute_attributes"),
                                reinterpret_cast<t_object *>(attributes));
    t_dictionary *holder = dictionary_new();
    dictionary_appenddictionary(holder, gensym("box"), reinterpret_cast<t_object *>(b));
    return holder;
}

// Joins box i to box i + 1 through the ids that box() writes, so both boxes must be in the same
// document. The caller keeps to this by stopping one short of the last box.
t_dictionary *cord(int i)
{
    t_dictionary *line = dictionary_new();
    t_atom end[2];
    atom_setobj(&end[0], string_new(("obj-" + std::to_string(i)).c_str()));
    atom_setlong(&end[1], 0);
    dictionary_appendatoms(line, gensym("source"), 2, end);
    // Only the id is replaced; the 0 in end[1] serves the destination as well. Reusing the array
    // relies on the append above having taken its own copy of the atoms.
    atom_setobj(&end[0], string_new(("obj-" + std::to_string(i + 1)).c_str()));
    dictionary_appendatoms(line, gensym("destination"), 2, end);
    t_dictionary *holder = dictionary_new();
    dictionary_appenddictionary(holder, gensym("patchline"), reinterpret_cast<t_object *>(line));
    return holder;
}

// Marked modern, as the writer marks every file: older files take the older defaults.
void mark_modern(t_dictionary *patcher)
{
    t_dictionary *version = dictionary_new();
    dictionary_appendlong(version, gensym("modernui"), 1);
    dictionary_appenddictionary(patcher, gensym("appversion"), reinterpret_cast<t_object *>(version));
}

}  // namespace

// Builds the document from the inside out: boxes, then a chain of cords through them, then the
// outer wrapper. Expects at least one box, since the cord count is boxes - 1.
t_dictionary *bench_patcher_document(int boxes)
{
    t_dictionary *patcher = dictionary_new();
    dictionary_appendlong(patcher, gensym("fileversion"), 1);
    mark_modern(patcher);
    t_atom rect[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], 100.0 * i);
    dictionary_appendatoms(patcher, gensym("rect"), 4, rect);
    dictionary_appendlong(patcher, gensym("bglocked"), 0);
    dictionary_appendstring(patcher, gensym("default_fontname"), "Arial");
    // One scratch array serves both lists, sized for the boxes because there is one cord fewer.
    t_atom *list = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * boxes));
    for (int i = 0; i < boxes; ++i) atom_setobj(&list[i], box(i));
    dictionary_appendatoms(patcher, gensym("boxes"), boxes, list);
    // Overwrites the box atoms, so it must come after "boxes" has been appended. Five boxes give
    // cords 0 to 3, the last from obj-3 to obj-4.
    for (int i = 0; i + 1 < boxes; ++i) atom_setobj(&list[i], cord(i));
    dictionary_appendatoms(patcher, gensym("lines"), boxes - 1, list);
    // Frees the array of atoms only; the dictionaries they point to now belong to the document.
    sysmem_freeptr(list);
    t_dictionary *top = dictionary_new();
    dictionary_appenddictionary(top, gensym("patcher"), reinterpret_cast<t_object *>(patcher));
    return top;
}

// Gives every box the same text, so the cost of one kind of object box can be measured by itself.
// The "lines" entry is left out altogether rather than added empty.
t_dictionary *bench_patcher_document_of(int boxes, const char *text)
{
    t_dictionary *patcher = dictionary_new();
    dictionary_appendlong(patcher, gensym("fileversion"), 1);
    mark_modern(patcher);
    t_atom *list = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * boxes));
    for (int i = 0; i < boxes; ++i) {
        t_dictionary *b = dictionary_new();
        dictionary_appendstring(b, gensym("id"), ("obj-" + std::to_string(i)).c_str());
        // The class goes in as a symbol under "zolclass", where box() writes a string under
        // "maxclass".
        dictionary_appendsym(b, gensym("zolclass"), gensym("newobj"));
        dictionary_appendlong(b, gensym("numinlets"), 1);
        dictionary_appendlong(b, gensym("numoutlets"), 1);
        t_atom rect[4];
        // The same grid of forty to a row as in box().
        atom_setfloat(&rect[0], 30.0 + i % 40 * 45.5);
        atom_setfloat(&rect[1], 12.0 + i / 40 * 31.25);
        atom_setfloat(&rect[2], 84.0);
        atom_setfloat(&rect[3], 22.0);
        dictionary_appendatoms(b, gensym("patching_rect"), 4, rect);
        dictionary_appendstring(b, gensym("text"), text);
        t_dictionary *holder = dictionary_new();
        dictionary_appenddictionary(holder, gensym("box"), reinterpret_cast<t_object *>(b));
        atom_setobj(&list[i], holder);
    }
    dictionary_appendatoms(patcher, gensym("boxes"), boxes, list);
    sysmem_freeptr(list);
    t_dictionary *top = dictionary_new();
    dictionary_appenddictionary(top, gensym("patcher"), reinterpret_cast<t_object *>(patcher));
    return top;
}
