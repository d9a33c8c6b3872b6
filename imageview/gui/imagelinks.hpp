// What an image window reaches of the rest of the workbench: the experiment record and
// shared settings of the main window, its screen (dialogs, caption, progress strip), and
// the profile window that cuts and integrations hand their profiles to.
#pragma once

#include <functional>
#include <string>

#include "experiment/experiment.hpp"
#include "platform/screen.hpp"
#include "profile/profilereceiver.hpp"

namespace velmor::imageview {

struct ImageLinks {
  experiment::Experiment& rec;
  experiment::SharedSettings& shared;
  platform::Screen screen;
  profile::ProfileReceiver& cut1d;
  // cut1d.angmax (degrees): where the readout leaves 2θ when its strip is too small.
  std::function<void(float)> setAngmax;
  // configwin.txtxc and txtyc: the new beam centre's texts (Hybrid only).
  std::function<void(const std::string& xc, const std::string& yc)> setCentreTexts;
};

}  // namespace velmor::imageview
