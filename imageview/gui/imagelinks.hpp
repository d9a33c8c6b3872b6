// What an image window reaches of the rest of the workbench: the workbench model (the
// experiment record, shared settings and images) with its signals, the main window's
// screen (dialogs, caption, progress strip), and the profile window that cuts and
// integrations hand their profiles to.
#pragma once

#include <functional>

#include "platform/screen.hpp"
#include "profile/profilereceiver.hpp"
#include "workbench/qt/workbenchsignals.hpp"

namespace velmor::imageview {

struct ImageLinks {
  workbench::WorkbenchSignals& bench;
  platform::Screen screen;
  profile::ProfileReceiver& cut1d;
  // cut1d.angmax (degrees): where the readout leaves 2θ when its strip is too small.
  std::function<void(float)> setAngmax;
};

}  // namespace velmor::imageview
