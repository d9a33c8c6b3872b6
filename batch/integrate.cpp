// velmor integrate IMAGE: "Integrate" (or "Integrate / Rad") of the experimental image,
// the ring sums around the beam centre as .xy.
#include <cmath>

#include "batch/commands.hpp"
#include "batch/imagefile.hpp"
#include "batch/outputs.hpp"
#include "batch/xyfile.hpp"
#include "common/error.hpp"
#include "common/numbers.hpp"
#include "imageview/cuts.hpp"

namespace velmor::batch {
namespace {

// Keeps the integration's points as the profile window receives them.
class Collected : public profile::ProfileReceiver {
 public:
  void arnew(float) override {
    twoTheta.clear();
    value.clear();
  }
  void arnewmod(float) override {}
  void asng(float, float yval, float xin) override {
    twoTheta.push_back(static_cast<float>(static_cast<double>(xin) * 180 / M_PI));
    value.push_back(yval);
  }
  void asngmod(float, float, float) override {}
  void asngend(const std::string&) override {}
  std::string imgpnt() const override { return "itr"; }

  std::vector<float> twoTheta, value;
};

}  // namespace

void integrate(const Arguments& args, Io& io) {
  const std::string& image = args.operand("IMAGE");
  const std::string target = args.text("-o", "integration.xy");
  const bool perRadius = args.has("--per-radius");
  Session session(args, io.dataFolder);
  imageview::ImageWindow window = loadExperiment(image, args, session);
  platform::Screen screen = session.screen.screen();
  Collected profile;
  if (!imageview::integrate(window, session.rec(), !perRadius, profile, screen))
    throw Error(session.screen.dialogs.last("No integration"), image);

  const std::vector<std::string> comments = {
      std::string("Velmor azimuthal integration") +
          (perRadius ? ", each ring sum divided by its radius" : ""),
      "image: " + image,
      geometryComment(session.rec()),
  };
  Outputs outputs;
  outputs.stage(target, xyText(comments, profile.twoTheta, profile.value));
  outputs.commit();
  printWarnings(session.screen.dialogs, io.err);
}

}  // namespace velmor::batch
