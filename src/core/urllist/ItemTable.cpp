/*
 * Builds the shared empty table on the first call and returns it from then on.
 */
#include "core/urllist/ItemTable.h"

namespace pollinet {

const std::shared_ptr<ItemTable>& emptyItemTable()
{
    static const auto table = std::make_shared<ItemTable>();
    return table;
}

} // namespace pollinet
