#include "batch/png.hpp"

#include <QBuffer>
#include <QImage>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "imageview/imagegrid.hpp"

namespace velmor::batch {

void checkPictureOptions(const Arguments& args) {
  if (args.has("--style")) {
    const double style = strictNumber(args.text("--style"), "--style");
    if (style < firstStyle || style > lastStyle)
      throw UsageError("--style takes a style from " + std::to_string(firstStyle) + " to " +
                       std::to_string(lastStyle) + ", not '" + args.text("--style") + "'");
  }
  if (args.has("--points")) strictNumber(args.text("--points"), "--points");
}

std::string pngBytes(const imageview::RenderedImage& picture) {
  const QImage image(reinterpret_cast<const uchar*>(picture.pixels().data()), picture.width,
                     picture.height, QImage::Format_RGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw Error("The PNG encoder refused the picture");
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

std::string modelPng(const Image& image, experiment::Experiment& rec, const Arguments& args) {
  imageview::fullregion(rec);
  const imageview::RenderOptions options{numericValue(args.text("--points", "200")),
                                         numericValue(args.text("--style", "1")),
                                         imageview::WindowKind::Model};
  return pngBytes(imageview::renderImage(image, rec, options));
}

}  // namespace velmor::batch
