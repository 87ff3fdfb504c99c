/*
 * Makes UTC time stamps and random version 4 ids, and pairs the two functions in Stamps::system.
 * The cached text and the random engine are thread_local, so calls from several threads share
 * neither and need no lock.
 */
#include "daemon/api/Stamps.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>

namespace orvane::daemon {

Stamps Stamps::system() { return {isoUtcNow, randomUuidV4}; }

namespace {

// Writes value as exactly width decimal digits, from the right.
void putDigits(char* out, int width, long long value) {
    // The width is fixed: 7 in three digits gives 007, and digits beyond the width are dropped.
    for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string isoUtcNow() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    // Every status answer carries a stamp: the calendar date is worked out once a second.
    thread_local std::time_t cachedSecond = -1;
    // Only the digits are overwritten, at fixed offsets; the separators and the Z stay from this
    // pattern.
    thread_local char text[] = "0000-00-00T00:00:00.000Z";
    if (seconds != cachedSecond) {
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        putDigits(text, 4, utc.tm_year + 1900);
        putDigits(text + 5, 2, utc.tm_mon + 1);
        putDigits(text + 8, 2, utc.tm_mday);
        putDigits(text + 11, 2, utc.tm_hour);
        putDigits(text + 14, 2, utc.tm_min);
        putDigits(text + 17, 2, utc.tm_sec);
        cachedSecond = seconds;
    }
    // Written on each call, as the milliseconds change while the second is still cached.
    putDigits(text + 20, 3, ms % 1000);
    return std::string(text, sizeof text - 1);
}

std::string randomUuidV4() {
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        // Each draw gives 32 bits, so two fill the 64-bit seed.
        return (std::uint64_t(device()) << 32) ^ device();
    }()};
    std::uint64_t high = engine();
    std::uint64_t low = engine();
    high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;   // variant 10
    // 32 hex digits, 4 hyphens and the closing null make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx",
                  static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xFFFF),
                  static_cast<unsigned>(high & 0xFFFF), static_cast<unsigned>(low >> 48),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

}  // namespace orvane::daemon
