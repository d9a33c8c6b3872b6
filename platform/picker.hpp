// Requests for the file picker (cdmdiag): the caller gives it a mode, which is its caption
// ("Space Group location" when a data file is missing from the data folder), and shows it.
#pragma once

#include <string>

namespace velmor::platform {

class PickerRequest {
 public:
  virtual ~PickerRequest() = default;
  virtual void showPicker(const std::string& caption) = 0;
};

}  // namespace velmor::platform
