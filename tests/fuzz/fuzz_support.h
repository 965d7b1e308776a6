#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares. A target is one function,
//
//     extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
//
// built twice: as a libFuzzer program (make fuzz) and as a test that runs it on every seed of
// tests/fuzz/corpus/<target> and every reproducer of tests/fuzz/regressions/<target>.
namespace zvr::fuzz {

// Reads the fuzzer's bytes front to back as choices and pieces; past the end every choice is
// its smallest value and every piece empty, so any input drives a whole run.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_at >= m_size; }
    std::size_t remaining() const { return m_size - m_at; }
    std::uint8_t byte() { return atEnd() ? 0 : m_data[m_at++]; }
    bool flag() { return (byte() & 1) != 0; }
    // A number from min to max (inclusive) taken from one or two bytes.
    int number(int min, int max);
    // At most n bytes.
    QByteArray bytes(std::size_t n);
    QByteArray rest() { return bytes(remaining()); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Called first by every target: a QCoreApplication when none runs yet (timers and sockets need
// one; the test build makes its own), and Qt's messages kept quiet: damaged input is meant to
// be warned about, thousands of times a second.
void prepareQt();

// A folder of this process below the system's temporary folder, removed at its end.
QString tempDir();

// Stops the run with the broken expectation: libFuzzer keeps the input as a crash, the test
// build fails naming the file it ran.
[[noreturn]] void failCheck(const char* file, int line, const char* condition,
                            const QString& detail);

} // namespace zvr::fuzz

#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::zvr::fuzz::failCheck(__FILE__, __LINE__, #condition, (detail));                      \
    } while (false)
