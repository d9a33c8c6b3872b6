#include "crystal/cellcommit.hpp"

#include "common/error.hpp"
#include "crystal/crystalsystem.hpp"

namespace velmor::crystal {

void checkAtoms(const WorkingCopy& edit) {
  if (edit.atomCount() == 0) throw Error(noAtomsRefusal);
}

void checkGroup(std::int32_t group) {
  if (!crystalSystem(group)) throw Error(groupRange);
}

Crystal crystalFromWorkingCopy(const WorkingCopy& edit) {
  Crystal c;
  c.cellsg = edit.editsg;
  c.cella = edit.edita;
  c.cellb = edit.editb;
  c.cellc = edit.editc;
  c.cellalpha = edit.editalpha;
  c.cellbeta = edit.editbeta;
  c.cellgamma = edit.editgamma;
  for (std::int32_t r = 0; r < edit.editcap(); ++r)
    if (!edit.rowEmpty(r)) c.addAtom(edit.row(r));
  return c;
}

ExpandedCell expandWithSymmetryFile(const Crystal& crystal, const std::string& symmetryFile,
                                    std::int32_t group, const RadiiTable& radii) {
  ExpandedCell cell;
  cell.generators = readGenerators(symmetryFile, group);
  cell.full = expandCell(crystal, cell.generators, radii);
  return cell;
}

}  // namespace velmor::crystal
