/* SPDX-License-Identifier: GPL-3.0-or-later
 *
 * The floor of changing a log as a whole process: the least a C program must
 * do to replace a file durably with new content of the same size. Read it in
 * 64 KiB blocks, write each block to a new file beside it, make that file
 * durable, rename it over the old one and make the rename durable (a sync of
 * the folder). The content is the old one, so it can run again and again;
 * what fillora-cli's add, edit and delete are compared against.
 *   floor_rewrite LOG
 */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static unsigned char buffer[65536];
    char temp[4096], folder[4096];
    const char* slash;
    int in, out, dir;
    if (argc != 2 || strlen(argv[1]) + 16 > sizeof temp) return 2;
    snprintf(temp, sizeof temp, "%s.floor-new", argv[1]);
    slash = strrchr(argv[1], '/');
    if (slash == NULL) {
        strcpy(folder, ".");
    } else {
        memcpy(folder, argv[1], (size_t)(slash - argv[1]) + 1);
        folder[slash - argv[1] + 1] = '\0';
    }
    in = open(argv[1], O_RDONLY);
    if (in < 0) return 1;
    out = open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) return 1;
    for (;;) {
        ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0) return 1;
        if (got == 0) break;
        if (write(out, buffer, (size_t)got) != got) return 1;
    }
    if (fsync(out) != 0 || close(out) != 0) return 1;
    close(in);
    if (rename(temp, argv[1]) != 0) return 1;
    dir = open(folder, O_RDONLY | O_DIRECTORY);
    if (dir < 0 || fsync(dir) != 0) return 1;
    close(dir);
    return 0;
}
