// SPDX-License-Identifier: GPL-3.0-or-later
/* The matrix source: the elements of a one- or two-dimensional matrix of the video engine, one
   plane or all planes (-1) per cell, found by name through the engine and read and written in
   place under the matrix's lock. Every cell read and element write reads the header again and
   checks column, row and plane against it, so a matrix changed between polls is never read
   outside its data.
   Errors of validation and the missing data are told once per reference, not at every read; the
   next poll drops a matrix that is no longer valid. Main thread. */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "sources.h"
#include "tablegrid.h"
#include "views.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_vyx.h"

namespace {

namespace matrixsource_local {

constexpr int32_t most_planes = 32;

/* The names the source compares and sends, made once: a paint reads every shown cell. */
struct Names {
    t_symbol *lock = gensym("lock");
    t_symbol *getinfo = gensym("getinfo");
    t_symbol *getdata = gensym("getdata");
    t_symbol *is_matrix = gensym("class_vyx_matrix");
    t_symbol *char_type = gensym("char");
    t_symbol *long_type = gensym("long");
    t_symbol *float32_type = gensym("float32");
    t_symbol *float64_type = gensym("float64");
    t_symbol *empty = gensym("");
};

const Names &names()
{
    static const Names made;
    return made;
}

struct MatrixSource {
    tablegrid *box;
    t_symbol *name;
    int32_t plane;  /* -1: all planes */
    bool valid;
    bool told2d, toldplane, toldnodata, toldnodims;  /* each posted once for this reference */
    t_vyx_matrix_info info;
    void *matrix;
    int32_t cols, rows;
    source_poll poll;
    t_atom element;
    int32_t row, col;
};

MatrixSource *source_of(functionblock *fb)
{
    return static_cast<MatrixSource *>(fb->data);
}

void *call(void *m, t_symbol *selector, void *argument = nullptr)
{
    return vyx_object_method_imp(m, selector, argument, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr);
}

/* Locks the matrix while the value lives and puts its earlier lock state back. */
class MatrixHold {
public:
    explicit MatrixHold(void *m) noexcept
        : matrix(m), before(call(m, names().lock, reinterpret_cast<void *>(1)))
    {
    }
    ~MatrixHold() { call(matrix, names().lock, before); }
    MatrixHold(const MatrixHold &) = delete;
    MatrixHold &operator=(const MatrixHold &) = delete;

private:
    void *matrix;
    void *before;
};

void tell(bool &told, const char *text)
{
    if (told) return;
    told = true;
    error("%s", text);
}

bool validate(MatrixSource *s)
{
    s->valid = false;
    s->matrix = s->name && s->name != names().empty ? vyx_object_findregistered(s->name) : nullptr;
    if (!s->matrix || !call(s->matrix, names().is_matrix)) {
        s->matrix = nullptr;
        return false;
    }
    MatrixHold hold(s->matrix);
    t_vyx_matrix_info info = {};
    call(s->matrix, names().getinfo, &info);
    s->info = info;
    if (info.dimcount >= 3) {
        tell(s->told2d, "tablegrid: only matrices <= 2D are supported");
        return false;
    }
    if (info.dimcount < 1) {  // no element to show: an empty grid, dropped at the next poll
        tell(s->toldnodims, "tablegrid: the matrix has no dimensions");
        return false;
    }
    if (s->plane >= info.planecount) {
        tell(s->toldplane, "tablegrid: current plane setting out of range");
        return false;
    }
    s->cols = info.dim[0] > 0 ? info.dim[0] : 0;
    s->rows = info.dimcount > 1 ? (info.dim[1] > 0 ? info.dim[1] : 0) : 1;
    s->valid = true;
    return true;
}

int32_t element_size(t_symbol *type)
{
    if (type == names().char_type) return 1;
    if (type == names().long_type || type == names().float32_type) return 4;
    if (type == names().float64_type) return 8;
    return 0;
}

/* What keeps an element inside the header from being read or written. */
enum class Lack { none, nodata, untyped };

/* The element's address by the header info in data, or null when (col, row, plane) lies outside
   the header or the data, or when *lack says why there is none inside it. */
char *element_in(const t_vyx_matrix_info &info, char *data, int32_t col, int32_t row,
                 int32_t plane, Lack *lack)
{
    *lack = Lack::none;
    const int32_t rows = info.dimcount > 1 ? info.dim[1] : 1;
    const int64_t size = element_size(info.type);
    if (col < 0 || row < 0 || plane < 0 || info.dimcount < 1 || info.dimcount > 2 ||
        col >= info.dim[0] || row >= rows || plane >= info.planecount)
        return nullptr;
    if (!size) {
        *lack = Lack::untyped;
        return nullptr;
    }
    if (!data) {
        *lack = Lack::nodata;
        return nullptr;
    }
    const int64_t stride = info.dimcount > 1 ? info.dimstride[1] : 0;
    const int64_t offset = row * stride + (int64_t{col} * info.planecount + plane) * size;
    if (offset < 0 || (info.size > 0 && offset + size > info.size)) return nullptr;
    return data + offset;
}

/* The header and data of the matrix, read now; the caller holds its lock. */
char *header_and_data(void *matrix, t_vyx_matrix_info &info)
{
    info = {};
    call(matrix, names().getinfo, &info);
    char *data = nullptr;
    call(matrix, names().getdata, &data);
    return data;
}

/* The element at e as an atom of its type. */
void element_atom(t_symbol *type, const char *e, t_atom *a)
{
    if (type == names().char_type) {
        atom_setlong(a, *reinterpret_cast<const uint8_t *>(e));
    } else if (type == names().long_type) {
        int32_t v;
        std::memcpy(&v, e, sizeof v);
        atom_setlong(a, v);
    } else if (type == names().float32_type) {
        float v;
        std::memcpy(&v, e, sizeof v);
        atom_setfloat(a, v);
    } else {
        double v;
        std::memcpy(&v, e, sizeof v);
        atom_setfloat(a, v);
    }
}

void write_element(MatrixSource *s, int32_t col, int32_t row, int32_t plane, const t_atom *a)
{
    t_atom_long n;
    double f;
    if (atom_gettype(a) == atomtype_long) {
        n = atom_getlong(a);
        f = static_cast<double>(n);
    } else if (atom_gettype(a) == atomtype_float) {
        f = atom_getfloat(a);
        n = f >= -9.2e18 && f <= 9.2e18 ? static_cast<t_atom_long>(f) : 0;  // NaN too
    } else {
        return;
    }
    MatrixHold hold(s->matrix);
    t_vyx_matrix_info info;
    Lack lack = Lack::none;
    char *e = element_in(info, header_and_data(s->matrix, info), col, row, plane, &lack);
    if (!e) return;
    if (info.type == names().char_type) {
        *reinterpret_cast<uint8_t *>(e) = static_cast<uint8_t>(n & 0xff);
    } else if (info.type == names().long_type) {
        const auto v = static_cast<int32_t>(static_cast<uint32_t>(n));
        std::memcpy(e, &v, sizeof v);
    } else if (info.type == names().float32_type) {
        const auto v = static_cast<float>(f);
        std::memcpy(e, &v, sizeof v);
    } else {
        std::memcpy(e, &f, sizeof f);
    }
}

bool inside(MatrixSource *s, int32_t col, int32_t row)
{
    return col >= 0 && row >= 0 && col < s->cols && row < s->rows;
}

/* The planes a cell holds: one, or all (-1). */
int32_t planes_of(MatrixSource *s)
{
    return s->plane < 0 ? s->info.planecount : 1;
}

/* The planes read at once: the engine's plane limit bounds a cell's atoms. */
int32_t planes_read(MatrixSource *s)
{
    return std::min(planes_of(s), most_planes);
}

/* The planes read of the cell into out, under one lock and one reading of the header: their
   count, or -1 when the cell lies outside the header or the data. A matrix without data reads
   0; an element type not known leaves the last atom read. A paint reads every shown cell. */
int32_t read_atoms(MatrixSource *s, int32_t col, int32_t row, t_atom (&out)[most_planes])
{
    const int32_t n = planes_read(s);
    if (n <= 0) return 0;
    if (!s->matrix) return -1;
    MatrixHold hold(s->matrix);
    t_vyx_matrix_info info;
    char *data = header_and_data(s->matrix, info);
    s->col = col;
    s->row = row;
    for (int32_t i = 0; i < n; ++i) {
        Lack lack = Lack::none;
        const char *e = element_in(info, data, col, row, s->plane < 0 ? i : s->plane, &lack);
        if (lack == Lack::nodata) {
            atom_setlong(&s->element, 0);
            tell(s->toldnodata, "No data available from vyx.matrix");
        } else if (lack == Lack::none) {
            if (!e) return -1;
            element_atom(info.type, e, &s->element);
        }
        out[i] = s->element;
    }
    return n;
}

void poll(MatrixSource *s) noexcept
{
    tablegrid *x = s->box;
    if (!x->ref) return;
    if (!validate(s)) {
        typedmess(tablegrid_object(x), gensym("vyx_deref"), 0, nullptr);  // frees s
        return;
    }
    if (s->cols != x->cols || s->rows != x->rows) {
        x->pendingcols = s->cols;
        x->pendingrows = s->rows;
        qelem_set(x->colsqelem);
        qelem_set(x->rowsqelem);
    }
    if (x->interval > 0) x->refchanged = 1;
    if (x->refchanged || !x->views || !x->views->editing) {
        tablegrid_redraw(x);
        x->refchanged = 0;
    }
    if (x->interval > 0) source_poll_after(&s->poll, x->interval);
}

void *getcell(functionblock *fb, int32_t col, int32_t row)
{
    MatrixSource *s = source_of(fb);
    if (!validate(s) || !inside(s, col, row)) return nullptr;
    t_atom atoms[most_planes];
    const int32_t n = read_atoms(s, col, row, atoms);
    if (n < 0) return nullptr;
    if (fb->scratch) atombuf_free(fb->scratch);
    fb->scratch = atombuf_new(n, atoms);
    return fb->scratch;
}

void setcell(functionblock *fb, int32_t col, int32_t row, int16_t count, void *value)
{
    MatrixSource *s = source_of(fb);
    const auto *atoms = static_cast<const t_atom *>(value);
    if (count <= 0 || !atoms || !validate(s) || !inside(s, col, row)) return;
    if (s->plane >= 0) {
        write_element(s, col, row, s->plane, &atoms[0]);
        return;
    }
    for (int32_t i = 0; i < count && i < s->info.planecount; ++i)
        write_element(s, col, row, i, &atoms[i]);
}

bool clearcell(functionblock *fb, int32_t col, int32_t row)
{
    MatrixSource *s = source_of(fb);
    if (!validate(s)) return false;
    if (!inside(s, col, row)) return true;
    t_atom zero;
    atom_setlong(&zero, 0);
    const int32_t n = planes_of(s);
    for (int32_t i = 0; i < n; ++i) write_element(s, col, row, s->plane < 0 ? i : s->plane, &zero);
    return true;
}

t_atombuf *getatoms(functionblock *fb, int32_t col, int32_t row)
{
    return static_cast<t_atombuf *>(getcell(fb, col, row));
}

cellref *cellinfo(functionblock *fb, void *)
{
    cellref *ref = functionblock_ref(fb);
    if (!ref) return nullptr;
    MatrixSource *s = source_of(fb);
    *ref = {FB_MATRIX, s->col, s->row, s->matrix};
    return ref;
}

bool gettext(functionblock *fb, int32_t col, int32_t row, char *text)
{
    MatrixSource *s = source_of(fb);
    if (!validate(s) || !inside(s, col, row)) return false;
    t_atom atoms[most_planes];
    const int32_t n = read_atoms(s, col, row, atoms);
    if (n < 0) return false;
    functionblock_atomstext(text, n, atoms, s->box->precision > 0 ? s->box->precision : 0);
    return true;
}

void *first(functionblock *fb)
{
    return getcell(fb, 0, 0);
}

void *next(functionblock *fb, void *)
{
    MatrixSource *s = source_of(fb);
    if (s->col + 1 < s->cols) return getcell(fb, s->col + 1, s->row);
    return s->row + 1 < s->rows ? getcell(fb, 0, s->row + 1) : nullptr;
}

void *prev(functionblock *fb, void *)
{
    MatrixSource *s = source_of(fb);
    if (s->col > 0) return getcell(fb, s->col - 1, s->row);
    return s->row > 0 ? getcell(fb, s->cols - 1, s->row - 1) : nullptr;
}

void *last(functionblock *fb)
{
    MatrixSource *s = source_of(fb);
    if (!validate(s)) return nullptr;
    return getcell(fb, s->cols - 1, s->rows - 1);
}

int32_t getcount(functionblock *fb, int32_t col, int32_t row)
{
    MatrixSource *s = source_of(fb);
    if (!inside(s, col, row)) return 0;
    return planes_of(s);
}

void *savecell(functionblock *, int32_t, int32_t, t_atom *)
{
    error("tablegrid: no saving of vyx-based data.");
    return nullptr;
}

void loadcell(functionblock *, int32_t, int32_t, int16_t, const t_atom *)
{
    error("tablegrid: no loading of vyx-based data.");
}

int32_t setattr(functionblock *fb, t_symbol *attribute, int32_t ac, const t_atom *av)
{
    MatrixSource *s = source_of(fb);
    if (attribute != gensym("plane") || ac != 1 || !av) return 0;
    const t_atom_long v = atom_getlong(av);
    if (v >= -1 && v < s->info.planecount) s->plane = static_cast<int32_t>(v);
    return 0;
}

void update(functionblock *fb)
{
    poll(source_of(fb));
}

void *make(functionblock *fb) noexcept
{
    auto *s = reinterpret_cast<MatrixSource *>(sysmem_newptrclear(sizeof(MatrixSource)));
    if (!s) return nullptr;
    s->box = fb->owner;
    s->name = fb->owner ? fb->owner->ref : nullptr;
    atom_setlong(&s->element, 0);
    if (!s->box || !source_poll_make(&s->poll, s, reinterpret_cast<method>(poll))) {
        sysmem_freeptr(s);
        return nullptr;
    }
    if (validate(s)) {
        s->box->pendingcols = s->cols;
        s->box->pendingrows = s->rows;
        qelem_set(s->box->colsqelem);
        qelem_set(s->box->rowsqelem);
        source_poll_after(&s->poll, 500);
    }
    return s;
}

void release(void *data) noexcept
{
    auto *s = static_cast<MatrixSource *>(data);
    if (!s) return;
    source_poll_free(&s->poll);
    sysmem_freeptr(s);
}

void operations(functionblock_operations *ops) noexcept
{
    *ops = {getcell, setcell, clearcell, getatoms, cellinfo, gettext, first, next, prev, last,
            getcount, savecell, loadcell, setattr, update};
}

}  // namespace matrixsource_local

}  // namespace

bool matrixsource_available() noexcept
{
    // Asked each time rather than once per process: the engine may be bound or unbound later.
    return class_findbyname(gensym("box"), gensym("vyx.matrix")) && vyx_hooks_ready();
}

void matrixsource_clearall(functionblock *fb) noexcept
{
    if (!fb || fb->type != FB_MATRIX) return;
    matrixsource_local::MatrixSource *s = matrixsource_local::source_of(fb);
    if (matrixsource_local::validate(s))
        typedmess(static_cast<t_object *>(s->matrix), gensym("clear"), 0, nullptr);
}

void matrixsource_setkind() noexcept
{
    functionblock_setkind(FB_MATRIX, matrixsource_local::make, matrixsource_local::release,
                          matrixsource_local::operations);
}
