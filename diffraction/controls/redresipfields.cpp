#include "diffraction/controls/redresipfields.hpp"

#include <utility>

#include "common/numbers.hpp"

namespace velmor::diffraction {

void setTxtbri(Redresip& w, RedresipFields& fields, std::string text) {
  w.bri = static_cast<float>(numericValue(text));
  fields.txtbri = std::move(text);
}

void setTxtcrsz(Redresip& w, RedresipFields& fields, std::string text) {
  w.crsz = static_cast<float>(numericValue(text));
  fields.txtcrsz = std::move(text);
}

}  // namespace velmor::diffraction
