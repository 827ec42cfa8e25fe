/*
 * Runs libcurl's process-wide set-up through a once flag and holds one certificate path without a
 * lock.
 */
#include "base/mail/CurlSupport.h"

#include <curl/curl.h>

#include <mutex>

namespace CurlSupport {

namespace {
QString g_caFile;
}

void ensureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString extraCaFile()
{
    // A path set here wins over the environment.
    if (!g_caFile.isEmpty())
        return g_caFile;
    return qEnvironmentVariable("GLYCORA_CA_FILE");
}

void setExtraCaFile(const QString& path)
{
    g_caFile = path;
}

} // namespace CurlSupport
