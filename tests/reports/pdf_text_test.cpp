// The PDF text reader of the tests, on a file made by hand.
#include "reports/pdf_text.h"

#include <gtest/gtest.h>

using zvr::test::readPdfText;

namespace {

// A one-page PDF whose content stream is compressed and stored with its length in an object
// of its own, as Qt's writer stores it; the font's ToUnicode map is stored plainly.
QByteArray onePage(const QByteArray& compressedContent) {
    const QByteArray cmap = "beginbfchar\n<0041> <0041>\n<0042> <0042>\nendbfchar";
    QByteArray pdf = "%PDF-1.4\n";
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    pdf += "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n";
    pdf += "3 0 obj\n<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 4 0 R >> >> "
           "/Contents 6 0 R >>\nendobj\n";
    pdf += "4 0 obj\n<< /Type /Font /ToUnicode 5 0 R >>\nendobj\n";
    pdf += "5 0 obj\n<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap +
           "\nendstream\nendobj\n";
    pdf += "6 0 obj\n<< /Length 7 0 R /Filter /FlateDecode >>\nstream\n" + compressedContent +
           "\nendstream\nendobj\n";
    pdf += "7 0 obj\n" + QByteArray::number(compressedContent.size()) + "\nendobj\n";
    pdf += "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    return pdf;
}

// zlib data as a FlateDecode stream holds it (qCompress puts the length in front).
QByteArray deflate(const QByteArray& data) {
    return qCompress(data).mid(4);
}

} // namespace

TEST(PdfText, AStreamIsTakenByItsLengthEvenWhenItsBytesEndInALineFeed) {
    // The compressed bytes end with the low byte of the sum of the content's bytes: a
    // trailing comment of n letters 'a' (97, odd) reaches every value of that byte.
    const QByteArray content = "BT /F1 12 Tf <00410042> Tj ET %";
    QByteArray compressed = deflate(content);
    for (int n = 1; n < 256 && !compressed.endsWith('\n'); ++n)
        compressed = deflate(content + QByteArray(n, 'a'));
    ASSERT_TRUE(compressed.endsWith('\n'));

    const auto pdf = readPdfText(onePage(compressed));
    ASSERT_TRUE(pdf.isPdf);
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_EQ(pdf.pages.first(), QStringLiteral("AB"));
}
