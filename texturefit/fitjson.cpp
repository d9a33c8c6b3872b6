/*
 * Writes a FitResult as one JSON object through a JsonText builder. fitJson opens the top object
 * and walks the result in a fixed key order, handing each pole, window and the reflection list to
 * a helper that opens and closes its own brackets inside whatever the builder has open. Array
 * entries are begun with element() before a helper writes, so the calls must nest in the order the
 * text is to read. The parameter block and correlation rows come last, and finish() returns the
 * text.
 */
#include "texturefit/fitjson.hpp"

#include <algorithm>
#include <span>

#include "common/jsontext.hpp"

namespace velmor::texturefit {
namespace {

// The start pole's indices, width and height are written beside the fitted ones, so a reader can
// compare what the fit began from with what it reached.
void writePole(JsonText& json, const FittedPole& p) {
  json.open('{');
  json.key("h").number(p.start.h);
  json.key("k").number(p.start.k);
  json.key("l").number(p.start.l);
  json.key("width").number(p.width);
  json.key("width_sd").number(p.widthSd);
  json.key("height").number(p.height);
  json.key("height_sd").number(p.heightSd);
  json.key("height_reference").boolean(p.heightReference);
  json.key("direction_deg").numbers(std::span<const double>(p.directionDeg));
  json.key("direction_sd_deg").numbers(std::span<const double>(p.directionSdDeg));
  json.key("offset_deg").number(p.offsetDeg);
  // The fitted indices are gathered into a local array so that numbers() writes them as one JSON
  // array of three 32-bit values.
  const float fitted[] = {p.fitted.h, p.fitted.k, p.fitted.l};
  json.key("fitted_hkl").numbers(std::span<const float>(fitted));
  json.key("fitted_width").number(p.fitted.width);
  json.key("fitted_height").number(p.fitted.height);
  json.key("start_width").number(p.start.width);
  json.key("start_height").number(p.start.height);
  json.close('}');
}

// reflections holds indices into list; the hkl array written after it repeats those reflections as
// index triples.
void writeWindow(JsonText& json, const FitWindow& w, const diffraction::ReflectionList& list) {
  json.open('{');
  json.key("from_deg").number(w.fromDeg);
  json.key("to_deg").number(w.toDeg);
  json.key("background").number(w.background);
  json.key("background_sd").number(w.backgroundSd);
  json.key("slope").number(w.slope);
  json.key("slope_sd").number(w.slopeSd);
  json.key("reflections").open('[');
  for (const std::size_t i : w.reflections) json.element().integer(static_cast<long long>(i));
  json.close(']');
  // The same reflections by their indices, so that a reader needs no look-up.
  json.key("hkl").open('[');
  // An index past any of the three index arrays writes no entry, so hkl can then hold fewer rows
  // than reflections and no longer line up with it by position.
  for (const std::size_t i : w.reflections)
    if (i < list.refh.size() && i < list.refk.size() && i < list.refl.size()) {
      const float hkl[] = {list.refh[i], list.refk[i], list.refl[i]};
      json.element().numbers(std::span<const float>(hkl));
    }
  json.close(']');
  json.close('}');
}

void writeReflections(JsonText& json, const diffraction::ReflectionList& list) {
  // Only reflections with h, k, l and 2θ all present are written: with 10 of each index but 8
  // angles, 8 rows result. Intensity is optional per row, and its key is left out where refint is
  // shorter.
  const std::size_t n =
      std::min({list.refh.size(), list.refk.size(), list.refl.size(), list.reftth.size()});
  json.open('[');
  for (std::size_t i = 0; i < n; ++i) {
    json.element().open('{');
    json.key("h").number(list.refh[i]);
    json.key("k").number(list.refk[i]);
    json.key("l").number(list.refl[i]);
    json.key("two_theta_deg").number(list.reftth[i]);
    if (i < list.refint.size()) json.key("intensity").number(list.refint[i]);
    json.close('}');
  }
  json.close(']');
}

}  // namespace

std::string fitJson(const FitResult& r) {
  JsonText json;
  json.open('{');
  json.key("poles").open('[');
  for (const FittedPole& p : r.poles) writePole(json.element(), p);
  json.close(']');
  json.key("rotation").number(r.rotationDeg);
  json.key("rotation_sd").number(r.rotationSdDeg);
  json.key("scale").number(r.scale);
  json.key("scale_sd").number(r.scaleSd);
  json.key("peak_width_factor").number(r.peakWidthFactor);
  json.key("peak_width_factor_sd").number(r.peakWidthFactorSd);
  json.key("cost").number(r.cost);
  json.key("start_cost").number(r.startCost);
  json.key("reduced_chi_square").number(r.reducedChiSquare);
  json.key("iterations").integer(r.iterations);
  json.key("starts").integer(r.starts);
  json.key("converged").boolean(r.converged);
  json.key("bins").integer(static_cast<long long>(r.bins));
  json.key("windows").open('[');
  for (const FitWindow& w : r.windows) writeWindow(json.element(), w, r.reflections);
  json.close(']');
  // The key is written first, and writeReflections opens the array itself, so no element() call
  // comes between them.
  json.key("reflections");
  writeReflections(json, r.reflections);

  json.key("parameters").open('{');
  json.key("names").open('[');
  for (const std::string& name : r.names) json.element().string(name);
  json.close(']');
  json.key("values").numbers(std::span<const double>(r.values));
  json.key("deviations").numbers(std::span<const double>(r.deviations));
  json.close('}');
  // A row per parameter; a matrix of another size than names² is left empty rather than
  // cut into wrong rows.
  json.key("correlations").open('[');
  const std::size_t n = r.names.size();
  // With 3 names the matrix must hold 9 values, and row 1 is entries 3 to 5 of it, row-major.
  if (r.correlations.size() == n * n)
    for (std::size_t i = 0; i < n; ++i)
      json.element().numbers(std::span<const double>(r.correlations).subspan(i * n, n));
  json.close(']');
  json.close('}');
  return json.finish();
}

}  // namespace velmor::texturefit
