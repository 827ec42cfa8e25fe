// Times our PDF writer against libharu (compression off) on the same text pages,
// and measures the writer's peak memory against the size of what it wrote.
// Figures go to stdout as "name: value"; run details go to stderr.

#include "pdf/clsPDF.h"

#include <hpdf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int linesPerPage = 72;

// 72 lines of about 70 characters with "(", ")" and "\" in them.
std::vector<std::string> makeLines()
{
    std::vector<std::string> lines;
    for (int i = 0; i < linesPerPage; ++i) {
        char buf[128];
        // The values depend on i alone, so every run and the child process write identical text.
        // For i = 0 the line reads 01.03.2024 (06:00), then a value of 80, a dose of 0 and note 0.
        std::snprintf(buf, sizeof buf, "%02d.03.2024 (%02d:%02d) Blutzucker %3d mg/dl \\ Insulin %2d IE (Notiz %d)",
                      1 + i % 28, 6 + i % 15, (i * 7) % 60, 80 + (i * 13) % 170, i % 30, i);
        std::string s = buf;
        // Row 0 comes out 65 characters long and gets 5 more; rows from 10 on have 66 and get 4.
        // Every line ends up exactly 70 long.
        while (s.size() < 70)
            s += s.size() % 9 == 0 ? '\\' : '.';
        lines.push_back(s);
    }
    return lines;
}

double nowMs()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed. Its zero point is arbitrary,
    // so only differences between two calls mean anything.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void ourWriter(int pages, const std::string& path, const std::vector<std::string>& lines)
{
    // The object lives and dies inside the call, so building and destroying it count towards the
    // measured time. No page break is requested here: pages * 72 lines go in and the breaking is
    // left to PrintLine.
    clsPDF pdf("www.glycora.example");
    for (int p = 0; p < pages; ++p)
        for (const std::string& line : lines)
            pdf.PrintLine(line);
    pdf.SavePDF(path);
}

// The status codes of the libharu calls below are not looked at, so this handler is what stops the
// run. Exiting here keeps a failed document from yielding a time.
void haruError(HPDF_STATUS error, HPDF_STATUS detail, void*)
{
    std::fprintf(stderr, "libharu error %04X/%u\n", static_cast<unsigned>(error), static_cast<unsigned>(detail));
    std::exit(2);
}

void libharu(int pages, const std::string& path, const std::vector<std::string>& lines)
{
    HPDF_Doc doc = HPDF_New(haruError, nullptr);
    // Without this setting the libharu figure could include time spent on compressing.
    HPDF_SetCompressionMode(doc, HPDF_COMP_NONE);
    HPDF_Font font = HPDF_GetFont(doc, "Courier", "WinAnsiEncoding");
    for (int p = 0; p < pages; ++p) {
        HPDF_Page page = HPDF_AddPage(doc);
        HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
        // Text may only be shown between BeginText and EndText, and the font must be set before
        // the first line.
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, 10);
        HPDF_Page_SetTextLeading(page, 10);
        // PDF coordinates start at the bottom left. ShowTextNextLine first moves down by the
        // leading and then draws, so the first line stands at y 772, not 782.
        HPDF_Page_MoveTextPos(page, 80, 782);
        for (const std::string& line : lines)
            HPDF_Page_ShowTextNextLine(page, line.c_str());
        HPDF_Page_EndText(page);
    }
    HPDF_SaveToFile(doc, path.c_str());
    HPDF_Free(doc);
}

void checkedByQpdf(const std::string& path)
{
    // Any non-zero status ends the benchmark: errors found by qpdf, a check cut off after 120
    // seconds, or qpdf not being installed.
    const std::string cmd = "timeout 120 qpdf --check '" + path + "' >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    if (rc != 0) {
        std::fprintf(stderr, "qpdf --check failed for %s\n", path.c_str());
        std::exit(1);
    }
}

using Writer = std::function<void(int, const std::string&, const std::vector<std::string>&)>;

