// A small stand-in for libFuzzer, so CI needs nothing but g++: it runs the seed files as they are,
// then mutations of them drawn from a fixed seed, for at most --runs inputs or --seconds of time,
// whichever ends first. The same seed gives the same inputs in the same order on every machine.
//
//   fuzz_fight_json [--seed N] [--runs N] [--seconds S] [--timeout-ms T] [--save FILE] SEED_FILE...
//
// An input that takes longer than --timeout-ms is a hang. The input of a hang or a crash (a
// sanitizer report, a broken check) is written to --save (fuzz-failure.bin by default) so that it
// can be run again: pass that file as the only seed with --runs 0.
#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "tests/fuzz/fuzz_support.hpp"

namespace {

// splitmix64: small, fast and the same everywhere (the standard distributions are not).
struct Random {
    std::uint64_t state;
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
};

// Pieces that reach past the syntax into the loaders' checks: numbers out of range or not finite,
// wrong types, empty and deep containers, and the bytes JSON and SQLite treat specially.
const std::string_view kTokens[] = {
    "0", "-1", "1", "0.5", "-0", "1e39", "-1e39", "1e308", "1e-45", "2147483647", "2147483648", "-2147483649",
    "4294967297", "18446744073709551616", "NaN", "Infinity", "null", "true", "false", "\"\"", "\"x\"", "[]",
    "{}", "[[[[[[[[", "]]]]]]]]", "{\"a\":{\"a\":{\"a\":", "\"\\u0000\"", "\"\\ud800\"", "\",\"", ",", ":", "\"",
    "{", "}", "[", "]", "#ff00ff", "#12345", "\xff\xfe", "\xc3\x28", "\x00", "\"unknown\": 1,",
};

const std::uint32_t kWords[] = {0, 1, 2, 0x7f, 0x80, 0xff, 0x100, 0x200, 0x1000, 0x10000, 0x7fffffff, 0x80000000, 0xffffffff};

void Mutate(std::vector<std::uint8_t>& b, Random& r, std::size_t maxSize) {
    const std::size_t steps = 1 + r.Below(6);
    for (std::size_t s = 0; s < steps; ++s) {
        const std::size_t at = r.Below(b.size() + 1);
        switch (r.Below(10)) {
        case 0:  // flip a bit
            if (!b.empty()) b[r.Below(b.size())] ^= static_cast<std::uint8_t>(1u << r.Below(8));
            break;
        case 1:  // any byte
            if (!b.empty()) b[r.Below(b.size())] = static_cast<std::uint8_t>(r.Next());
            break;
        case 2: {  // a token in place of a few bytes
            const std::string_view t = kTokens[r.Below(std::size(kTokens))];
            const std::size_t drop = std::min(b.size() - std::min(at, b.size()), r.Below(8));
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + drop));
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), t.begin(), t.end());
            break;
        }
        case 3: {  // a number in the text swapped for a token
            std::size_t from = at;
            while (from < b.size() && !(b[from] >= '0' && b[from] <= '9')) ++from;
            std::size_t to = from;
            while (to < b.size() && ((b[to] >= '0' && b[to] <= '9') || b[to] == '.' || b[to] == 'e' || b[to] == '-')) ++to;
            if (from < b.size()) {
                const std::string_view t = kTokens[r.Below(12)];
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(from), t.begin(), t.end());
            }
            break;
        }
        case 4: {  // drop a run
            if (b.empty()) break;
            const std::size_t from = r.Below(b.size());
            const std::size_t n = 1 + r.Below(r.Below(4) == 0 ? b.size() - from : std::min<std::size_t>(16, b.size() - from));
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
            break;
        }
        case 5: {  // repeat a run, so that lists grow past their bounds
            if (b.empty()) break;
            const std::size_t from = r.Below(b.size());
            const std::size_t n = 1 + r.Below(std::min<std::size_t>(256, b.size() - from));
            const std::vector<std::uint8_t> piece(b.begin() + static_cast<std::ptrdiff_t>(from),
                                                  b.begin() + static_cast<std::ptrdiff_t>(from + n));
            const std::size_t times = 1 + r.Below(r.Below(4) == 0 ? 2000 : 8);
            for (std::size_t t = 0; t < times && b.size() + n <= maxSize; ++t)
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(std::min(at, b.size())), piece.begin(), piece.end());
            break;
        }
        case 6: {  // copy a run over another place
            if (b.size() < 2) break;
            const std::size_t from = r.Below(b.size());
            const std::size_t to = r.Below(b.size());
            const std::size_t n = 1 + r.Below(std::min<std::size_t>(64, b.size() - std::max(from, to)));
            std::memmove(b.data() + to, b.data() + from, n);
            break;
        }
        case 7:  // cut the end off
            if (!b.empty() && r.Below(4) == 0) b.resize(r.Below(b.size()));
            break;
        case 8: {  // a big-endian word, as SQLite's header and pages hold them
            if (b.size() < 4) break;
            const std::uint32_t w = kWords[r.Below(std::size(kWords))];
            const std::size_t p = r.Below(4) == 0 ? r.Below(std::min<std::size_t>(100, b.size() - 3)) : r.Below(b.size() - 3);
            for (int i = 0; i < 4; ++i) b[p + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
            break;
        }
        default:  // an interesting byte
            if (!b.empty()) b[r.Below(b.size())] = static_cast<std::uint8_t>(kWords[r.Below(6)]);
            break;
        }
        if (b.size() > maxSize) b.resize(maxSize);
    }
}

