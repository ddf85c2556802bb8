#pragma once

#include <QString>

namespace tolvane::catalogue {

// Whether a launch target takes the browser's icon: it begins with "HTTP:"
// or "WWW.", or ends with ".COM", ".NET", ".ORG" or ".CN". Only the ASCII
// letters compare without regard to case; no other character is folded, and
// a target shorter than the text never matches it.
bool isWebTarget(const QString& target);

}  // namespace tolvane::catalogue
