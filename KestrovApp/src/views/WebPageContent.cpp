#include "views/WebPageContent.h"

#include <QStringDecoder>
#include <QTextDocument>

namespace kestrov {

namespace {

enum class BodyKind { markup, text, other };

QByteArray mediaType(const HttpResponse& response)
{
    const QByteArray contentType = response.header("Content-Type").value_or(QByteArray());
    return contentType.split(';').first().trimmed().toLower();
}

BodyKind bodyKind(const HttpResponse& response)
{
    const QByteArray type = mediaType(response);
    if (type.isEmpty() || type == "text/html" || type == "application/xhtml+xml")
        return BodyKind::markup;
    if (type.startsWith("text/") || type.endsWith("/json") || type.endsWith("+json") || type.endsWith("/xml")
        || type.endsWith("+xml"))
        return BodyKind::text;
    return BodyKind::other;
}

std::optional<QByteArray> declaredCharset(const HttpResponse& response)
{
    const QByteArray contentType = response.header("Content-Type").value_or(QByteArray());
    for (const QByteArray& parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (trimmed.toLower().startsWith("charset="))
            return trimmed.sliced(8).replace('"', "");
    }
    return std::nullopt;
}

QString decodedBody(const HttpResponse& response, BodyKind kind)
{
    if (const std::optional<QByteArray> charset = declaredCharset(response)) {
        QStringDecoder decoder(charset->constData());
        if (decoder.isValid())
            return decoder(response.body);
    }
    if (kind == BodyKind::markup)
        return QStringDecoder::decoderForHtml(response.body)(response.body);
    return QStringDecoder(QStringDecoder::Utf8)(response.body);
}

} // namespace

void WebPageContent::load(QTextDocument& document, const HttpResponse& response)
{
    const BodyKind kind = bodyKind(response);
    switch (kind) {
    case BodyKind::markup:
        document.setHtml(decodedBody(response, kind));
        return;
    case BodyKind::text:
        document.setPlainText(decodedBody(response, kind));
        return;
    case BodyKind::other:
        document.clear();
        return;
    }
}

qsizetype WebPageContent::visibleCharacters(const QTextDocument& document)
{
    // An image stands in the text as one replacement character; a reader sees no text there.
    return document.toPlainText().remove(QChar::ObjectReplacementCharacter).trimmed().size();
}

WebPageLoadState WebPageContent::stateFor(qsizetype visibleCharacters)
{
    return visibleCharacters < minimumVisibleCharacters ? WebPageLoadState::blank() : WebPageLoadState::loaded();
}

} // namespace kestrov
