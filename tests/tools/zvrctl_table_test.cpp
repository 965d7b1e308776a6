#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using zvr::test::testDataPath;

namespace {

struct Output {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Output zvrctl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ZVRCTL_PATH), args);
    Output r;
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

TEST(ZvrctlTableDump, PrintsTheTableAsItWasWritten) {
    const QString file = testDataPath(QStringLiteral("tools/legacy_export.xml"));
    const Output csv = zvrctl({"table", "dump", file});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    EXPECT_EQ(csv.out, QByteArray("Nr,Naam,Waarde,Notitie,Aan\n"
                                  "1,\"Keuken, links\",1.5,\"regel 1\r\nregel 2\",TRUE\n"
                                  "2,\"Hal \"\"boven\"\"\",-3,,TRUE\n"));

    const Output json = zvrctl({"table", "dump", file, "--format", "json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(json.out).array();
    ASSERT_EQ(rows.size(), 2) << json.out.toStdString();
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("Waarde")).toDouble(), 1.5);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("Nr")).toInt(), 1);
    EXPECT_TRUE(rows[1].toObject().value(QStringLiteral("Notitie")).isNull());
    EXPECT_TRUE(rows[1].toObject().value(QStringLiteral("Aan")).toBool());
}

TEST(ZvrctlTableDump, MalformedOrMissingFileFails) {
    zvr::test::TempDir dir;
    const QString bad = dir.file(QStringLiteral("bad.xml"));
    zvr::test::writeFileBytes(
        bad, "<?xml version=\"1.0\"?>\n<DATAPACKET Version=\"2.0\"><METADATA>\n<FIELDS>");
    const Output r = zvrctl({"table", "dump", bad});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("bad.xml")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    EXPECT_NE(zvrctl({"table", "dump", dir.file(QStringLiteral("none.xml"))}).exitCode, 0);
    EXPECT_NE(zvrctl({"table", "dump", bad, "--format", "xml"}).exitCode, 0);
    EXPECT_NE(zvrctl({"table", "list"}).exitCode, 0);
}
