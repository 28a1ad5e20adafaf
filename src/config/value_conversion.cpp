// Numeric user-field values between their stored and shown forms.
#include "config/value_conversion.h"

#include <cstdio>

namespace zurav::config {

float ConvertValueFromDatabase(char* text, double factor) {
  double stored = 0.0;
  if (std::sscanf(text, "%lf", &stored) != 1) stored = 0.0;
  const double shown = stored / factor;
  // The longest "%lf" of a double is 317 characters with its terminator;
  // a value field holds 256, so the text is cut rather than overrun.
  std::snprintf(text, 256, "%lf", shown);
  return static_cast<float>(shown);
}

void ConvertValueToDatabase(char* text, double value, double factor) {
  std::snprintf(text, 256, "%lf", value * factor);
}

}  // namespace zurav::config
