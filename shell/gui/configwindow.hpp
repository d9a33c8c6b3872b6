// The configuration window configwin: the experiment geometry texts, Apply Config, the
// experimental image's file field and its load buttons, the configuration file, the
// check boxes "UpHalf" and "Express Calc", and the detector's tilt fields.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>
#include <string>

#include "experiment/applyconfig.hpp"
#include "platform/dialogs.hpp"
#include "platform/picker.hpp"
#include "workbench/qt/workbenchsignals.hpp"

namespace velmor::shell {

class ConfigWindow : public QWidget {
  Q_OBJECT

 public:
  // The window edits the model's configuration texts and applies them to its instrument;
  // the check boxes are the model's settings. It shows the texts again whenever the
  // instrument changes.
  ConfigWindow(workbench::WorkbenchSignals& model, platform::Dialogs& dialogs,
               platform::PickerRequest& picker, QWidget* parent = nullptr);

  // Apply Config; a refused geometry is reported and changes nothing: the fields show the
  // texts last applied again, which the calculations use. True when applied.
  bool apply();
  // "Reset to start-up values": the start-up configuration applied, the tilt gone.
  void resetToStartUp();
  // The configuration file; both throw velmor::Error and then change nothing.
  void cnfgsave(const std::string& filnam);
  void cnfgload(const std::string& filnam);
  // filetxt <- Velmor10.filecad.
  void pascad();
  std::string filetxt() const { return filetxt_->text().toStdString(); }

  // Shows the texts of the geometry fields again, after others changed them.
  void refreshFields();

  // The window's outer size in normal state, which it keeps (11730 x 4605 twips).
  static QSize normalSize();

 signals:
  // "Apply - Load   ASC" (binary false) and "Apply -  Load    BIN" (binary true).
  void loadRequested(bool binary);

 protected:
  // Watches its sub-window: resized in normal state, it takes normalSize() again.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* field(const char* name) const;

  workbench::Workbench& bench_;
  experiment::ConfigTexts& texts_;
  experiment::ViewState& view_;
  experiment::SharedSettings& shared_;
  platform::Dialogs& dialogs_;
  QLineEdit* filetxt_;
  experiment::ConfigTexts applied_;  // the texts the instrument was last made from
};

}  // namespace velmor::shell
