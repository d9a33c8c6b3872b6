// The progress strip and caption the diffraction benchmarks draw on: a pixel strip
// without text and a caption kept in memory.
#pragma once

#include <string>

#include "platform/raster.hpp"
#include "platform/statusline.hpp"

namespace velmor::bench {

class BenchCaption : public platform::StatusLine {
 public:
  std::string caption() const override { return text_; }
  void setCaption(const std::string& text) override { text_ = text; }

 private:
  std::string text_ = "Velmor 1.0";
};

class BenchStrip : public platform::RasterCanvas {
 public:
  BenchStrip() : RasterCanvas(400, 17) {}
  void text(std::string_view) override {}
  double textWidth(std::string_view) const override { return 0; }
  double textHeight(std::string_view) const override { return 0; }
};

}  // namespace velmor::bench
