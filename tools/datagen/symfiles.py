"""Space-group symmetry files g1.sym ... g230.sym from gemmi's space-group table.

Each file holds one block: a header line with the "(num)=" marker, a line with the
Hermann-Mauguin and Hall symbols, then three lines per operation (the matrix row by row,
the translation, the operation as a coordinate triplet for the reader's eye) and an end
line. The workbench applies each listed operation once and never multiplies them, so the
block lists the whole general position, centring translations included.

Setting: gemmi's reference setting, which is the International Tables standard one
(unique axis b and cell choice 1 for monoclinic groups, origin choice 2 where a group has
two, hexagonal axes for rhombohedral groups).
"""

import gemmi

# Operations in gemmi are integers over this denominator.
DEN = gemmi.Op.DEN


def decimal(numerator):
    """A fraction numerator/DEN as a decimal text: 0.5, 0.25, 0.3333333, -1, 0."""
    if numerator % DEN == 0:
        return str(numerator // DEN)
    return "%.7g" % (numerator / DEN)


def operations(group):
    """All operations of the general position, translations brought into [0, 1): the
    operations without centring first, then each centred copy of them."""
    ops = group.operations()
    result = []
    for centring in ops.cen_ops:
        for op in ops.sym_ops:
            result.append(op.translated(centring).wrap())
    return result


def block_lines(number, group):
    ops = operations(group)
    lines = ["Space group (num)= %d" % number,
             "%s  (Hall %s), %d operations" % (group.xhm(), group.hall.strip(), len(ops))]
    for index, op in enumerate(ops, start=1):
        matrix = [decimal(value) for row in op.rot for value in row]
        lines.append("[" + ",".join(matrix) + "]")
        lines.append("[" + ",".join(decimal(value) for value in op.tran) + "]")
        lines.append("op %d: %s" % (index, op.triplet()))
    lines.append("End of group %d" % number)
    return lines


def write_all(folder, header, write_lines):
    """Writes g1.sym ... g230.sym; returns {number: operation count}."""
    counts = {}
    for number in range(1, 231):
        group = gemmi.get_spacegroup_reference_setting(number)
        lines = block_lines(number, group)
        counts[number] = (len(lines) - 3) // 3
        if counts[number] != len(group.operations()):
            raise SystemExit("group %d: %d operations written, order %d"
                             % (number, counts[number], len(group.operations())))
        write_lines(folder / ("g%d.sym" % number), [header] + lines)
    return counts
