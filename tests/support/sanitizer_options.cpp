// Options the sanitizers read at start-up when the environment says nothing else.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

namespace
{

std::size_t threadCount()
{
    std::error_code error;
    std::size_t count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return count;
}

// Qt ends some of its own threads from its exit routines (the host-name lookups' pool, the
// system proxy's thread): it waits for each to finish, but the thread frees its Qt data only as
// it exits, a moment later. The leak check runs last of all exit routines and would count that
// data as lost when the thread is still exiting, so the process first lets its threads end:
// until none is left besides this one, or their number has not changed for a tenth of a second.
void letExitingThreadsEnd()
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(2);
    std::size_t count = threadCount();
    auto stableSince = steady_clock::now();
    while (count > 1 && steady_clock::now() < deadline &&
           steady_clock::now() - stableSince < milliseconds(100)) {
        std::this_thread::sleep_for(milliseconds(1));
        if (const std::size_t now = threadCount(); now != count) {
            count = now;
            stableSince = steady_clock::now();
        }
    }
}

// Registered before main, so that it runs after every exit routine Qt registers later on, and
// before the leak check, registered earlier still by the sanitizer's start-up.
[[maybe_unused]] const int registered = std::atexit(letExitingThreadsEnd);

} // namespace

extern "C" {

// Leaks inside system libraries that Qt loads, never ours:
// - fontconfig's caches, kept for the process's life;
// - libproxy 0.5 (Debian 13), whose backend loses the URI texts of each system-proxy query that
//   Qt Network makes (px_manager_get_proxies_sync). glib, built without frame pointers, hides the
//   caller, so they are known by glib's allocator, which nothing of ours calls.
const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:px_manager_get_proxies_sync\n"
           "leak:g_malloc\n"
           "leak:g_realloc\n";
}

const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
}
