#include "workbench/qt/workbenchsignals.hpp"

namespace velmor::workbench {

WorkbenchSignals::WorkbenchSignals(Workbench& bench, QObject* parent)
    : QObject(parent), bench_(bench), subscription_(bench.observe([this](Change change) {
        switch (change) {
          case Change::Instrument:
            emit instrumentChanged();
            break;
          case Change::PoleDensity:
            emit poleDensityChanged();
            break;
          case Change::MeasuredImage:
            emit measuredImageChanged();
            break;
          case Change::MeasuredMask:
            emit measuredMaskChanged();
            break;
          case Change::ModelImage:
            emit modelImageChanged();
            break;
          case Change::Crystal:
            emit crystalChanged();
            break;
          case Change::Reflections:
            emit reflectionsChanged();
            break;
          case Change::FitResidual:
            emit fitResidualChanged();
            break;
        }
      })) {}

WorkbenchSignals::~WorkbenchSignals() {
  bench_.forget(subscription_);
}

}  // namespace velmor::workbench
