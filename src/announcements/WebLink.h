#pragma once

#include <QString>

namespace tolvane::announcements {

// True for the links the panel may open from the network feed: http:// and
// https:// addresses (any letter case) and addresses beginning with "www.".
// Anything else could name a local program or file and is not opened.
bool isWebLink(const QString& link);

}  // namespace tolvane::announcements
