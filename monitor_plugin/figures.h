// The floating figures of the client files ("prog", "cpu") as the monitor
// reads and writes them.
//
// The client writes plain decimal texts; a text that is not a number reads
// as 0, as the C runtime's atof reads it, but a value too large for a double
// gives infinity instead of undefined behaviour.  Before a figure is cut to
// a whole number, fits_int32 says whether that can be done at all.
#ifndef VETREL_MONITOR_PLUGIN_FIGURES_H
#define VETREL_MONITOR_PLUGIN_FIGURES_H

#include <string>

namespace monitor {

// The text as a double (strtod from its first byte); 0 when it holds no
// number.
double to_double(const std::string& text);
// True when the value is finite and truncating it toward zero gives a 32-bit
// signed integer.
bool fits_int32(double value);
// The value written with a printf format that takes one double ("%f",
// "%.2f"), however long the text gets.
std::string format_double(const char* format, double value);

}  // namespace monitor

#endif  // VETREL_MONITOR_PLUGIN_FIGURES_H
