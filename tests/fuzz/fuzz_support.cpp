/*
 * FuzzInput reads the fuzzer's bytes as bounded numbers and byte pieces, prepareQt sets Qt up once
 * per process and drops every message but fatal ones, tempDir gives the process one temporary
 * folder, and failCheck reports a broken FUZZ_CHECK and aborts.
 */
#include "fuzz_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace zvr::fuzz {

// A span above 256 takes a second byte so values reach 0..65535 before the modulo; number(0,
// 65535) on bytes 0x01, 0x02 gives 258. Past the end both bytes read 0, giving min.
int FuzzInput::number(int min, int max) {
    const unsigned span = unsigned(max - min) + 1;
    unsigned value = byte();
    if (span > 256)
        value = value << 8 | byte();
    return min + int(value % span);
}

QByteArray FuzzInput::bytes(std::size_t n) {
    // Clamped to what is left, so a request past the end gives a shorter or empty piece.
    const std::size_t count = n < remaining() ? n : remaining();
    QByteArray out(reinterpret_cast<const char*>(m_data + m_at), qsizetype(count));
    m_at += count;
    return out;
}

namespace {

void quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Fatal messages still print and abort so the run stops; all others vanish.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void prepareQt() {
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    qputenv("ZVR_NO_SYSTEM_ACTIONS", "1");
    qputenv("ZVR_LOOPBACK_ONLY", "1");
    qInstallMessageHandler(quiet);
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "zvr-fuzz";
        static char* argv[] = {name, nullptr};
        // Static, as are argc and argv, because QCoreApplication keeps referring to them for its
        // whole life.
        static QCoreApplication app(argc, argv);
    }
}

QString tempDir() {
    static const std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    return dir->path();
}

void failCheck(const char* file, int line, const char* condition, const QString& detail) {
    std::fprintf(stderr, "%s:%d: expectation broken: %s\n%s\n", file, line, condition,
                 qPrintable(detail));
    std::fflush(stderr);
    std::abort();
}

} // namespace zvr::fuzz
