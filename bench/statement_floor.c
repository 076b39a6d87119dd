/* The year statement's floor: both line tables mapped and COUNT's digits summed over every
 * record, in a program that needs nothing but the C library, so that its start is as short as
 * a process's can be. statement_bench runs it beside uchet-report.
 *
 *   statement_floor TABLE...   (prints the sum)
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kCountOffset = 1 + 8 + 5 + 6, kCountLength = 6 }; /* COUNT, after DATE, TIME and KOD */

int main(int argc, char** argv) {
    uint64_t sum = 0;
    for (int i = 1; i < argc; ++i) {
        const int fd = open(argv[i], O_RDONLY);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0) return 1;
        const size_t size = (size_t)st.st_size;
        void* mapped = mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) return 1;
        const unsigned char* bytes = mapped;
        const uint32_t count = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | ((uint32_t)bytes[7] << 24);
        const uint32_t header = bytes[8] | (bytes[9] << 8), length = bytes[10] | (bytes[11] << 8);
        for (uint32_t r = 0; r < count && header + (uint64_t)(r + 1) * length <= size; ++r) {
            const unsigned char* field = bytes + header + (uint64_t)r * length + kCountOffset;
            uint32_t value = 0;
            for (int k = 0; k < kCountLength; ++k)
                if (field[k] != ' ') value = value * 10 + (uint32_t)(field[k] - '0');
            sum += value;
        }
        munmap(mapped, size);
        close(fd);
    }
    printf("%llu\n", (unsigned long long)sum);
    return 0;
}
