#include "batch/png.hpp"

#include <algorithm>

#include <QBuffer>
#include <QImage>

#include "batch/batchscreen.hpp"
#include "common/error.hpp"
#include "imageview/painting.hpp"

namespace velmor::batch {

std::string paintedPng(imageview::ImageWindow& window, experiment::Experiment& rec,
                       const std::string& style, const std::string& points) {
  imageview::fullregion(rec);
  imageview::paintSettings(window, rec, points, style);
  imageview::scanrange(window, rec);
  const int width = std::max(window.patrn.xsize(), 1), height = std::max(window.patrn.ysize(), 1);
  BatchCanvas visible(width, height), hidden(width, height);
  imageview::brush(window, rec, visible, hidden);

  const QImage picture(reinterpret_cast<const uchar*>(visible.bits()), width, height,
                       QImage::Format_RGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) throw Error("The PNG encoder refused the picture");
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

std::string modelPng(const Image& image, experiment::Experiment& rec, const Arguments& args) {
  imageview::ImageWindow window(imageview::WindowKind::Model);
  window.patrn = Image(image.xsize(), image.ysize());
  std::copy(image.pixels().begin(), image.pixels().end(), window.patrn.row(1));
  window.ldd = -1;
  return paintedPng(window, rec, args.text("--style", "1"), args.text("--points", "200"));
}

}  // namespace velmor::batch
