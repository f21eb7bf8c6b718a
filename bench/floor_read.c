/* SPDX-License-Identifier: GPL-3.0-or-later
 *
 * The floor of reading a log as a whole process: open it, read it in 64 KiB
 * blocks and decode every field of every record, printing a checksum. The
 * least a C program must do for any of fillora-cli's reads; what its
 * whole-process figures are compared against.
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static unsigned char buffer[65536 - 65536 % 24];
    double odometer_sum = 0.0, fuel_sum = 0.0;
    uint64_t fields = 0, records = 0;
    size_t have = 0;
    int header = 1;
    int fd;
    if (argc != 2) return 2;
    fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    for (;;) {
        ssize_t got = read(fd, buffer + have, sizeof buffer - have);
        size_t at = 0;
        if (got <= 0) break;
        have += (size_t)got;
        if (header) {
            if (have < 24) continue;
            at = 24;
            header = 0;
        }
        for (; at + 24 <= have; at += 24) {
            const unsigned char* r = buffer + at;
            uint16_t year;
            double odometer, fuel;
            memcpy(&year, r, 2);
            memcpy(&odometer, r + 8, 8);
            memcpy(&fuel, r + 16, 8);
            fields += year + r[2] + r[3] + r[4] + r[5] + r[6] + r[7];
            odometer_sum += odometer;
            fuel_sum += fuel;
            ++records;
        }
        memmove(buffer, buffer + at, have - at);
        have -= at;
    }
    close(fd);
    printf("%llu records %llu %.17g %.17g\n", (unsigned long long)records,
           (unsigned long long)fields, odometer_sum, fuel_sum);
    return 0;
}
