/* The floor of a page advance through a pseudo-terminal: a program that only
 * replays bytes recorded from clc. It writes the first screen in one write,
 * then for each key one read and one write of the next recorded page, and
 * after the last page one more key ends it. No pager of these screens can
 * be faster through the same terminal.
 *
 * The recording is one file of chunks, each a 4-byte little-endian length
 * and its bytes: the first screen, then one chunk per page advance.
 * Usage: clc_byte_replayer RECORDING */
#define _GNU_SOURCE /* memmem */
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static uint32_t lengthAt(const unsigned char* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return 2;
    size_t size = (size_t)st.st_size;
    unsigned char* data = malloc(size);
    if (data == NULL || read(fd, data, size) != (ssize_t)size) return 2;
    close(fd);

    struct termios saved, raw;
    int haveMode = tcgetattr(0, &saved) == 0;
    if (haveMode) {
        raw = saved;
        raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO | ISIG | IEXTEN);
        raw.c_iflag &= ~(tcflag_t)(IXON | ICRNL);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(0, TCSANOW, &raw);
    }

    size_t at = 0;
    char key;
    int first = 1;
    while (at + 4 <= size) {
        uint32_t length = lengthAt(data + at);
        at += 4;
        if (length > size - at) break;
        if (!first && read(0, &key, 1) != 1) break;
        if (write(1, data + at, length) != (ssize_t)length) break;
        /* A first screen that asks for the cursor's position (clc's question
         * of the glyphs' width) gets an answer, CSI row ; column R, which is
         * no key: it is read up to its end. */
        if (first && memmem(data + at, length, "\033[6n", 4) != NULL) {
            do {
                if (read(0, &key, 1) != 1) break;
            } while (key != 'R');
        }
        first = 0;
        at += length;
    }
    if (read(0, &key, 1) < 0) key = 0;
    if (haveMode) tcsetattr(0, TCSANOW, &saved);
    return 0;
}
