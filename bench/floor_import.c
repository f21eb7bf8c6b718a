/* SPDX-License-Identifier: GPL-3.0-or-later
 *
 * The floor of an import as a whole process: the least a C program must do to
 * turn the benchmark's export (a LubeLogger CSV, newest first:
 * M/d/yyyy,"odometer",fuel,cost,economy,True|False,True|False,notes,tags) into
 * the log fillora-cli makes of it. Read the CSV once in 64 KiB blocks, read
 * each row's date, odometer, fuel and two flags (the numbers exactly, as a
 * correctly rounded read does: digits as an integer divided by a power of
 * ten, which is exact for the file's short decimals), keep the 24-byte
 * records, write them oldest first behind the log's header, and fsync. No
 * checks beyond what the file's shape needs, no messages:
 *   floor_import CSV LOG
 * The log written is byte for byte the one `fillora-cli import CSV --km
 * --litres` makes, so the two can be compared with cmp.
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

/* A decimal number at *p ("123.45"), leaving *p past it. */
static double Number(const char** p) {
    const char* s = *p;
    uint64_t digits = 0;
    int decimals = 0;
    while (*s >= '0' && *s <= '9') digits = digits * 10 + (uint64_t)(*s++ - '0');
    if (*s == '.') {
        ++s;
        while (*s >= '0' && *s <= '9') {
            digits = digits * 10 + (uint64_t)(*s++ - '0');
            ++decimals;
        }
    }
    *p = s;
    return (double)digits / kTens[decimals];
}

static unsigned Integer(const char** p) {
    const char* s = *p;
    unsigned value = 0;
    while (*s >= '0' && *s <= '9') value = value * 10 + (unsigned)(*s++ - '0');
    *p = s;
    return value;
}

static const char* NextField(const char* s) {
    while (*s != ',' && *s != '\n') ++s;
    return *s == ',' ? s + 1 : s;
}

/* One row (its bytes end in '\n') as a record's 24 bytes. */
static void Row(const char* s, unsigned char* out) {
    unsigned month, day;
    double odometer, fuel;
    uint16_t year;
    month = Integer(&s);
    ++s;
    day = Integer(&s);
    ++s;
    year = (uint16_t)Integer(&s);
    ++s;
    if (*s == '"') ++s;
    odometer = Number(&s);
    if (*s == '"') ++s;
    s = NextField(s);
    fuel = Number(&s);
    s = NextField(NextField(NextField(s))); /* the fuel's end, cost, economy */
    memcpy(out, &year, 2);
    out[2] = (unsigned char)month;
    out[3] = (unsigned char)day;
    out[4] = 0; /* kilometres */
    out[5] = 0; /* litres */
    out[6] = *s == 'T' || *s == 't';
    s = NextField(s);
    out[7] = *s == 'T' || *s == 't';
    memcpy(out + 8, &odometer, 8);
    memcpy(out + 16, &fuel, 8);
}

int main(int argc, char** argv) {
    static char block[65536 + 4096];
    unsigned char* records = NULL;
    size_t count = 0, capacity = 0, have = 0, i;
    int header = 1, in, out;
    unsigned char head[24] = {0};
    if (argc != 3) return 2;
    in = open(argv[1], O_RDONLY);
    if (in < 0) return 1;
    for (;;) {
        ssize_t got = read(in, block + have, sizeof block - 1 - have);
        const char* line = block;
        const char* end;
        if (got <= 0) break;
        have += (size_t)got;
        block[have] = '\0';
        while ((end = memchr(line, '\n', have - (size_t)(line - block))) != NULL) {
            if (header) {
                header = 0;
            } else {
                if (count == capacity) {
                    capacity = capacity ? capacity * 2 : 65536;
                    records = realloc(records, capacity * 24);
                    if (!records) return 1;
                }
                Row(line, records + 24 * count++);
            }
            line = end + 1;
        }
        have -= (size_t)(line - block);
        memmove(block, line, have);
    }
    close(in);
    out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) return 1;
    /* Newest first in the file: the log holds them oldest first. */
    for (i = 0; i < count / 2; ++i) {
        unsigned char t[24];
        memcpy(t, records + 24 * i, 24);
        memcpy(records + 24 * i, records + 24 * (count - 1 - i), 24);
        memcpy(records + 24 * (count - 1 - i), t, 24);
    }
    if (count > 0 && (write(out, head, 24) != 24 ||
                      write(out, records, count * 24) != (ssize_t)(count * 24)))
        return 1;
    if (fsync(out) != 0) return 1;
    close(out);
    free(records);
    printf("%zu records\n", count);
    return 0;
}
