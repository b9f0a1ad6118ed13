#pragma once

#include "core/urllist/UrlItem.h"

#include <QString>

namespace pollinet::gui {

// What field i of an item is called on screen, in list and file order: "URL", "Key1", "Value1"
// ... "Key10", "Value10", "RegEx" (the list's column captions and the Add/Edit dialog's labels).
inline QString itemFieldCaption(int field)
{
    if (field == 0)
        return QStringLiteral("URL");
    if (field == ItemFieldCount - 1)
        return QStringLiteral("RegEx");
    return (field % 2 == 1 ? QStringLiteral("Key%1") : QStringLiteral("Value%1"))
        .arg((field + 1) / 2);
}

} // namespace pollinet::gui
