// The main window Velmor10: the frame that holds every child window in a multiple-document
// area, the progress strip PictProgre across its top, and the experiment record.
#pragma once

#include <QMainWindow>
#include <QMdiArea>

#include "platform/qt/canvaswidget.hpp"
#include "platform/qt/qtdialogs.hpp"
#include "platform/screen.hpp"
#include "shell/applyconfig.hpp"

namespace velmor::shell {

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);

  // The start-up of the workbench: record, configuration texts, data folder, then the
  // window itself maximised.
  void startUp();

  Experiment& record() { return state_.rec; }
  SharedSettings& shared() { return state_.shared; }
  ConfigTexts& configTexts() { return state_.config; }
  QMdiArea* mdiArea() const { return mdi_; }
  platform::CanvasWidget* progressStrip() const { return progress_; }
  platform::Screen screen() { return {dialogs_, caption_, progress_->canvas(), picker_}; }

 private:
  StartupState state_;
  QMdiArea* mdi_;
  platform::CanvasWidget* progress_;
  platform::QtDialogs dialogs_;
  platform::WindowCaption caption_;
  // The mode last asked of the file picker.
  struct PickerMode : platform::PickerRequest {
    void showPicker(const std::string& caption) override { mode = caption; }
    std::string mode;
  } picker_;
};

}  // namespace velmor::shell
