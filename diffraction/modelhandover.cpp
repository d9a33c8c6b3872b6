#include "diffraction/modelhandover.hpp"

#include <cstring>
#include <string_view>

#include "common/numbers.hpp"

namespace velmor::diffraction {

Image asTextValues(const Image& image) {
  Image out = image;
  // Model images repeat values (zeros outside the disc, one value along a ring), so the
  // last conversion is kept.
  float last = 0, lastRead = 0;
  bool known = false;
  for (float& p : out.pixels()) {
    if (!known || std::memcmp(&p, &last, sizeof p) != 0) {
      char text[leadingBlankLongest];
      last = p;
      lastRead = float(numericValue(std::string_view(text, writeLeadingBlankText(p, text))));
      known = true;
    }
    p = lastRead;
  }
  return out;
}

void handOverModel(const Image& image, const std::string& path, imageview::ModelReceiver& model,
                   experiment::SharedSettings& shared, platform::Canvas& strip) {
  model.showModel(asTextValues(image), path);
  shared.l = -1;
  strip.clear();
}

}  // namespace velmor::diffraction
