// Runs a fuzz target on every seed of its corpus and every reproducer kept from earlier runs,
// so that each case once found stays mended.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

QStringList filesBelow(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

TEST(ZVR_FUZZ_SUITE, EverySeedAndReproducerRunsClean) {
    const QStringList seeds = filesBelow(QStringLiteral(ZVR_FUZZ_CORPUS));
    const QStringList reproducers = filesBelow(QStringLiteral(ZVR_FUZZ_REGRESSIONS));
    ASSERT_FALSE(seeds.isEmpty()) << "no seeds in " << ZVR_FUZZ_CORPUS;
    for (const QString& path : seeds + reproducers) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        const QByteArray bytes = file.readAll();
        // A broken expectation aborts the run: the last file named is the one.
        std::fprintf(stderr, "running %s\n", qPrintable(path));
        std::fflush(stderr);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               std::size_t(bytes.size()));
    }
}

} // namespace
