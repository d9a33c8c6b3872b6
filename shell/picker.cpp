#include "shell/picker.hpp"

#include <filesystem>
#include <system_error>

namespace velmor::shell {
namespace {

struct ModeEntry {
  PickerMode mode;
  std::string_view caption;
};

constexpr ModeEntry modes[] = {
    {PickerMode::LoadCell, "Load Cell"},
    {PickerMode::SaveCell, "Save Cell"},
    {PickerMode::ConfigLoad, "Exp Config Load"},
    {PickerMode::ConfigSave, "Exp Config Save"},
    {PickerMode::PatternLoad, "XRD pattern Load"},
    {PickerMode::DataFolder, "Space Group location"},
    {PickerMode::DetectorImage, "Detector Image Open"},
    {PickerMode::GeometryImport, "Geometry Import"},
    {PickerMode::GeometryExport, "Geometry Export"},
    {PickerMode::MaskFile, "Mask File Open"},
    {PickerMode::CalibrationSave, "Calibration Save"},
    {PickerMode::ProfileSave, "Profile Save"},
    {PickerMode::CakeSave, "Cake Save"},
};

}  // namespace

std::string_view modeCaption(PickerMode mode) {
  for (const ModeEntry& entry : modes)
    if (entry.mode == mode) return entry.caption;
  return {};
}

std::optional<PickerMode> pickerMode(std::string_view caption) {
  for (const ModeEntry& entry : modes)
    if (entry.caption == caption) return entry.mode;
  return std::nullopt;
}

std::vector<FileFilter> modeFilters(std::optional<PickerMode> mode) {
  std::vector<FileFilter> filters;
  if (mode) {
    switch (*mode) {
      case PickerMode::LoadCell:
      case PickerMode::SaveCell:
        filters.push_back({"Cell files", {"*.cel", "*.cell", "*.cif", "*.txt", "*.dat"}});
        break;
      case PickerMode::ConfigLoad:
      case PickerMode::ConfigSave:
        filters.push_back({"Configuration files", {"*.cfg", "*.cnf", "*.txt", "*.dat"}});
        break;
      case PickerMode::PatternLoad:
        filters.push_back(
            {"Detector images", {"*.asc", "*.txt", "*.dat", "*.bin", "*.raw", "*.img"}});
        break;
      case PickerMode::DataFolder:
        filters.push_back({"Data files", {"*.sym", "*.dat"}});
        break;
      case PickerMode::DetectorImage:
      case PickerMode::MaskFile:
        // Only a first choice: the reader tells the format by the file's content.
        filters.push_back(
            {"Detector images", {"*.tif", "*.tiff", "*.cbf", "*.edf", "*.h5", "*.nxs", "*.hdf5"}});
        break;
      case PickerMode::GeometryImport:
      case PickerMode::GeometryExport:
      case PickerMode::CalibrationSave:
        filters.push_back({"PONI files", {"*.poni"}});
        break;
      case PickerMode::ProfileSave:
        filters.push_back({"Profiles", {"*.xy", "*.xye", "*.chi", "*.fxye"}});
        break;
      case PickerMode::CakeSave:
        filters.push_back({"Cakes", {"*.tif", "*.tiff"}});
        break;
    }
  }
  filters.push_back({"All files", {"*"}});
  return filters;
}

std::string Picker::inFolder(const std::string& name) const {
  std::string path = folder_;
  // A root folder already ends in the separator.
  if (path.empty() || path.back() != pathSeparator) path += pathSeparator;
  return path + name;
}

void Picker::chooseDrive(const std::string& drive) {
  txtfile = drive;
  folder_ = drive;
  selection_.clear();
  setName("");
}

void Picker::chooseFolder(const std::string& path) {
  folder_ = path;
  selection_.clear();
  txtfile = path;
  setName("");
}

void Picker::clickFile(const std::string& name) {
  selection_ = name;
  if (pickerMode(caption) == PickerMode::DataFolder) {
    txtfile = folder_;
    return;
  }
  txtfile = inFolder(name);
  setName(name);
}

void Picker::setName(const std::string& name) {
  if (name == txtname_) return;
  txtname_ = name;
  txtfile = inFolder(name);
}

bool Picker::enter(bool typedPath) {
  // A name is read from the folder shown, a typed path from the process's folder, which is
  // the data folder the workbench runs in.
  const std::string path = typedPath ? txtfile : inFolder(txtname_);
  std::error_code failed;
  if (path.empty() || !std::filesystem::is_directory(path, failed)) return false;
  std::string folder = std::filesystem::absolute(path, failed).lexically_normal().string();
  // "/data/" names the folder /data; the root keeps its separator.
  if (folder.size() > 1 && folder.back() == pathSeparator) folder.pop_back();
  chooseFolder(folder);
  return true;
}

bool Picker::ok(PickerTargets& targets) {
  std::optional<PickerMode> mode = pickerMode(caption);
  if (!mode) return false;
  if (txtfile.empty()) clickFile(selection_);
  const std::string path = txtfile;
  switch (*mode) {
    case PickerMode::LoadCell:
      targets.ldcell(path);
      break;
    case PickerMode::SaveCell:
      targets.savcell(path);
      break;
    case PickerMode::ConfigLoad:
      targets.cnfgload(path);
      break;
    case PickerMode::ConfigSave:
      targets.cnfgsave(path);
      break;
    case PickerMode::PatternLoad:
      targets.patternChosen(path);
      break;
    case PickerMode::DataFolder:
      targets.dataFolderChosen(path);
      break;
    case PickerMode::DetectorImage:
      targets.detectorImageChosen(path);
      break;
    case PickerMode::GeometryImport:
      targets.importGeometry(path, rowsReversed);
      break;
    case PickerMode::GeometryExport:
      targets.exportGeometry(path);
      break;
    case PickerMode::MaskFile:
      targets.maskFileChosen(path);
      break;
    case PickerMode::CalibrationSave:
      targets.saveCalibration(path);
      break;
    case PickerMode::ProfileSave:
      targets.saveProfile(path);
      break;
    case PickerMode::CakeSave:
      targets.saveCake(path);
      break;
  }
  return true;
}

}  // namespace velmor::shell
