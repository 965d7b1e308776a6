/*
 * Maps a function code to its built-in name through two sixteen-entry tables indexed by code: the
 * current names and the older generation's. Codes outside 0..15, negatives included, give an empty
 * string instead of indexing past a table.
 */
#include "common/function_names.h"

#include <array>

namespace zvr {

namespace {

constexpr std::array<const char*, 16> kNames = {
    "Null",   "Reset",   "Toggle", "Set",    "Misc",  "Status", "Timer", "Value",
    "Dimmer", "Readout", "Teller", "System", "Pager", "Select", "Data",  "Program"};
constexpr std::array<const char*, 16> kOldNames = {
    "Basis",   "Reset", "Toggle", "Set",      "Misc",  "Status", "Tijd", "Meetwaarde",
    "Analoog", "Klok",  "Teller", "Techniek", "Pager", "Select", "Data", "Program"};

} // namespace

QString defaultFunctionName(int code) {
    return (code >= 0 && code < 16) ? QString::fromLatin1(kNames[code]) : QString();
}

QString defaultOldFunctionName(int code) {
    return (code >= 0 && code < 16) ? QString::fromLatin1(kOldNames[code]) : QString();
}

} // namespace zvr
