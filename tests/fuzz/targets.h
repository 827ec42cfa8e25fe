#pragma once

#include <cstddef>
#include <cstdint>

// One entry point per reader of a file a user or a peer can hand us. Each writes the input
// as the file into a private data folder, loads it, and where the program can save it, saves,
// loads again and checks that nothing changed. A broken property calls the failure handler
// (abort() unless the host set another); return value as libFuzzer wants it (0).
namespace Fuzz {

using Target = int (*)(const uint8_t* data, size_t size);

struct NamedTarget {
    const char* name; // also the seed folder tests/data/fuzz/<name>
    Target run;
};

// Every target, in a fixed order.
const NamedTarget* targets(size_t* count);

// Called with a short description of the broken property; must not return normally
// (the replay test throws, the fuzzers abort).
using FailureHandler = void (*)(const char* what);
void setFailureHandler(FailureHandler handler);

} // namespace Fuzz

int fuzz_diary(const uint8_t* data, size_t size);
int fuzz_lab(const uint8_t* data, size_t size);
int fuzz_settings(const uint8_t* data, size_t size);
int fuzz_appointments(const uint8_t* data, size_t size);
int fuzz_startcount(const uint8_t* data, size_t size);
int fuzz_mail(const uint8_t* data, size_t size);
int fuzz_numbers(const uint8_t* data, size_t size);
int fuzz_print_sheet(const uint8_t* data, size_t size);
int fuzz_linefile(const uint8_t* data, size_t size);
int fuzz_weitere_medis(const uint8_t* data, size_t size);
int fuzz_backup(const uint8_t* data, size_t size);
int fuzz_conversion(const uint8_t* data, size_t size);
int fuzz_versionsdatei(const uint8_t* data, size_t size);
int fuzz_smtp_protokoll(const uint8_t* data, size_t size);
int fuzz_gewicht(const uint8_t* data, size_t size);
int fuzz_groesse(const uint8_t* data, size_t size);
int fuzz_bericht_vorlage(const uint8_t* data, size_t size);
int fuzz_mail_anlage(const uint8_t* data, size_t size);
int fuzz_journal(const uint8_t* data, size_t size);
