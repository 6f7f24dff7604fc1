// Decimal text to number, as the C runtime's atol reads it for a 32-bit
// long: leading white space skipped, an optional sign, digits up to the first
// other byte, 0 when there are none.  A value beyond the 32-bit range gives
// the nearest limit instead of undefined behaviour.
#ifndef VETREL_KIT_NUMBER_H
#define VETREL_KIT_NUMBER_H

#include <cstdint>
#include <string_view>

namespace kit {

std::int32_t to_long(std::string_view text);

}  // namespace kit

#endif  // VETREL_KIT_NUMBER_H
