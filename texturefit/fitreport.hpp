// The fit's end: the bounds checked, each parameter's deviation and the correlations from
// the covariance, the fitted poles in "Pref Pole" terms, and the model and residual cakes.
#pragma once

#include "texturefit/fitproblem.hpp"
#include "texturefit/poleprofiles.hpp"

namespace velmor::texturefit {

// Whether a free pole's direction has run to the edge of its cone.
bool atConeEdge(const PoleState& pole, const PoleStart& start);

// Throws Error when a free direction ran to the edge of its cone, a width beyond 0.1°–90°,
// or the scale to 0 or below.
void checkBounds(const ModelParameters& terms, const FitOptions& options);

// Fills result's parameters, deviations, correlations, poles, windows and cakes from the
// solution (result.measured already holds the image's cake). A pole onAxis was placed on a
// rotation axis of the crystal, where its direction has no deviation to first order. Throws Error
// when a direction ran to the edge of its cone, a width beyond 0.1°–90°, the scale to 0 or below,
// or when the image does not fix every free parameter (a singular covariance).
void describeFit(FitResult& result, const CakeModel& model, const ParameterMap& map,
                 const CakeProblem& problem, const SolverResult& solved,
                 const ModelParameters& fixed, const PoleProfiles& profiles,
                 const FitOptions& options, const std::vector<bool>& onAxis);

}  // namespace velmor::texturefit
