/* Loaded into a spare ffprobe by the dynamic loader (LD_PRELOAD). Its constructor runs once
 * every library is loaded and bound, before ffprobe's main: it says so with one byte on
 * standard output, then waits on standard input for the words its command line was started
 * without, and puts them in place of its marks, so that ffprobe's main sees the command line of
 * a plain start. A process whose command line holds no mark (anything else that inherited the
 * variable) is left alone. No C library beyond the system calls: it runs before main. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The words of all the marks together, each ended by a zero byte. */
#define WORDS_LIMIT 65536

static char Words[WORDS_LIMIT];

static int IsMark(const char* Word)
{
    return Word && strcmp(Word, TAVRELO_PROBE_SPARE_MARK) == 0;
}

__attribute__((constructor)) static void WaitForWords(int Count, char** Argv, char** Environment)
{
    (void)Environment;
    int Marks = 0;
    for (int Index = 0; Argv && Index < Count; ++Index)
        Marks += IsMark(Argv[Index]);
    if (Marks == 0)
        return;
    const char Ready = TAVRELO_PROBE_SPARE_READY;
    if (write(STDOUT_FILENO, &Ready, 1) != 1)
        _exit(1);
    size_t Have = 0;
    int Ended = 0;
    while (Ended < Marks) {
        const ssize_t Got = read(STDIN_FILENO, Words + Have, sizeof Words - Have);
        if (Got < 0 && errno == EINTR)
            continue; /* a stop and a continue */
        if (Got < 0)
            _exit(1);
        if (Got == 0)
            _exit(0); /* its owner went without a file for it: nothing to do */
        for (ssize_t At = 0; At < Got; ++At)
            Ended += Words[Have + (size_t)At] == '\0';
        Have += (size_t)Got;
        if (Ended < Marks && Have == sizeof Words)
            _exit(1);
    }
    char* Next = Words;
    for (int Index = 0; Index < Count; ++Index)
        if (IsMark(Argv[Index])) {
            Argv[Index] = Next;
            Next += strlen(Next) + 1;
        }
    /* Nothing ffprobe might start inherits it. */
    unsetenv("LD_PRELOAD");
}
