// A small interactive program, as the benchmark sees one: it sleeps 10 ms again and again and
// notes how late it woke each time, until SIGTERM or SIGINT; then it prints each lateness in
// microseconds, one a line. Beside a batch that takes every core it tells whether the machine
// still answers the user's programs at once.
//
//   tavrelo-latency-probe
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
volatile std::sig_atomic_t Stopping = 0;

void Stop(int)
{
    Stopping = 1;
}

long long Microseconds(const timespec& Time)
{
    return (long long)Time.tv_sec * 1000000 + Time.tv_nsec / 1000;
}
}

int main()
{
    struct sigaction Action {};
    Action.sa_handler = Stop; // no SA_RESTART: the sleep under way ends at once
    sigaction(SIGTERM, &Action, nullptr);
    sigaction(SIGINT, &Action, nullptr);
    constexpr long SleepNs = 10'000'000;
    std::vector<long long> Lateness;
    Lateness.reserve(1 << 16);
    while (!Stopping) {
        timespec Before{}, After{};
        clock_gettime(CLOCK_MONOTONIC, &Before);
        const timespec Sleep{0, SleepNs};
        if (clock_nanosleep(CLOCK_MONOTONIC, 0, &Sleep, nullptr) != 0)
            break; // interrupted: the last sleep was not a whole one
        clock_gettime(CLOCK_MONOTONIC, &After);
        Lateness.push_back(Microseconds(After) - Microseconds(Before) - SleepNs / 1000);
    }
    for (long long Late : Lateness)
        std::printf("%lld\n", Late);
    return 0;
}
