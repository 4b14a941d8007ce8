#pragma once
#include <string>

// The value in fixed point with `decimals` digits after a decimal point, as
// printf's "%.*f" gives it in the C locale. Files and meters need the point,
// so this never follows the user's locale.
std::string FixedPointText(double value, int decimals);