// Median time of `runs` runs; each output must pass qpdf before its time counts.
double medianMs(const Writer& writer, int pages, int runs, const std::string& path,
                const std::vector<std::string>& lines)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const double t0 = nowMs();
        writer(pages, path, lines);
        // The time is taken before the check, so qpdf's own work is not in it.
        const double t = nowMs() - t0;
        checkedByQpdf(path);
        times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    // With 7 runs this picks index 3 of the sorted times, with 5 index 2. An even count would give
    // the upper of the two middle values, and runs must be at least 1 or there is no element to
    // read.
    return times[times.size() / 2];
}

// VmHWM is the highest resident memory of the process so far and does not fall when memory is
// freed, hence the separate child for this figure. strtol skips the blanks after the 6-character
// label and stops before the unit. The -1 for a missing line is rejected by the parent.
long peakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> lines = makeLines();

    // Child mode: a fresh process that only runs our writer and reports its peak memory.
    if (argc == 4 && std::strcmp(argv[1], "--peak-child") == 0) {
        ourWriter(std::atoi(argv[2]), argv[3], lines);
        // This number is all the child writes to stdout, where the parent reads it back with
        // fscanf.
        std::printf("%ld\n", peakKb());
        return 0;
    }

    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char dirTemplate[] = "/tmp/bench_pdf_XXXXXX";
    if (!::mkdtemp(dirTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = dirTemplate;
    const std::string ours = dir + "/ours.pdf";
    const std::string haru = dir + "/haru.pdf";

    // Warm-up, so the first timed run pays no one-off costs.
    ourWriter(50, ours, lines);
    libharu(50, haru, lines);

    const double ours100 = medianMs(ourWriter, 100, 7, ours, lines);
    const double ours1000 = medianMs(ourWriter, 1000, 5, ours, lines);
    const double haru1000 = medianMs(libharu, 1000, 5, haru, lines);
    const double ours10000 = medianMs(ourWriter, 10000, 3, ours, lines);
    const double haru10000 = medianMs(libharu, 10000, 3, haru, lines);
    std::fprintf(stderr, "ms: ours 100=%.1f 1000=%.1f 10000=%.1f; libharu 1000=%.1f 10000=%.1f\n", ours100, ours1000,
                 ours10000, haru1000, haru10000);

    // Peak memory of a fresh process that writes the 10,000 pages.
    char self[4096] = {};
    // readlink adds no terminating zero. The zeroed buffer and the one byte held back supply it.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    const std::string cmd = std::string(self) + " --peak-child 10000 '" + ours + "'";
    FILE* child = ::popen(cmd.c_str(), "r");
    long peak = -1;
    // The order matters: the number is read first, then pclose waits for the child and returns its
    // exit status. A number from a child that failed is therefore not used.
    if (!child || std::fscanf(child, "%ld", &peak) != 1 || ::pclose(child) != 0 || peak <= 0) {
        std::fprintf(stderr, "peak memory child failed\n");
        return 1;
    }
    // The child has written this file anew, so it is checked again before its size goes into the
    // memory ratio.
    checkedByQpdf(ours);
    struct stat st {};
    ::stat(ours.c_str(), &st);
    std::fprintf(stderr, "peak %ld kB, output %lld bytes\n", peak, static_cast<long long>(st.st_size));

    // Below 1 our writer is the faster one.
    std::printf("pdf_ratio_vs_libharu_1000: %.3f\n", ours1000 / haru1000);
    std::printf("pdf_ratio_vs_libharu_10000: %.3f\n", ours10000 / haru10000);
    // Time per page at 10,000 pages over time per page at 100. With 10 ms for 100 pages and 1000
    // ms for 10,000 it is 1.0, which means linear growth.
    std::printf("pdf_ms_per_page_growth: %.3f\n", (ours10000 / 10000.0) / (ours100 / 100.0));
    // The peak is in kB and the size in bytes, hence the 1024: a peak of 20480 kB for 10485760
    // bytes of output gives 2.0.
    std::printf("pdf_peak_rss_over_size_10000: %.3f\n",
                static_cast<double>(peak) * 1024.0 / static_cast<double>(st.st_size));

    ::unlink(ours.c_str());
    ::unlink(haru.c_str());
    ::rmdir(dir.c_str());
    return 0;
}
