// The key wait in a web page. The results area is not a console's screen and
// the page has no console keyboard, so, as for output to a file, there is
// nothing to wait for: the program goes on to its end at once.
#include "standard_streams.hpp"

namespace velmora {

void wait_for_key_press() {}

}  // namespace velmora
