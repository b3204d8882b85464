/*
 * Turns a glyph's contours into OutlineStep records by letting HarfBuzz walk the glyph's shape
 * through one fixed set of draw callbacks. appendGlyphOutline builds a Drawing on its own stack
 * holding the transform, the scale and the output vector, and passes its address as HarfBuzz's
 * draw data. Each callback casts that address back, scales and maps its points, and appends one
 * step. The callback table is shared by every call, while each call's state lives only in its own
 * Drawing.
 */
#include "src/pdf/text/glyph_outline.h"

#include <hb.h>

#include "src/pdf/text/true_type_font.h"

namespace linewright::engine::pdf {
namespace {

// Per-call state handed to the callbacks as draw data; it points at the caller's transform and
// vector, so it must not outlive the appendGlyphOutline call that made it.
struct Drawing {
  const EmTransform* m = nullptr;
  double scale = 1;  // font units to thousandths of an em
  std::vector<OutlineStep>* out = nullptr;

  // Scales before mapping: with 2048 units per em the scale is 1000/2048, so the font point (1024,
  // 0) becomes (500, 0) in thousandths of an em, and then `m` maps that to pixels.
  SquarePoint at(float x, float y) const { return (*m)(x * scale, y * scale); }
  // Steps without control points leave c1 and c2 default-constructed; a quadratic step fills only
  // c1.
  void add(OutlineStep::Kind kind, SquarePoint to, SquarePoint c1 = {}, SquarePoint c2 = {}) const {
    out->push_back({kind, c1, c2, to});
  }
};

Drawing& drawing(void* data) { return *static_cast<Drawing*>(data); }

void moveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  drawing(data).add(OutlineStep::Kind::Move, drawing(data).at(x, y));
}
void lineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  drawing(data).add(OutlineStep::Kind::Line, drawing(data).at(x, y));
}
void quadTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
  const Drawing& d = drawing(data);
  d.add(OutlineStep::Kind::Quad, d.at(x, y), d.at(cx, cy));
}
void cubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
             float y, void*) {
  const Drawing& d = drawing(data);
  d.add(OutlineStep::Kind::Cubic, d.at(x, y), d.at(c1x, c1y), d.at(c2x, c2y));
}
// Close carries no point of its own, so an empty one is stored as `to`.
void closePath(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
  drawing(data).add(OutlineStep::Kind::Close, {});
}

// One set of callbacks for the whole process, made once and never changed.
hb_draw_funcs_t* drawFuncs() {
  // A function-local static is initialised once even when several threads call this first, and the
  // immutable table can then be shared by all of them.
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(f, moveTo, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(f, lineTo, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(f, quadTo, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(f, cubicTo, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(f, closePath, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace

void appendGlyphOutline(const TrueTypeFont& font, std::uint16_t glyph, const EmTransform& m,
                        std::vector<OutlineStep>& out) {
  // A units-per-em of zero or less counts as 1000, which gives a scale of 1 instead of a division
  // by zero.
  Drawing d{&m, 1000.0 / double(font.unitsPerEm() > 0 ? font.unitsPerEm() : 1000), &out};
  // The font is scaled in font units, so the contours come in font units too.
  hb_font_get_glyph_shape(font.hbFont(), glyph, drawFuncs(), &d);
}

}  // namespace linewright::engine::pdf
