/*
 * Runs fontconfig's initialisation on a background thread, kept with its mutex in a function-local
 * static that starting, waiting and program exit share; the family lookup runs on the caller's
 * thread and does not join that one.
 */
#include "app/FontConfiguration.h"

#include <fontconfig/fontconfig.h>
#include <mutex>
#include <thread>

namespace {
// Joined at the latest when the program ends, so that the thread never outlives it.
struct TReader {
    std::mutex Lock;
    std::thread Thread;
    ~TReader() { Wait(); }
    void Wait()
    {
        const std::lock_guard Guard(Lock);
        // Not joinable when never started or already joined, so repeated waits return at once.
        if (Thread.joinable())
            Thread.join();
    }
};

TReader& Reader()
{
    static TReader Instance;
    return Instance;
}
}

void StartFontConfiguration()
{
    TReader& Read = Reader();
    const std::lock_guard Guard(Read.Lock);
    if (!Read.Thread.joinable())
        Read.Thread = std::thread([] { FcInit(); });
}

void WaitForFontConfiguration()
{
    Reader().Wait();
}

QString LatinSansFamily()
{
    FcPattern* Pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=en"));
    if (!Pattern)
        return {};
    FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    FcResult Result = FcResultNoMatch;
    FcPattern* Match = FcFontMatch(nullptr, Pattern, &Result);
    FcPatternDestroy(Pattern);
    QString Family;
    FcChar8* Name = nullptr;
    // Name points into Match, so its text is copied before Match is destroyed.
    if (Match && FcPatternGetString(Match, FC_FAMILY, 0, &Name) == FcResultMatch)
        Family = QString::fromUtf8(reinterpret_cast<const char*>(Name));
    if (Match)
        FcPatternDestroy(Match);
    return Family;
}
