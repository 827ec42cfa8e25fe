// The update description file as the server hands it over: line 1 read, taken as a version or
// refused, compared with ours. No input may crash it, and a version read must read back equal.
#include "base/mail/OnlineUpdate.h"

#include <cstdint>
#include <cstdlib>

int fuzz_versionsdatei(const uint8_t* data, size_t size)
{
    DownloadResult download;
    download.body = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    const Version own{4, 0, 0};
    const UpdateAnswer answer = Versionsdatei_auswerten(download, own);
    const std::optional<Version> read = Version::parse(Versionsdatei_Zeile1(download.body));
    if (!read) {
        if (answer.kind != UpdateAnswer::NotAVersion)
            std::abort();
        return 0;
    }
    const std::optional<Version> again = Version::parse(read->text());
    if (!again || *again != *read)
        std::abort();
    if ((answer.kind == UpdateAnswer::NewVersion) != (*read > own) || answer.version != read->text())
        std::abort();
    return 0;
}
