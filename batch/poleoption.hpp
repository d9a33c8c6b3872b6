// "--pole H,K,L[:WIDTH[:HEIGHT]]", the preferred pole of the commands that take one, as the
// "Pref Pole" fields give it.
#pragma once

#include <string>

#include "texture/polefigure.hpp"

namespace velmor::batch {

// The pole of text, width 3 and height 1 when not given; UsageError for any other form.
texture::PreferredPole preferredPole(const std::string& text);

}  // namespace velmor::batch