// The input being run, for the handlers below to save; written before every call.
const std::uint8_t* g_input = nullptr;
std::size_t g_inputSize = 0;
std::string g_savePath = "fuzz-failure.bin";
std::uint64_t g_index = 0;

// Only async-signal-safe calls: this runs in signal handlers and from a sanitizer's death callback.
void SaveInput() {
    const int fd = ::open(g_savePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    for (std::size_t done = 0; done < g_inputSize;) {
        const ssize_t n = ::write(fd, g_input + done, g_inputSize - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void SayAndSave(const char* what) {
    char line[160];
    const int n = std::snprintf(line, sizeof line, "fuzz: %s on input %llu; it is saved as ", what,
                                static_cast<unsigned long long>(g_index));
    if (n > 0) (void)!::write(2, line, static_cast<std::size_t>(std::min<int>(n, sizeof line - 1)));
    (void)!::write(2, g_savePath.data(), g_savePath.size());
    (void)!::write(2, "\n", 1);
    SaveInput();
}

void OnHang(int) {
    SayAndSave("a hang (past --timeout-ms)");
    _exit(3);
}

void OnAbort(int sig) {
    SayAndSave("a crash");
    signal(sig, SIG_DFL);
    raise(sig);
}

#if defined(__SANITIZE_ADDRESS__)
void OnSanitizerDeath() { SayAndSave("a sanitizer report"); }
#endif

void Arm(long ms) {
    itimerval t{};
    t.it_value.tv_sec = ms / 1000;
    t.it_value.tv_usec = (ms % 1000) * 1000;
    setitimer(ITIMER_REAL, &t, nullptr);
}

bool ReadSeed(const char* path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool Number(const char* text, unsigned long long& out) {
    char* end = nullptr;
    if (!text || !*text || *text == '-') return false;
    out = std::strtoull(text, &end, 10);
    return *end == '\0';
}

}  // namespace

// A target may prepare itself once, as with libFuzzer.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    unsigned long long seed = 1, runs = 10000, seconds = 3, timeoutMs = 2000;
    std::vector<std::vector<std::uint8_t>> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        unsigned long long* number = a == "--seed" ? &seed : a == "--runs" ? &runs : a == "--seconds" ? &seconds
                                   : a == "--timeout-ms" ? &timeoutMs : nullptr;
        if (number) {
            if (i + 1 >= argc || !Number(argv[i + 1], *number)) {
                std::fprintf(stderr, "fuzz: %s takes a whole number (0 or more)\n", argv[i]);
                return 2;
            }
            ++i;
        } else if (a == "--save") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "fuzz: --save takes a file\n");
                return 2;
            }
            g_savePath = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "fuzz: unknown option %s\n", argv[i]);
            return 2;
        } else {
            seeds.emplace_back();
            if (!ReadSeed(argv[i], seeds.back())) {
                std::fprintf(stderr, "fuzz: cannot read the seed file %s\n", argv[i]);
                return 2;
            }
        }
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "fuzz: no seed files (usage: %s [--seed N] [--runs N] [--seconds S] [--timeout-ms T] [--save FILE] SEED_FILE...)\n",
                     argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    signal(SIGALRM, OnHang);
    signal(SIGABRT, OnAbort);
    signal(SIGSEGV, OnAbort);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(OnSanitizerDeath);
#endif

    std::size_t largest = 0;
    for (const auto& s : seeds) largest = std::max(largest, s.size());
    const std::size_t maxSize = largest * 4 + 65536;

    Random random{seed};
    const auto start = std::chrono::steady_clock::now();
    const auto limit = start + std::chrono::seconds(seconds);
    std::vector<std::uint8_t> input;
    const std::uint64_t total = seeds.size() + runs;
    for (g_index = 0; g_index < total; ++g_index) {
        if (g_index >= seeds.size() && std::chrono::steady_clock::now() >= limit) break;
        input = seeds[g_index < seeds.size() ? g_index : random.Below(seeds.size())];
        if (g_index >= seeds.size()) Mutate(input, random, maxSize);
        g_input = input.data();
        g_inputSize = input.size();
        Arm(static_cast<long>(timeoutMs));
        LLVMFuzzerTestOneInput(input.data(), input.size());
        Arm(0);
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("fuzz: %llu inputs (%zu seed files, seed %llu) in %.1f s, no crash, no hang\n",
                static_cast<unsigned long long>(g_index), seeds.size(), seed, took);
    return 0;
}
