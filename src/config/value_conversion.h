// The conversion of numeric user-field values between the stored metric
// value and the value shown in imperial mode: shown = stored / factor.
// Callers pass factor 1.0 in metric mode. The document operations and the
// project manager use these too.
#pragma once

namespace zurav::config {

// Reads a double from `text` ("%lf"), divides it by `factor`, writes the
// quotient back into `text` ("%lf", six decimals) and answers it as a float.
// `text` is a value field (char[256]); a longer result is cut to it. A text
// that holds no number reads as 0.
float ConvertValueFromDatabase(char* text, double factor);
// Writes value × factor into `text` (char[256]) with "%lf".
void ConvertValueToDatabase(char* text, double value, double factor);

}  // namespace zurav::config
