"""Atomic tables: scattering-factor coefficients, atomic masses and radii.

f_d_atm.dat  the four-Gaussian X-ray scattering-factor coefficients of International
             Tables for Crystallography Vol. C (1992), table 6.1.1.4, as cctbx holds them
             (table "it1992"): every element H..Cf and every ion the table lists. A block
             is a line with the symbol alone, then a1,b1,a2,b2,a3,b3,a4,b4,c on one line.
mass_atm.dat standard atomic weights from gemmi, one "symbol,mass" pair per line, for the
             same elements; each ion carries its element's mass so that a cell written
             with ionic symbols still gets its density.
atomic_radi.dat  99 records "Z,symbol,name,radius,pm" for Z 1..99: gemmi's covalent
             radius in picometres (radius / 400 is the drawn radius in angstrom), the
             element name from cctbx. The reader takes exactly 99 records from the top, so
             the generated-by line stands after them.
"""

import re

import gemmi
from cctbx.eltbx import tiny_pse, xray_scattering

# Labels of the table that are neither an element nor an ion (isotropic H, valence C, Si).
NOT_A_SPECIES = {"Hiso", "Cval", "Sival"}
SPECIES = re.compile(r"^([A-Z][a-z]?)(\d[+-])?$")


def number(value):
    """A float32 value of the tables as its shortest faithful decimal text."""
    return "%.7g" % value


def scattering_species():
    """(symbol, element symbol, [a1, b1, ..., a4, b4, c]) in the table's order."""
    species = []
    for entry in xray_scattering.it1992_iterator():
        label = entry.label()
        if label in NOT_A_SPECIES:
            continue
        match = SPECIES.match(label)
        if not match:
            raise SystemExit("unexpected label in it1992: %r" % label)
        gaussians = entry.fetch()
        coefficients = []
        for a, b in zip(gaussians.array_of_a(), gaussians.array_of_b()):
            coefficients += [a, b]
        coefficients.append(gaussians.c())
        species.append((label, match.group(1), coefficients))
    return species


def check_against_gemmi(species):
    """The neutral atoms must agree with gemmi's copy of the same table."""
    for label, element, coefficients in species:
        if label != element:
            continue
        it92 = gemmi.Element(element).it92
        expected = []
        for a, b in zip(it92.a, it92.b):
            expected += [a, b]
        expected.append(it92.c)
        for mine, theirs in zip(coefficients, expected):
            if abs(mine - theirs) > 1e-5 * max(1.0, abs(theirs)):
                raise SystemExit("%s: cctbx and gemmi disagree (%g, %g)" % (label, mine, theirs))


def scattering_lines(species):
    lines = []
    for label, _, coefficients in species:
        lines.append(label)
        lines.append(",".join(number(value) for value in coefficients))
    return lines


def mass_lines(species):
    return ["%s,%s" % (label, number(gemmi.Element(element).weight))
            for label, element, _ in species]


def radius_lines():
    lines = []
    for z in range(1, 100):
        element = gemmi.Element(z)
        name = tiny_pse.table(z).name().capitalize()
        radius_pm = round(element.covalent_r * 100)
        lines.append("%d,%s,%s,%d,pm" % (z, element.name, name, radius_pm))
    return lines


def write_all(folder, header, write_lines):
    species = scattering_species()
    check_against_gemmi(species)
    elements = [label for label, element, _ in species if label == element]
    if elements != [gemmi.Element(z).name for z in range(1, 99)]:
        raise SystemExit("it1992 does not list exactly the elements H..Cf")
    write_lines(folder / "f_d_atm.dat", [header, "symbol line, then a1,b1,a2,b2,a3,b3,a4,b4,c"]
                + scattering_lines(species))
    write_lines(folder / "mass_atm.dat", [header] + mass_lines(species))
    write_lines(folder / "atomic_radi.dat", radius_lines() + [header])
    return len(species)
