#include "announcements/WebLink.h"

namespace tolvane::announcements {

bool isWebLink(const QString& link)
{
    return link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || link.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
           || link.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

}  // namespace tolvane::announcements
