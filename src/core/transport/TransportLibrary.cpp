/*
 * Initialises libcurl through a once_flag; when that fails, the exception leaves the flag unset,
 * so the next call tries again.
 */
#include "core/transport/TransportLibrary.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"

#include <curl/curl.h>
#include <mutex>

namespace pollinet {

void initHttpTransports()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw Error(errorkind::Curl, "The HTTP library could not be initialised");
    });
}

} // namespace pollinet
