// "Integrate" and "Integrate / Rad" of the Hybrid window: the integration with its
// caption and strip, the profile handed to the profile window.
#include "common/numbers.hpp"
#include "imageview/cuts.hpp"
#include "imageview/integration.hpp"
#include "platform/progress.hpp"

namespace velmor::imageview {

bool integrate(ImageWindow& window, const experiment::Experiment& rec, bool lin,
               profile::ProfileReceiver& cut1d, platform::Screen& screen) {
  if (!window.ldd) {
    screen.dialogs.message("no data loaded");
    return false;
  }
  window.lin = lin;
  const int n = integrationBins(window.patrn, rec);
  window.cut.assign(static_cast<std::size_t>(n), 0.0f);
  cut1d.arnew(static_cast<float>(n));

  platform::startProgress(screen.progress, 0.0, 1.0);
  IntegrationProfile profile;
  {
    platform::CaptionGuard caption(screen.status);
    // A box from the last step on, from blue to red as the rows go by.
    double previous = 0.0;
    const Progress progress([&](const ProgressStep& step) {
      const double done = step.done;
      screen.status.setCaption(platform::progressCaption(std::string(step.caption), 100.0 * done));
      platform::showProgress(
          screen.progress, previous, done,
          platform::rgb(nearestInt(255.0 * done), 0, nearestInt(255.0 - 255.0 * done)));
      previous = done;
      return true;
    });
    profile = integrateRings(window.patrn, rec, {.perRadius = !lin}, progress);
  }
  window.cut = profile.value;
  for (int pos = 1; pos <= n; ++pos)
    cut1d.asng(static_cast<float>(pos), profile.value[pos - 1], profile.twoTheta[pos - 1]);
  window.cutkind = "itr";
  cut1d.asngend("itr");
  screen.progress.clear();
  return true;
}

}  // namespace velmor::imageview
