#pragma once

#include <QString>

namespace zvr {

// The built-in names of the sixteen function codes ("Null" .. "Program") and the older
// generation's names ("Basis" .. "Program"); Functions.ini may override both. Empty
// outside 0..15.
QString defaultFunctionName(int code);
QString defaultOldFunctionName(int code);

} // namespace zvr
