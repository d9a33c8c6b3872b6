// The fit's design matrix: one row per observation, one column per kernel, the kernel's
// pole-figure value at the observation (compressed rows, zeros left out). Products with it
// and its transpose share the rows between threads in fixed blocks and add the blocks in
// their order, so results do not depend on the number of threads.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace velmor::odf {

// Where a row's contributions are summed: add(column, value) any number of times for a
// column (values above 0).
class RowSink {
 public:
  explicit RowSink(std::size_t columns) : dense_(columns, 0.0) {}
  void add(std::uint32_t column, double value) {
    if (dense_[column] == 0) touched_.push_back(column);
    dense_[column] += value;
  }

 private:
  friend class DesignMatrix;
  std::vector<double> dense_;
  std::vector<std::uint32_t> touched_;
};

class DesignMatrix {
 public:
  // One row's entries into the sink.
  using RowBuilder = std::function<void(std::size_t row, RowSink& sink)>;

  DesignMatrix() = default;
  // threads: 0 for as many as the machine has.
  DesignMatrix(std::size_t rows, std::size_t columns, const RowBuilder& build, int threads = 0);

  std::size_t rows() const { return rowStart_.size() - 1; }
  std::size_t columns() const { return columns_; }
  std::size_t entries() const { return value_.size(); }

  // y = A·x.
  void multiply(const std::vector<double>& x, std::vector<double>& y) const;
  // x = Aᵀ·y.
  void multiplyTransposed(const std::vector<double>& y, std::vector<double>& x) const;
  // out_j = Σ_i weight_i·A_ij².
  void weightedSquareSums(const std::vector<double>& weight, std::vector<double>& out) const;

 private:
  std::size_t blocks() const;
  std::size_t threadsFor(std::size_t items) const;
  template <typename Term>
  void transposedInBlocks(Term&& term, std::vector<double>& out) const;

  int threads_ = 0;
  std::size_t columns_ = 0;
  std::vector<std::size_t> rowStart_{0};
  std::vector<std::uint32_t> column_;
  std::vector<double> value_;
};

}  // namespace velmor::odf
