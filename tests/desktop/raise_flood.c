/* Asks the running copy to raise its window COUNT times in a row, as that many later
 * starts would, and prints how many requests it answered. Usage: raise_flood SOCKET COUNT */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

static int ask(const char* path) {
    struct sockaddr_un address = {0};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    char answer[3] = {0};
    size_t got = 0;
    if (connect(fd, (struct sockaddr*)&address, sizeof address) == 0 &&
        send(fd, "raise", 5, MSG_NOSIGNAL) == 5) {
        shutdown(fd, SHUT_WR);
        ssize_t n;
        while (got < sizeof answer && (n = recv(fd, answer + got, sizeof answer - got, 0)) > 0) {
            got += (size_t)n;
        }
    }
    close(fd);
    return got == 2 && memcmp(answer, "ok", 2) == 0;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: raise_flood SOCKET COUNT\n");
        return 2;
    }
    long count = strtol(argv[2], NULL, 10);
    long answered = 0;
    for (long i = 0; i < count; ++i) answered += ask(argv[1]);
    printf("%ld\n", answered);
    return 0;
}
