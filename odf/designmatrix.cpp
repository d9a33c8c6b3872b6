#include "odf/designmatrix.hpp"

#include <algorithm>

#include "azimuthal/splittable.hpp"

namespace velmor::odf {
namespace {

// Rows per block: the unit of sharing that fixes the order of the sums.
constexpr std::size_t blockRows = 256;
// Entries per thread below which one thread does it all.
constexpr std::size_t entriesPerThread = 1 << 16;

}  // namespace

DesignMatrix::DesignMatrix(std::size_t rows, std::size_t columns, const RowBuilder& build,
                           int threads)
    : threads_(threads), columns_(columns) {
  const std::size_t blockCount = (rows + blockRows - 1) / blockRows;
  struct Block {
    std::vector<std::size_t> rowLength;
    std::vector<std::uint32_t> column;
    std::vector<double> value;
  };
  std::vector<Block> parts(blockCount);
  const std::size_t parallel = threadsFor(rows * 64);
  azimuthal::runParts(parallel, [&](std::size_t thread) {
    RowSink sink(columns);
    std::vector<double>& dense = sink.dense_;
    std::vector<std::uint32_t>& touched = sink.touched_;
    for (std::size_t b = blockCount * thread / parallel; b < blockCount * (thread + 1) / parallel;
         ++b) {
      Block& block = parts[b];
      for (std::size_t i = b * blockRows; i < std::min(rows, (b + 1) * blockRows); ++i) {
        build(i, sink);
        std::sort(touched.begin(), touched.end());
        std::size_t kept = 0;
        for (const std::uint32_t j : touched) {
          if (dense[j] > 0) {
            block.column.push_back(j);
            block.value.push_back(dense[j]);
            ++kept;
          }
          dense[j] = 0;
        }
        touched.clear();
        block.rowLength.push_back(kept);
      }
    }
  });
  rowStart_.assign(1, 0);
  for (const Block& block : parts) {
    for (const std::size_t n : block.rowLength) rowStart_.push_back(rowStart_.back() + n);
    column_.insert(column_.end(), block.column.begin(), block.column.end());
    value_.insert(value_.end(), block.value.begin(), block.value.end());
  }
}

std::size_t DesignMatrix::threadsFor(std::size_t items) const {
  return threads_ > 0 ? std::size_t(threads_) : azimuthal::threadsFor(items, entriesPerThread);
}

std::size_t DesignMatrix::blocks() const {
  return (rows() + blockRows - 1) / blockRows;
}

void DesignMatrix::multiply(const std::vector<double>& x, std::vector<double>& y) const {
  const std::size_t n = rows();
  y.assign(n, 0.0);
  const std::size_t threads = threadsFor(entries());
  azimuthal::runParts(threads, [&](std::size_t part) {
    for (std::size_t i = n * part / threads; i < n * (part + 1) / threads; ++i) {
      double sum = 0;
      for (std::size_t e = rowStart_[i]; e < rowStart_[i + 1]; ++e)
        sum += value_[e] * x[column_[e]];
      y[i] = sum;
    }
  });
}

template <typename Term>
void DesignMatrix::transposedInBlocks(Term&& term, std::vector<double>& out) const {
  const std::size_t blockCount = blocks();
  std::vector<std::vector<double>> partial(blockCount);
  const std::size_t threads = threadsFor(entries());
  azimuthal::runParts(threads, [&](std::size_t thread) {
    for (std::size_t b = blockCount * thread / threads; b < blockCount * (thread + 1) / threads;
         ++b) {
      std::vector<double>& sum = partial[b];
      sum.assign(columns_, 0.0);
      for (std::size_t i = b * blockRows; i < std::min(rows(), (b + 1) * blockRows); ++i)
        for (std::size_t e = rowStart_[i]; e < rowStart_[i + 1]; ++e)
          sum[column_[e]] += term(i, value_[e]);
    }
  });
  out.assign(columns_, 0.0);
  for (const std::vector<double>& sum : partial)
    for (std::size_t j = 0; j < columns_; ++j) out[j] += sum[j];
}

void DesignMatrix::multiplyTransposed(const std::vector<double>& y, std::vector<double>& x) const {
  transposedInBlocks([&](std::size_t i, double v) { return v * y[i]; }, x);
}

void DesignMatrix::weightedSquareSums(const std::vector<double>& weight,
                                      std::vector<double>& out) const {
  transposedInBlocks([&](std::size_t i, double v) { return weight[i] * v * v; }, out);
}

}  // namespace velmor::odf
