/*
 * Turns an errno value into the program's own exception, with the number and strerror's text as
 * message.
 */
#include "core/services/OSError.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"

#include <cstring>
#include <string>

namespace pollinet {

void raiseOsError(int code)
{
    throw Error(errorkind::OperatingSystem,
        "System Error.  Code: " + std::to_string(code) + ".\n" + std::strerror(code));
}

} // namespace pollinet
