// The .xls reading helper of the program: reads one workbook with FreeXL and
// passes its cells back on standard output, so that a damaged file that
// makes the library misbehave harms only this short-lived process. It limits
// its own memory and processor time before it opens the file.
//
//   vz_xls_reader <memory bytes> <seconds> <max cells> <file> [sheet ...]
//
// Output: "VZXLS1\n", then records: 'S' name (a sheet), 'N' row col double,
// 'T' row col text; a name or text is a 32-bit length and its UTF-8 bytes,
// numbers are little-endian, rows and columns 1-based; 'E' ends the output.
// Exit status 0 when read, 2 for a damaged file, 3 for one with too many
// cells.

#include <freexl.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// FreeXL has been seen to read heap memory it never set on some damaged
// files, so that one run refused a file that the next one read. Every block
// this process takes from the heap starts zeroed (a grown block's new part
// too), so that such a read gives the same answer on every run.
extern "C" {
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);

void* malloc(size_t size) noexcept {
    return __libc_calloc(1, size);
}

void* realloc(void* block, size_t size) noexcept {
    if (!block)
        return __libc_calloc(1, size);
    const size_t had = malloc_usable_size(block);
    void* grown = __libc_realloc(block, size);
    if (grown) {
        const size_t now = malloc_usable_size(grown);
        if (now > had)
            std::memset(static_cast<char*>(grown) + had, 0, now - had);
    }
    return grown;
}
}

namespace {

void put(const void* p, size_t n) {
    if (std::fwrite(p, 1, n, stdout) != n)
        std::exit(2);
}

void putU32(uint32_t v) {
    unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    put(b, 4);
}

void putText(const char* text) {
    const size_t n = std::strlen(text);
    putU32(uint32_t(n));
    put(text, n);
}

void putDouble(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    putU32(uint32_t(bits));
    putU32(uint32_t(bits >> 32));
}

void limit(int resource, rlim_t value) {
    rlimit r{value, value};
    ::setrlimit(resource, &r);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5)
        return 2;
    limit(RLIMIT_AS, rlim_t(std::strtoull(argv[1], nullptr, 10)));
    limit(RLIMIT_CPU, rlim_t(std::strtoull(argv[2], nullptr, 10)));
    limit(RLIMIT_CORE, 0);
    limit(RLIMIT_FSIZE, 0);
    const long long maxCells = std::strtoll(argv[3], nullptr, 10);
    const char* path = argv[4];
    std::vector<std::string> wanted(argv + 5, argv + argc);

    const void* h = nullptr;
    if (freexl_open(path, &h) != FREEXL_OK || !h)
        return 2;
    unsigned int count = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count > 65535)
        return 2;
    put("VZXLS1\n", 7);
    long long cells = 0;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(h, (unsigned short)i, &name) != FREEXL_OK)
            return 2;
        const std::string sheetName = name ? name : "";
        bool take = wanted.empty();
        for (const std::string& w : wanted)
            take = take || w == sheetName;
        if (!take)
            continue;
        if (freexl_select_active_worksheet(h, (unsigned short)i) != FREEXL_OK)
            return 2;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK || rows > 1048576 ||
            cols > 16384)
            return 2;
        // The stated size is walked cell by cell: a size far beyond the
        // cells allowed is refused before the walk.
        if (double(rows) * cols > 16.0 * double(maxCells) + 65536.0)
            return 3;
        put("S", 1);
        putText(sheetName.c_str());
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                    return 2;
                const bool number = v.type == FREEXL_CELL_INT || v.type == FREEXL_CELL_DOUBLE;
                const bool text = (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT ||
                                   v.type == FREEXL_CELL_DATE || v.type == FREEXL_CELL_DATETIME ||
                                   v.type == FREEXL_CELL_TIME) &&
                                  v.value.text_value && *v.value.text_value;
                if (!number && !text)
                    continue;
                if (++cells > maxCells)
                    return 3;
                put(number ? "N" : "T", 1);
                putU32(r + 1);
                putU32(uint32_t(c) + 1);
                if (text) {
                    putText(v.value.text_value);
                } else {
                    const double d = v.type == FREEXL_CELL_INT ? double(v.value.int_value)
                                                               : v.value.double_value;
                    if (!std::isfinite(d))
                        return 2;
                    putDouble(d);
                }
            }
    }
    put("E", 1);
    freexl_close(h);
    return std::fflush(stdout) == 0 ? 0 : 2;
}
