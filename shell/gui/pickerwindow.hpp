// The file picker cdmdiag: a folder list, a file list, a place list (mount points and the
// home folder), the path and name fields, "Ok" and "Cancel", and a file-type filter. Its
// caption is its mode; the path rules and the dispatch of "Ok" are the core's Picker.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>
#include <functional>

#include "platform/dialogs.hpp"
#include "platform/picker.hpp"
#include "shell/picker.hpp"

namespace velmor::shell {

class PickerWindow : public QWidget, public platform::PickerRequest {
  Q_OBJECT

 public:
  PickerWindow(const std::string& startFolder, PickerTargets& targets, platform::Dialogs& dialogs,
               QWidget* parent = nullptr);

  // Sets the mode (the caption) and shows the picker on top.
  void showPicker(const std::string& caption) override;
  const Picker& state() const { return picker_; }

 private:
  void ok();
  // Enter in the path field (typedPath) or the name field: a folder opens, else "Ok".
  void enter(bool typedPath);
  void hidePicker();
  // The choices of the mode below the name field, and the picker's height for them.
  void showModeChoices();
  // Fields and lists from the core's state; lists are read again when the folder changed.
  void showState();
  void fillFolders();
  void fillFiles();
  // Runs choose(index) on every change of the list's entry, chosen or set by a program, and
  // when the user chooses the shown entry again.
  void onChoice(QComboBox* box, const std::function<void(int)>& choose);

  Picker picker_;
  PickerTargets& targets_;
  platform::Dialogs& dialogs_;
  QLineEdit* txtfile_;
  QListWidget* dirs_;
  QListWidget* files_;
  QComboBox* drives_;
  QComboBox* filter_;
  QLineEdit* txtname_;
  QCheckBox* rowsReversed_;  // "Geometry Import" only
  std::string listed_;       // folder the lists show
};

}  // namespace velmor::shell
