// The file picker cdmdiag: its mode is its caption, and its path rules turn drive, folder
// and file choices and a typed name into the path that "Ok" hands on. Paths are built as
// folder + separator + name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::shell {

inline constexpr char pathSeparator = '/';

enum class PickerMode {
  LoadCell,
  SaveCell,
  ConfigLoad,
  ConfigSave,
  PatternLoad,
  DataFolder,
  DetectorImage,
  GeometryImport,
  GeometryExport,
  MaskFile,
  CalibrationSave,
  ProfileSave,
  CakeSave
};

// The caption of each mode ("Load Cell", ..., "Space Group location"), and back; an
// unknown caption has no mode.
std::string_view modeCaption(PickerMode mode);
std::optional<PickerMode> pickerMode(std::string_view caption);

// The file-type filters offered in a mode, the first one preselected; each is a label and
// its name patterns. Every mode also offers all files.
struct FileFilter {
  std::string label;
  std::vector<std::string> patterns;
};
std::vector<FileFilter> modeFilters(std::optional<PickerMode> mode);

// What "Ok" calls, one operation per mode.
class PickerTargets {
 public:
  virtual ~PickerTargets() = default;
  virtual void ldcell(const std::string& path) = 0;
  virtual void savcell(const std::string& path) = 0;
  virtual void cnfgload(const std::string& path) = 0;
  virtual void cnfgsave(const std::string& path) = 0;
  // Velmor10.filecad <- path, then configwin.pascad().
  virtual void patternChosen(const std::string& path) = 0;
  // Velmor10.symdir <- path.
  virtual void dataFolderChosen(const std::string& path) = 0;
  // A detector image (TIFF, CBF, EDF, HDF5) opened into the Hybrid window.
  virtual void detectorImageChosen(const std::string& path) = 0;
  // "Import Geometry…" and "Export Geometry…": a PONI file read into the configuration
  // (rowsReversed: calibrated on the image read bottom row first), or the geometry written
  // as one.
  virtual void importGeometry(const std::string& path, bool rowsReversed) = 0;
  virtual void exportGeometry(const std::string& path) = 0;
  // A mask file (any detector format) for the Hybrid window's image.
  virtual void maskFileChosen(const std::string& path) = 0;
  // The Calibration window's "Save Geometry": its refined geometry as a PONI file.
  virtual void saveCalibration(const std::string& path) = 0;
  // Show Cut's "Save…" and the Cake window's "Save Cake…".
  virtual void saveProfile(const std::string& path) = 0;
  virtual void saveCake(const std::string& path) = 0;
};

// The picker's fields and event rules. Each event sets the fields in its own order; a
// change of txtname rebuilds txtfile, as the name field's change event does.
class Picker {
 public:
  explicit Picker(std::string startFolder) : folder_(std::move(startFolder)) {}

  std::string caption = "Pic up File";
  std::string txtfile;
  // "Geometry Import" only: the PONI file was calibrated on the image read bottom row first.
  bool rowsReversed = false;
  const std::string& txtname() const { return txtname_; }
  // The folder the file list shows, and its selected file ("" for none).
  const std::string& folder() const { return folder_; }
  const std::string& selection() const { return selection_; }

  void chooseDrive(const std::string& drive);
  void chooseFolder(const std::string& path);
  void clickFile(const std::string& name);
  // The file list's selection moved without a click (keys); only "Ok" uses it.
  void setSelection(const std::string& name) { selection_ = name; }
  // The name field's text changed (typed or set); nothing happens when it is the same.
  void setName(const std::string& name);

  // Enter in the path field (typed true) or the name field: a path that names a folder
  // opens it, as a double click on it does, and returns true; any other is left for "Ok".
  bool enter(bool typedPath);

  // "Ok": an empty path first takes the file list's selection; then the operation of the
  // mode is called with the path. Returns false, calling nothing, under an unknown caption,
  // when the picker stays shown; true when it is to be hidden.
  bool ok(PickerTargets& targets);

 private:
  std::string inFolder(const std::string& name) const;

  std::string txtname_ = "Text1";
  std::string folder_;
  std::string selection_;
};

}  // namespace velmor::shell
