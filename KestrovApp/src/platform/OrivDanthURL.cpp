#include "platform/OrivDanthURL.h"

#include <QRegularExpression>
#include <QUrl>

namespace kestrov {

namespace {

// Far longer than any address of ours; a longer text is not looked at.
constexpr qsizetype longestAddress = 2048;

std::optional<QUuid> runUUID(const QUrl& url)
{
    static const QRegularExpression uuidText(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (url.host().toLower() != QStringLiteral("run") || !url.userInfo().isEmpty() || url.port() != -1)
        return std::nullopt;
    const QStringList components = url.path(QUrl::FullyEncoded).split(u'/');
    // "/<uuid>" splits into an empty first part and the UUID; more components after it are allowed.
    if (components.size() < 2 || !components.first().isEmpty() || !uuidText.match(components.at(1)).hasMatch())
        return std::nullopt;
    return QUuid::fromString(components.at(1));
}

} // namespace

std::optional<OrivDanthURL> OrivDanthURL::parse(const QString& text)
{
    if (text.size() > longestAddress)
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != scheme())
        return std::nullopt;
    return OrivDanthURL{runUUID(url)};
}

} // namespace kestrov
