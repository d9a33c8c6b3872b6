// The Model window model ("Model XRD"): the workbench's modelled image, read from the file
// named in txtfil or handed over by the diffraction calculation through ModelReceiver.
#pragma once

#include "imageview/gui/patternwindow.hpp"
#include "imageview/modelreceiver.hpp"

namespace velmor::imageview {

class ModelWindow : public PatternWindow, public ModelReceiver {
  Q_OBJECT

 public:
  explicit ModelWindow(const ImageLinks& links, QWidget* parent = nullptr);

  // txtfil <- path, then extrload; throws velmor::Error and changes nothing on a failed read.
  void loadModel(const std::string& path) override;
  // txtfil <- path; the image becomes the workbench's modelled image, shown as a load
  // would show it.
  void showModel(Image image, const std::string& path) override;
  // "Load": reads txtfil, as a job when a runner of long work was given (true once
  // started); without one at once, true when loaded. A failed read is shown and changes
  // nothing.
  bool load();
  // Shows the window in normal size, then "Load".
  bool extrload();

  QLineEdit* txtfil() const { return txtfil_; }

 private:
  QLineEdit* txtfil_;
};

}  // namespace velmor::imageview
