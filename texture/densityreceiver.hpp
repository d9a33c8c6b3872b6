// Where the pole-figure model hands each reflection's profile: the textured model
// (redresip) receives bin inm of reflection arnm, both counted from 1.
#pragma once

namespace velmor::texture {

class PoleDensityReceiver {
 public:
  virtual ~PoleDensityReceiver() = default;
  virtual void indatapol(float arnm, float inm, float dpl) = 0;
};

}  // namespace velmor::texture
