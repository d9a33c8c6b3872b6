// velmor centre: "Calc Beam Center" from points on one Debye ring, starting at the
// configured centre; prints the centre found.
#include "batch/commands.hpp"
#include "batch/session.hpp"
#include "common/numbers.hpp"
#include "imageview/beamcentre.hpp"

namespace velmor::batch {

void centre(const Arguments& args, Io& io) {
  if (!args.operands().empty()) throw UsageError("unexpected operand " + args.operands()[0]);
  if (!args.has("--points")) throw UsageError("missing --points \"X,Y X,Y ...\"");
  const experiment::StartupState start = settings(args, io.dataFolder);
  imageview::RingPoints points;
  for (const std::string& pair : split(args.text("--points"), ' ')) {
    if (pair.empty()) continue;
    const std::vector<std::string> xy = split(pair, ',');
    if (xy.size() != 2) throw UsageError("--points takes X,Y pairs, not '" + pair + "'");
    const auto x = static_cast<float>(strictNumber(xy[0], "--points"));
    const auto y = static_cast<float>(strictNumber(xy[1], "--points"));
    if (!points.add(x, y))
      throw UsageError("--points takes at most " + std::to_string(imageview::maxRingPoints) +
                       " points");
  }
  if (points.nring <= 2) throw UsageError("--points needs at least 3 points on the ring");
  const imageview::Centre found = imageview::searchCentre(points, start.rec);
  io.out << generalText(found.x) << ' ' << generalText(found.y) << '\n';
}

}  // namespace velmor::batch
