// The configuration's name as the screen shows it.
#include "entry/request_state.h"

namespace talvo {

std::string_view ConfigurationName(Configuration configuration) {
  switch (configuration) {
    case Configuration::Diatonic: return "DIATONIC";
    case Configuration::ModifiedDiatonic: return "MODIFIED DIATONIC";
    case Configuration::Chromatic: return "CHROMATIC";
  }
  return {};
}

}  // namespace talvo
