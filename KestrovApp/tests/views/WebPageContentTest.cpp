#include "views/WebPageContent.h"
#include "views/OfflineTextDocument.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

HttpResponse page(const QByteArray& contentType, const QByteArray& body)
{
    HttpResponse response;
    response.status = 200;
    if (!contentType.isEmpty())
        response.headers.append({"Content-Type", contentType});
    response.body = body;
    return response;
}

struct ContentCase {
    const char* name;
    QByteArray contentType;
    QByteArray body;
    WebPageLoadState::Kind state;
};

class WebPageContentTest : public testing::TestWithParam<ContentCase> { };

TEST_P(WebPageContentTest, VisibleTextDecidesBetweenPageAndEmptyResponse)
{
    const ContentCase& c = GetParam();
    OfflineTextDocument document;
    WebPageContent::load(document, page(c.contentType, c.body));
    EXPECT_EQ(WebPageContent::stateFor(WebPageContent::visibleCharacters(document)).kind, c.state)
        << document.toPlainText().toStdString();
}

using Kind = WebPageLoadState::Kind;

INSTANTIATE_TEST_SUITE_P(
    Cases,
    WebPageContentTest,
    testing::Values(
        ContentCase{"emptyBody", "text/html", "", Kind::blank},
        ContentCase{"tenCharacters", "text/html", "<html><body><p>0123456789</p></body></html>", Kind::blank},
        ContentCase{"elevenCharacters", "text/html", "<html><body><p>0123456789A</p></body></html>", Kind::loaded},
        ContentCase{"whiteSpaceAround", "text/html", "<body>\n   <div>  0123456789  </div>\n\n</body>", Kind::blank},
        ContentCase{"noContentType", "", "<h1>Router login page</h1>", Kind::loaded},
        // What a script would write is not text a reader sees; nor are the title and the style sheet.
        ContentCase{"scriptOnly", "text/html",
                    "<html><head><title>A long enough title</title><style>body { color: red; }</style></head>"
                    "<body><script>document.write('written by a script');</script></body></html>",
                    Kind::blank},
        ContentCase{"imagesOnly", "text/html", "<body><img src='a.png'><img src='b.png'></body>", Kind::blank},
        ContentCase{"json", "application/json", "{\"status\": \"ok\"}", Kind::loaded},
        ContentCase{"plainText", "text/plain; charset=utf-8", "It works, more or less.", Kind::loaded},
        ContentCase{"binary", "image/png", "\x89PNG\r\n\x1a\n and many more bytes", Kind::blank}),
    [](const testing::TestParamInfo<ContentCase>& info) { return info.param.name; });

TEST(WebPageContent, BodyIsDecodedByTheDeclaredCharset)
{
    OfflineTextDocument document;
    WebPageContent::load(document,
                         page("text/html; charset=ISO-8859-1",
                              "<p>Gr\xfc\xdf Gott, Stra\xdf"
                              "e</p>"));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Grüß Gott, Straße"));

    WebPageContent::load(document, page("text/html", "<meta charset=\"iso-8859-1\"><p>M\xfcnchen</p>"));
    EXPECT_EQ(document.toPlainText().trimmed(), QStringLiteral("München"));

    WebPageContent::load(document, page("text/html", "<p>Z\xc3\xbcrich</p>"));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Zürich"));
}

TEST(WebPageContent, APageReadsNoFileItRefersTo)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("secret.png"));
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    const QString sheet = folder.filePath(QStringLiteral("style.css"));
    QFile file(sheet);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("p { color: red; }");
    file.close();

    OfflineTextDocument document;
    document.setBaseUrl(QUrl::fromLocalFile(folder.path() + QStringLiteral("/")));
    const QByteArray html = "<link rel='stylesheet' href='style.css'><img src='" + picture.toUtf8()
        + "'><img src='secret.png'><img src='" + QUrl::fromLocalFile(picture).toEncoded() + "'><p>text</p>";
    WebPageContent::load(document, page("text/html", html));

    for (const QString& name : {picture, QStringLiteral("secret.png"), QUrl::fromLocalFile(picture).toString()})
        EXPECT_FALSE(document.resource(QTextDocument::ImageResource, QUrl(name)).isValid()) << name.toStdString();
    EXPECT_FALSE(document.resource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("style.css"))).isValid());
}

} // namespace
