// All gemmi use of the workbench is here: its headers are heavy and stay out of ours.
#include "crystal/ciffile.hpp"

#include <gemmi/cif.hpp>
#include <gemmi/elem.hpp>
#include <gemmi/numb.hpp>
#include <gemmi/symmetry.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "common/textfile.hpp"

namespace velmor::crystal {
namespace {

// gemmi 0.5's Hall parser adds a rotation's screw translation along its principal axis even
// where the symbol leaves that axis unset (a subscript on a diagonal or implicit diagonal
// axis), writing outside its translation. Such symbols are refused before it sees them,
// with its own rules for the implicit axes.
bool hallScrewsHaveAxes(const std::string& hall) {
  std::istringstream in(hall.substr(0, hall.find('(')));
  std::string token;
  in >> token;  // the lattice
  int position = 0, previous = 0;
  while (in >> token) {
    std::size_t i = token[0] == '-' ? 1 : 0;
    if (i >= token.size() || !std::isdigit(static_cast<unsigned char>(token[i]))) return true;
    const int order = token[i] - '0';
    ++position;
    bool screw = false, principal = false, diagonal = false;
    for (++i; i < token.size(); ++i) {
      const char c = token[i];
      screw |= std::isdigit(static_cast<unsigned char>(c)) != 0;
      principal |= c == 'x' || c == 'y' || c == 'z';
      diagonal |= c == '\'' || c == '"' || c == '*';
    }
    if (!principal && !diagonal)
      principal =
          position == 1 || (position == 2 && order == 2 && (previous == 2 || previous == 4));
    if (screw && !principal) return false;
    previous = order;
  }
  return true;
}

namespace cif = gemmi::cif;
using Matrix = std::array<std::array<double, 3>, 3>;

constexpr double degree = 3.14159265358979323846 / 180;
const double bPerU = 8 * 3.14159265358979323846 * 3.14159265358979323846;

cif::Document parse(const std::string& path) {
  const std::string bytes = readWholeFile(path, tableFileLimit);
  try {
    return cif::read_memory(bytes.data(), bytes.size(), path.c_str());
  } catch (const std::exception& e) {
    throw Error(std::string("Not a readable CIF: ") + e.what(), path);
  }
}

bool holdsAtoms(const cif::Block& block) {
  return const_cast<cif::Block&>(block).find_values("_atom_site_fract_x").length() > 0;
}

// Errors of one block name the file, the block and the item.
struct Where {
  const std::string& path;
  const std::string& block;
  [[noreturn]] void fail(const std::string& item, const std::string& what) const {
    throw Error("data block \"" + block + "\", " + item + ": " + what, path);
  }
};

const std::string* value(cif::Block& block, std::initializer_list<const char*> tags) {
  for (const char* tag : tags)
    if (const std::string* v = block.find_value(tag); v && !cif::is_null(*v)) return v;
  return nullptr;
}

double number(const std::string& text, const Where& at, const std::string& item) {
  const double v = cif::as_number(text);
  if (!std::isfinite(v)) at.fail(item, "\"" + text + "\" is not a number");
  return v;
}

Matrix basis(double a, double b, double c, double alpha, double beta, double gamma) {
  // Columns a, b, c with a along x and b in the xy plane.
  const double ca = std::cos(alpha * degree), cb = std::cos(beta * degree);
  const double cg = std::cos(gamma * degree), sg = std::sin(gamma * degree);
  const double cy = (ca - cb * cg) / sg;
  const double cz = std::sqrt(std::max(0.0, 1 - cb * cb - cy * cy));
  return {{{a, b * cg, c * cb}, {0, b * sg, c * cy}, {0, 0, c * cz}}};
}

// Ueq = ⅓ Σ Uij a*i a*j (ai·aj).
double equivalentU(const std::array<double, 6>& u, const Crystal& c) {
  const Matrix m = basis(c.cella, c.cellb, c.cellc, c.cellalpha, c.cellbeta, c.cellgamma);
  Matrix g{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) g[i][j] += m[k][i] * m[k][j];
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  const std::array<double, 3> star = {std::sqrt((g[1][1] * g[2][2] - g[1][2] * g[2][1]) / det),
                                      std::sqrt((g[0][0] * g[2][2] - g[0][2] * g[2][0]) / det),
                                      std::sqrt((g[0][0] * g[1][1] - g[0][1] * g[1][0]) / det)};
  const double uij[3][3] = {{u[0], u[3], u[4]}, {u[3], u[1], u[5]}, {u[4], u[5], u[2]}};
  double sum = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) sum += uij[i][j] * star[i] * star[j] * g[i][j];
  return sum / 3;
}

// The element and charge of a type symbol: "Fe", "Fe3+", "O2-", "O-2", "Cl-", "Fe1" (a
// label). The charged form is returned as the scattering table spells ions, "O2-".
struct TypeSymbol {
  gemmi::El element = gemmi::El::X;
  std::string ion;  // empty for a neutral atom
};

TypeSymbol typeSymbol(const std::string& text) {
  TypeSymbol out;
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return out;
  const std::size_t len =
      text.size() > 1 && std::isalpha(static_cast<unsigned char>(text[1])) ? 2 : 1;
  out.element = gemmi::find_element(text.substr(0, len).c_str());
  if (out.element == gemmi::El::X) {
    // "Cu1" style labels of two letters whose pair is no element, e.g. "Ob": take one.
    out.element = gemmi::find_element(text.substr(0, 1).c_str());
    if (out.element == gemmi::El::X || len == 2) return {};
  }
  const std::string rest = text.substr(len);
  int charge = 0;
  char sign = 0;
  if (rest.size() == 1 && (rest[0] == '+' || rest[0] == '-')) {
    charge = 1, sign = rest[0];
  } else if (rest.size() == 2 && std::isdigit(static_cast<unsigned char>(rest[0])) &&
             (rest[1] == '+' || rest[1] == '-')) {
    charge = rest[0] - '0', sign = rest[1];
  } else if (rest.size() == 2 && std::isdigit(static_cast<unsigned char>(rest[1])) &&
             (rest[0] == '+' || rest[0] == '-')) {
    charge = rest[1] - '0', sign = rest[0];
  }
  if (charge > 0)
    out.ion = std::string(gemmi::element_name(out.element)) + std::to_string(charge) + sign;
  return out;
}

std::string lowered(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// The group as the file gives it: the table entry of its setting and its operations.
struct FileGroup {
  const gemmi::SpaceGroup* entry = nullptr;
  gemmi::GroupOps ops;
  std::string item;     // the item the group came from
  std::string assumed;  // what the file left open, said in the note
};

FileGroup fileGroup(cif::Block& block, const Crystal& c, const Where& at) {
  FileGroup out;
  for (const char* tag : {"_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"}) {
    cif::Column column = block.find_values(tag);
    if (column.length() == 0) continue;
    out.item = tag;
    std::vector<gemmi::Op> ops;
    for (int i = 0; i < column.length(); ++i) {
      const std::string triplet = cif::as_string(column[i]);
      try {
        ops.push_back(gemmi::parse_triplet(triplet));
      } catch (const std::exception&) {
        at.fail(tag, "\"" + triplet + "\" is not an operation");
      }
    }
    out.ops = gemmi::split_centering_vectors(ops);
    out.entry = gemmi::find_spacegroup_by_ops(out.ops);
    if (!out.entry) at.fail(tag, "the operations match no setting of any space group");
    return out;
  }
  if (const std::string* hall =
          value(block, {"_space_group_name_Hall", "_symmetry_space_group_name_Hall"})) {
    out.item = "the Hall symbol";
    if (!hallScrewsHaveAxes(cif::as_string(*hall)))
      at.fail(out.item, "\"" + cif::as_string(*hall) + "\" cannot be read");
    try {
      out.ops = gemmi::symops_from_hall(cif::as_string(*hall).c_str());
    } catch (const std::exception&) {
      at.fail(out.item, "\"" + cif::as_string(*hall) + "\" cannot be read");
    }
    out.entry = gemmi::find_spacegroup_by_ops(out.ops);
    if (!out.entry)
      at.fail(out.item, "\"" + cif::as_string(*hall) + "\" is no setting of any space group");
    return out;
  }
  if (const std::string* hm =
          value(block, {"_space_group_name_H-M_alt", "_symmetry_space_group_name_H-M"})) {
    out.item = "the Hermann-Mauguin symbol";
    const std::string name = cif::as_string(*hm);
    out.entry = gemmi::find_spacegroup_by_name(name, c.cellalpha, c.cellgamma);
    if (!out.entry) at.fail(out.item, "\"" + name + "\" is no space group");
    // A symbol alone does not tell the origin; the symmetry files' choice 2 is taken.
    if (out.entry->ext == '1' && name.find(':') == std::string::npos) {
      ++out.entry;  // gemmi's table lists origin choice 2 right after 1
      out.assumed = "The CIF names no origin choice: origin choice 2 is taken";
    }
    out.ops = out.entry->operations();
    return out;
  }
  if (const std::string* n =
          value(block, {"_space_group_IT_number", "_symmetry_Int_Tables_number"})) {
    out.item = "the space-group number";
    const double v = number(*n, at, out.item);
    if (!(v >= 1 && v <= 230 && v == std::floor(v)))
      at.fail(out.item, "\"" + *n + "\" is not a space group from 1 to 230");
    out.entry = &gemmi::get_spacegroup_reference_setting(static_cast<int>(v));
    out.ops = out.entry->operations();
    return out;
  }
  at.fail("the space group", "no operations, Hall or Hermann-Mauguin symbol or number");
}

Matrix matrixOf(const gemmi::Op& op) {
  Matrix m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = static_cast<double>(op.rot[i][j]) / gemmi::Op::DEN;
  return m;
}

struct Lattice {
  float a, b, c, alpha, beta, gamma;  // Å, degrees
};

// The cell whose fractional coordinates are x' = P x + p: its basis is A P⁻¹.
Lattice transformedLattice(const Crystal& c, const gemmi::Op& cob) {
  const Matrix a = basis(c.cella, c.cellb, c.cellc, c.cellalpha, c.cellbeta, c.cellgamma);
  const Matrix inv = matrixOf(cob.inverse());
  Matrix n{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) n[i][j] += a[i][k] * inv[k][j];
  std::array<double, 3> len{};
  for (int j = 0; j < 3; ++j)
    len[j] = std::sqrt(n[0][j] * n[0][j] + n[1][j] * n[1][j] + n[2][j] * n[2][j]);
  const auto angle = [&](int p, int q) {
    const double dot = n[0][p] * n[0][q] + n[1][p] * n[1][q] + n[2][p] * n[2][q];
    return static_cast<float>(std::acos(dot / (len[p] * len[q])) / degree);
  };
  return {static_cast<float>(len[0]),
          static_cast<float>(len[1]),
          static_cast<float>(len[2]),
          angle(1, 2),
          angle(0, 2),
          angle(0, 1)};
}

// Brings the crystal into the group's reference setting; returns the note, empty when it
// was there already.
std::string intoReferenceSetting(Crystal& c, const FileGroup& group, const Where& at) {
  c.cellsg = group.entry->number;
  const gemmi::SpaceGroup& ref = gemmi::get_spacegroup_reference_setting(group.entry->number);
  const gemmi::GroupOps target = ref.operations();
  if (group.ops.is_same_as(target)) return {};
  const gemmi::Op basisop = group.entry->basisop();
  std::optional<gemmi::Op> cob;
  for (const gemmi::Op& candidate : {basisop, basisop.inverse()}) {
    if (candidate.det_rot() <= 0) continue;
    gemmi::GroupOps moved = group.ops;
    moved.change_basis_forward(candidate);
    if (moved.is_same_as(target)) {
      cob = candidate;
      break;
    }
  }
  if (!cob)
    at.fail(group.item, "the operations match no setting of space group " +
                            std::to_string(group.entry->number));
  Lattice lattice = transformedLattice(c, *cob);
  // A monoclinic cell is given its obtuse angle: a further twofold turn about c, where it
  // keeps the operations, flips β to 180° − β.
  if (c.cellsg >= 3 && c.cellsg <= 15 && lattice.beta < 90) {
    const gemmi::Op turned = gemmi::parse_triplet("-x,-y,z").combine(*cob);
    gemmi::GroupOps moved = group.ops;
    moved.change_basis_forward(turned);
    if (moved.is_same_as(target)) {
      cob = turned;
      lattice = transformedLattice(c, *cob);
    }
  }
  c.cella = lattice.a, c.cellb = lattice.b, c.cellc = lattice.c;
  c.cellalpha = lattice.alpha, c.cellbeta = lattice.beta, c.cellgamma = lattice.gamma;
  for (std::int32_t k = 0; k < c.nasu(); ++k) {
    const auto x = cob->apply_to_xyz({c.asux[k], c.asuy[k], c.asuz[k]});
    c.asux[k] = static_cast<float>(x[0] - std::floor(x[0]));
    c.asuy[k] = static_cast<float>(x[1] - std::floor(x[1]));
    c.asuz[k] = static_cast<float>(x[2] - std::floor(x[2]));
  }
  return "The CIF's setting " + group.entry->xhm() + " was transformed (" + cob->triplet() +
         ") into the setting " + ref.xhm() + " of the symmetry files";
}

void readCell(cif::Block& block, Crystal& c, const Where& at) {
  const char* tags[] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                        "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  float* fields[] = {&c.cella, &c.cellb, &c.cellc, &c.cellalpha, &c.cellbeta, &c.cellgamma};
  for (int i = 0; i < 6; ++i) {
    const std::string* v = value(block, {tags[i]});
    if (!v) at.fail(tags[i], "the cell is missing");
    const double x = number(*v, at, tags[i]);
    if (!(x > 0) || (i >= 3 && !(x < 180))) at.fail(tags[i], "\"" + *v + "\" is out of range");
    *fields[i] = static_cast<float>(x);
  }
}

void readAtoms(cif::Block& block, Crystal& c, const SymbolInTable& inTable, const Where& at) {
  enum { label, symbol, x, y, z, occ, uiso, biso };
  cif::Table sites =
      block.find("_atom_site_", {"label", "?type_symbol", "fract_x", "fract_y", "fract_z",
                                 "?occupancy", "?U_iso_or_equiv", "?B_iso_or_equiv"});
  if (!sites.ok() || sites.length() == 0) at.fail("_atom_site_fract_x", "no atoms");
  cif::Table aniso =
      block.find("_atom_site_aniso_", {"label", "U_11", "U_22", "U_33", "U_12", "U_13", "U_23"});
  for (auto row : sites) {
    const std::string name = row.str(label);
    const std::string item = "atom \"" + name + "\"";
    const std::string typeText = row.has2(symbol) ? row.str(symbol) : name;
    const TypeSymbol type = typeSymbol(typeText);
    if (type.element == gemmi::El::X) at.fail(item, "\"" + typeText + "\" is not an element");
    AsuAtom atom;
    atom.zn = static_cast<std::int16_t>(gemmi::Element(type.element).atomic_number());
    atom.sym = !type.ion.empty() && inTable && inTable(type.ion)
                   ? type.ion
                   : std::string(gemmi::element_name(type.element));
    float* xyz[] = {&atom.x, &atom.y, &atom.z};
    const char* coordinate[] = {"_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"};
    for (int i = 0; i < 3; ++i)
      *xyz[i] = static_cast<float>(number(row[x + i], at, item + " " + coordinate[i]));
    if (row.has2(occ)) {
      const double o = number(row[occ], at, item + " _atom_site_occupancy");
      if (!(o >= 0 && o <= 1))
        at.fail(item + " _atom_site_occupancy", "\"" + row[occ] + "\" is outside 0 to 1");
      atom.occ = static_cast<float>(o);
    }
    double u = 0;
    if (row.has2(uiso)) {
      u = number(row[uiso], at, item + " _atom_site_U_iso_or_equiv");
    } else if (row.has2(biso)) {
      u = number(row[biso], at, item + " _atom_site_B_iso_or_equiv") / bPerU;
    } else if (aniso.ok()) {
      for (auto arow : aniso) {
        if (arow.str(0) != name) continue;
        std::array<double, 6> uij{};
        for (int i = 0; i < 6; ++i)
          uij[static_cast<std::size_t>(i)] = number(arow[i + 1], at, item + " _atom_site_aniso_U");
        u = equivalentU(uij, c);
      }
    }
    atom.biso = static_cast<float>(bPerU * u);
    c.addAtom(atom);
  }
}

std::string shortest(float v) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

}  // namespace

bool isCifPath(const std::string& path) {
  return path.size() >= 4 && lowered(path.substr(path.size() - 4)) == ".cif";
}

std::vector<std::string> cifBlocks(const std::string& path) {
  const cif::Document doc = parse(path);
  std::vector<std::string> names;
  for (const cif::Block& block : doc.blocks)
    if (holdsAtoms(block)) names.push_back(block.name);
  return names;
}

CifCrystal readCifFile(const std::string& path, const std::string& blockName,
                       const SymbolInTable& inTable) {
  cif::Document doc = parse(path);
  cif::Block* block = nullptr;
  if (blockName.empty()) {
    std::vector<std::string> names;
    for (cif::Block& b : doc.blocks)
      if (holdsAtoms(b)) {
        names.push_back(b.name);
        if (!block) block = &b;
      }
    if (names.empty()) throw Error("No data block holds atom sites (_atom_site_fract_x)", path);
    if (names.size() > 1) {
      std::string list;
      for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
      throw Error("The file holds several data blocks with atoms (" + list + "): name one", path);
    }
  } else {
    block = doc.find_block(blockName);
    if (!block) throw Error("There is no data block \"" + blockName + "\"", path);
  }
  CifCrystal out;
  out.block = block->name;
  const Where at{path, out.block};
  try {
    readCell(*block, out.crystal, at);
    readAtoms(*block, out.crystal, inTable, at);
    const FileGroup group = fileGroup(*block, out.crystal, at);
    out.note = intoReferenceSetting(out.crystal, group, at);
    if (!group.assumed.empty())
      out.note = group.assumed + (out.note.empty() ? "" : ". ") + out.note;
  } catch (const Error&) {
    throw;
  } catch (const std::exception& e) {
    // gemmi's own refusals of what it was handed.
    at.fail("the space group", e.what());
  }
  return out;
}

std::string cifText(const Crystal& c) {
  std::string t = "data_crystal\n";
  const auto pair = [&](const std::string& tag, const std::string& v) {
    t += tag + " " + v + "\n";
  };
  pair("_cell_length_a", shortest(c.cella));
  pair("_cell_length_b", shortest(c.cellb));
  pair("_cell_length_c", shortest(c.cellc));
  pair("_cell_angle_alpha", shortest(c.cellalpha));
  pair("_cell_angle_beta", shortest(c.cellbeta));
  pair("_cell_angle_gamma", shortest(c.cellgamma));
  pair("_space_group_IT_number", std::to_string(c.cellsg));
  if (c.cellsg >= 1 && c.cellsg <= 230) {
    const gemmi::SpaceGroup& sg = gemmi::get_spacegroup_reference_setting(c.cellsg);
    pair("_space_group_name_H-M_alt", "'" + sg.xhm() + "'");
    pair("_space_group_name_Hall", "'" + std::string(sg.hall) + "'");
    t += "loop_\n_space_group_symop_operation_xyz\n";
    for (const gemmi::Op& op : sg.operations()) t += "'" + op.triplet() + "'\n";
  }
  t += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
       "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
       "_atom_site_B_iso_or_equiv\n";
  for (std::int32_t k = 0; k < c.nasu(); ++k) {
    const AsuAtom a = c.atom(k);
    std::string letters;
    for (char ch : a.sym)
      if (std::isalpha(static_cast<unsigned char>(ch))) letters += ch;
    t += (letters.empty() ? "X" : letters) + std::to_string(k + 1) + " " +
         (a.sym.empty() ? "?" : a.sym) + " " + shortest(a.x) + " " + shortest(a.y) + " " +
         shortest(a.z) + " " + shortest(a.occ) + " " + shortest(a.biso) + "\n";
  }
  return t;
}

void writeCifFile(const Crystal& crystal, const std::string& path) {
  writeFileAtomically(path, cifText(crystal));
}

}  // namespace velmor::crystal
